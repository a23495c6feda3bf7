"""The transmission and notch kinds from Python: the same fit as the command."""

import numpy as np
import pytest

import velor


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


def test_notch_gives_the_truth_with_sigmas():
    f, s21 = _notch()
    r = velor.analyse(f, s21, resonance="notch")
    assert r.failure == ""
    assert r.resonance == "notch"
    assert r.QL == pytest.approx(5e3, rel=1e-3)
    assert r.Qc_abs == pytest.approx(1e4, rel=1e-3)
    assert r.Qc == pytest.approx(1e4 / np.cos(0.3), rel=1e-3)
    assert r.phi == pytest.approx(0.3, abs=2e-3)
    assert 0 < r.sigma_QL < 10
    assert set(r.to_dict()) >= {"QL", "Qi", "Qc", "Qc_abs", "phi", "FL", "delay", "sigma_Qi"}


def test_network_s21_is_fitted():
    f, s21 = _notch()
    direct = velor.analyse(f, s21, resonance="notch")
    via_network = velor.analyse_network(_Network(f, s21), resonance="notch")
    assert via_network.QL == direct.QL


@pytest.mark.parametrize("call, message", [
    (lambda f, s: velor.analyse(f, s, resonance="hanger"), "resonance must be"),
    (lambda f, s: velor.analyse(f[:-1], s, resonance="notch"), "one length"),
])
def test_bad_arguments_are_refused(call, message):
    f, s21 = _notch()
    with pytest.raises(ValueError, match=message):
        call(f, s21)


def test_a_sweep_too_short_says_why():
    f, s21 = _notch()
    r = velor.analyse(f[:5], s21[:5], resonance="notch")
    assert "TEN OR MORE POINTS" in r.failure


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


def test_fields_are_those_of_the_results_files():
    f, s21 = _notch()
    r = velor.analyse(f, s21, resonance="notch")
    names = list(r.to_dict())
    assert names[:6] == ["file", "points", "frequency_unit", "resonance", "FL", "QL"]
    assert "K1" not in names and "couplings" not in names  # a transmission resonator's
    assert r.to_dict()["fit_failure"] is None and r.failure == ""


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
