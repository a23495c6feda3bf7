"""The transmission and notch kinds from Python: one analyse for every kind,
the command's records to the last bit, and what a kind cannot use refused."""

import json

import numpy as np
import pytest

import velor
from conftest import FIXTURES

S21_FIXTURES = FIXTURES.parent / "s21"


def _notch(n=401, seed=3):
    fr, ql, qc_abs, phi = 5e9, 5e3, 1e4, 0.3
    f = np.linspace(fr * (1 - 4 / ql), fr * (1 + 4 / ql), n)
    x = f / fr - 1
    s21 = 0.4 * np.exp(1j * (1.0 - 2 * np.pi * f * 30e-9)) * (
        1 - (ql / qc_abs) * np.exp(1j * phi) / (1 + 2j * ql * x))
    rng = np.random.default_rng(seed)
    return f, s21 + 1e-4 * (rng.standard_normal(n) + 1j * rng.standard_normal(n))


class _Network:
    def __init__(self, f, s21):
        self.f = f
        self.s = np.zeros((len(f), 2, 2), dtype=complex)
        self.s[:, 1, 0] = s21
        self.s[:, 0, 1] = s21


def _columns(path):
    """The numbers of a file's data lines, one column each."""
    return np.loadtxt(path, comments=("!", "#"), unpack=True)


def _notch_file():
    f, re, im = _columns(S21_FIXTURES / "notch.txt")
    return dict(freq=f, values=re + 1j * im, frequency_unit="")


def _transmission_file():
    f, *v = _columns(S21_FIXTURES / "transmission.s2p")
    s11, s21, _, s22 = (v[i] + 1j * v[i + 1] for i in range(0, 8, 2))
    return dict(freq=f * 1e6, values=s21, s11=s11, s22=s22, frequency_unit="Hz")


@pytest.mark.parametrize("resonance, file, arguments", [
    ("notch", "notch.txt", _notch_file),
    ("transmission", "transmission.s2p", _transmission_file),
])
def test_the_same_record_as_the_command_to_the_last_bit(run_velor, tmp_path, resonance, file,
                                                        arguments):
    path = S21_FIXTURES / file
    run_velor("--resonance", resonance, "--results", "r.jsonl", path)
    (command,) = [json.loads(line) for line in (tmp_path / "r.jsonl").read_text().splitlines()]
    r = velor.analyse(resonance=resonance, file=path, **arguments())
    assert r.ports == [] and r.averages is None
    places = ("record", "data_set", "plot")
    assert r.s21.to_dict() == {k: v for k, v in command.items() if k not in places}
    assert r.to_dict()["s21"] == r.s21.to_dict()
    assert (r.QL, r.file, r.frequency_unit) == (command["QL"], str(path), command["frequency_unit"])


def test_notch_gives_the_truth_with_sigmas():
    f, s21 = _notch()
    r = velor.analyse(f, s21, resonance="notch")
    assert r.fit_failure is None
    assert r.resonance == "notch" and r.frequency_unit == "HZ"
    assert r.QL == pytest.approx(5e3, rel=1e-3)
    assert r.Qc_abs == pytest.approx(1e4, rel=1e-3)
    assert r.Qc == pytest.approx(1e4 / np.cos(0.3), rel=1e-3)
    assert r.phi == pytest.approx(0.3, abs=2e-3)
    assert 0 < r.sigma_QL < 10
    names = list(r.s21.to_dict())
    assert names[:6] == ["file", "points", "frequency_unit", "resonance", "FL", "QL"]
    # A transmission resonator's fields: none in a notch record.
    assert "K1" not in names and "couplings" not in names and r.K1 is None


def test_network_s21_is_fitted():
    f, s21 = _notch()
    direct = velor.analyse(f, s21, resonance="notch")
    via_network = velor.analyse_network(_Network(f, s21), resonance="notch")
    assert via_network.QL == direct.QL


def test_a_sweep_too_short_has_no_numbers_and_says_why():
    f, s21 = _notch()
    r = velor.analyse(f[:5], s21[:5], resonance="notch")
    assert "TEN OR MORE POINTS" in r.fit_failure
    assert r.QL is None and r.sigma_QL is None and r.to_dict()["s21"]["Qi"] is None


F, S21 = _notch(n=21)
NAN_AT_3 = np.where(np.arange(21) == 2, np.nan, S21)


@pytest.mark.parametrize("arguments, message", [
    (dict(kind="zin"), "kind must be 's21' for resonance='notch', not 'zin'"),
    (dict(kind="s11", resonance="transmission"),
     "kind must be 's21' for resonance='transmission', not 's11'"),
    (dict(kind="s21", resonance="reflection"), "kind must be 's11' or 'zin' for resonance="),
    (dict(rc=50.0), "rc is the reference impedance of Zin values; resonance='notch' fits S21"),
    (dict(two_port=True), "two_port=True is for a reflection resonator"),
    (dict(s11=S21), "s11 and s22 are a transmission resonator's reflections; a notch"),
    (dict(s11=S21, resonance="transmission"), "s11 needs s22"),
    (dict(s22=S21, resonance="transmission"), "s22 needs s11"),
    (dict(s11=S21, s22=S21[:-1], resonance="transmission"), "freq and s22 must be of one length"),
    (dict(s11=S21, s22=S21, resonance="reflection"), "give a reflection resonator's S11 and S22"),
    (dict(refine=True), "options.refine must be left at its default for a notch resonator"),
    (dict(fit_band=2.0), "options.fit_band must be left at its default"),
    (dict(verdict=False), "verdict=False is for a reflection resonator; resonance='notch'"),
    (dict(statistical_uncertainty=True, resonance="transmission"),
     "options.statistical_uncertainty must be"),
    (dict(values=NAN_AT_3), "values of S21 must be finite numbers, not (nan, 0) (point 3)"),
    (dict(full_values=NAN_AT_3), "full_values of S21 must be finite numbers"),
    (dict(s11=S21, s22=np.full(21, np.inf), resonance="transmission"),
     "values of S22 must be finite numbers, not (inf, 0) (point 1)"),
    (dict(freq=np.where(np.arange(21) == 4, np.inf, F)),
     "frequencies of S21 must be finite numbers, not inf (point 5)"),
    (dict(resonance="hanger"), "resonance must be one of"),
    (dict(freq=F[:-1]), "freq and values must be of one length"),
])
def test_what_an_s21_kind_cannot_use_is_refused_by_name(arguments, message):
    arguments = dict(dict(freq=F, values=S21, resonance="notch"), **arguments)
    with pytest.raises(ValueError) as caught:
        velor.analyse(**arguments)
    assert message in str(caught.value)


def test_a_network_s21_fit_refuses_two_port():
    f, s21 = _notch()
    with pytest.raises(ValueError, match="two_port is for a reflection resonator"):
        velor.analyse_network(_Network(f, s21), two_port=False, resonance="notch")


def _two_port(k1=0.4, k2=1.6, q0=2e4, n=801, seed=5):
    """A transmission resonator with unequal couplings: S11, S21, S22."""
    d = 1 + k1 + k2
    ql, fr = q0 / d, 3e9
    f = np.linspace(fr * (1 - 5 / ql), fr * (1 + 5 / ql), n)
    lorentz = 1 / (1 + 2j * ql * (f / fr - 1))
    rng = np.random.default_rng(seed)

    def noisy(z):
        return z + 1e-3 * (rng.standard_normal(n) + 1j * rng.standard_normal(n))

    return (f, noisy(-0.9 * (1 - 2 * k1 / d * lorentz)), noisy(2 * np.sqrt(k1 * k2) / d * lorentz),
            noisy(-0.8j * (1 - 2 * k2 / d * lorentz)))


def test_transmission_couplings_come_from_the_reflections():
    f, s11, s21, s22 = _two_port()
    network = _Network(f, s21)
    network.s[:, 0, 0] = s11
    network.s[:, 1, 1] = s22
    r = velor.analyse_network(network, resonance="transmission")
    assert r.couplings == "S11 and S22"
    assert r.K1 == pytest.approx(0.4, rel=0.02)
    assert r.K2 == pytest.approx(1.6, rel=0.02)
    assert r.Qi == pytest.approx(2e4, rel=0.02)
    assert r.sigma_K1 > 0
    # S21 alone: the couplings are taken as equal, and said so.
    alone = velor.analyse(f, s21, resonance="transmission")
    assert alone.couplings == "equal"
    assert alone.K1 == alone.K2


def test_background_and_a_known_delay_reach_the_fit():
    f, s21 = _notch()
    sloped = s21 * (1 + 0.05 * (f - f.mean()) / (f[-1] - f[0]))
    plain = velor.analyse(f, sloped, resonance="notch")
    fitted = velor.analyse(f, sloped, resonance="notch", background=True)
    # The slope moves QL and the verdict says so; fitted, QL reads within its
    # sigmas, many times closer.
    assert any("BACKGROUND" in w for w in plain.warnings)
    assert abs(fitted.QL - 5e3) < 3 * fitted.sigma_QL and fitted.warnings == []
    assert abs(fitted.QL - 5e3) < abs(plain.QL - 5e3) / 10
    held = velor.analyse(f, s21, resonance="notch", delay=30e-9)
    assert held.delay == 30e-9 and held.sigma_delay == 0.0
    for delay, error in ((float("nan"), ValueError), ("30 ns", TypeError)):
        with pytest.raises(error, match="delay"):
            velor.analyse(f, s21, resonance="notch", delay=delay)
    with pytest.raises(TypeError, match="background"):
        velor.analyse(f, s21, resonance="notch", background=1)
