"""Readings beyond the classic fit through the Python module: the same as the
command's, and the port's dictionary says which reading gave the values."""

import json

import numpy as np

import velor
from conftest import EXAMPLES, SOURCE

REAL = SOURCE / "tests" / "fixtures" / "real"


def test_a_line_length_reading_as_the_command_gives_it(run_velor, tmp_path):
    cavity = REAL / "npl-cavity-refl.s1p"
    run = run_velor("--input-type", "s1p", "--line-length", "--uncertainty", "statistical",
                    "--results", "r.jsonl", cavity)
    assert run.returncode == 0, run.stderr
    expected = json.loads((tmp_path / "r.jsonl").read_text().splitlines()[0])

    m = velor.read(cavity, input_type="s1p")
    # The measurement's own analyse hands on the file's full digits, as the
    # command reads them; its single-precision values alone give the
    # reading less.
    r = m.analyse(line_length=True, statistical_uncertainty=True)
    assert abs(r.QL - 708) < 0.015 * 708 and abs(r.Q0 - 862) < 0.015 * 862
    assert r.QL == expected["QL"] and r.Q0 == expected["Q0"]
    assert velor.analyse(m.f, m.full_values, line_length=True).QL == r.QL
    assert velor.analyse(m.f, m.values, line_length=True).QL != r.QL
    port = r.ports[0].to_dict()
    assert port["reading"] == "REFINED FIT WITH LINE LENGTH"
    assert 0 < port["sigma_QL"] < 5 and "line_phase_slope" in port


def test_the_classic_reading_has_no_reading_fields():
    m = velor.read(REAL / "npl-cavity-refl.s1p", input_type="s1p")
    port = velor.analyse(m.f, m.values).ports[0].to_dict()
    assert "reading" not in port and "sigma_QL" not in port


def test_the_resonator_passes_its_port_reading_through_in_full_precision():
    # A high-Q resonance at 5 GHz given in Hz: FL in double precision.
    f0 = 5e9 + 123.4
    f = f0 * (1 + np.linspace(-4e-6, 4e-6, 401))
    t = 2 * (f - f0) / f0
    s = -1 + 1.0 / (1 + 1j * 5e5 * t)
    r = velor.analyse(f, s.astype(np.complex64), refine=True, statistical_uncertainty=True)
    assert r.ports[0].frequency_unit == "HZ"
    assert r.reading == "REFINED FIT" and r.sigma_QL == r.ports[0].sigma_QL > 0
    assert r.line_phase_slope is None
    assert abs(r.FL - f0) < 5 and abs(float(np.float32(r.FL)) - f0) > 5
    assert "reading='REFINED FIT'" in repr(r) and "sigma_QL=" in repr(r)


def test_two_port_averages_of_a_reading_are_in_full_precision_everywhere(run_velor, tmp_path):
    two_port = EXAMPLES / "two_port.s2p"
    run = run_velor("--input-type", "s2p", "--two-port", "--refine", "--results", "r.jsonl",
                    two_port)
    assert run.returncode == 0, run.stderr
    records = [json.loads(line) for line in (tmp_path / "r.jsonl").read_text().splitlines()]
    averages = next(r for r in records if r["record"] == "averages")

    r = velor.read(two_port, input_type="s2p").analyse(refine=True)
    for name in ("QL", "DQL", "Q0", "DQ0", "K1", "DK1", "K2", "DK2"):
        assert getattr(r.averages, name) == averages[name], name
    # The readings' own averages, not single-precision values.
    assert float(np.float32(r.averages.QL)) != r.averages.QL
    assert float(np.float32(r.averages.Q0)) != r.averages.Q0


def test_a_program_gets_the_verdict_unless_it_asks_not_to():
    # The resonance at the sweep's upper end: the classic weights read QL low.
    f0, ql = 5.0, 2000.0
    f = f0 * (1 + np.linspace(-4, 0.1, 201) / ql)
    t = 2 * (f - f0) / f0
    s = 0.9 * np.exp(2.5j) * (1 - 1.2 / (1 + 1j * ql * t))
    warned = velor.analyse(f, s, frequency_unit="GHZ")
    assert any("SWEEP'S EDGE" in w for w in warned.warnings), warned.warnings
    assert all(not w.startswith(" ") for w in warned.warnings)
    assert velor.analyse(f, s, frequency_unit="GHZ", verdict=False).warnings == []
