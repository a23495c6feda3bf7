"""The Python module: the same numbers as the velor command, numpy arrays in,
objects out, the reader's messages as exceptions."""

import json
import math
import os
import pickle

import numpy as np
import pytest

import velor
from conftest import EXAMPLES, FIXTURES

CASES = [
    ("s1p", ["--input-type", "s1p"], [EXAMPLES / "one_port.s1p"], False),
    ("s2p", ["--input-type", "s2p", "--two-port"], [EXAMPLES / "two_port.s2p"], True),
    ("zin", ["--input-type", "zin"], [EXAMPLES / "impedance.txt"], False),
    ("lotus", ["--input-type", "lotus"], [FIXTURES / "lotus.prn"], False),
]


def same(a, b):
    return a == b or (isinstance(a, float) and math.isnan(a) and math.isnan(b))


@pytest.mark.parametrize("input_type, options, files, two_port", CASES)
def test_the_same_numbers_as_the_command_to_the_last_bit(run_velor, tmp_path, input_type,
                                                          options, files, two_port):
    run = run_velor(*options, "--results", "r.jsonl", *files)
    assert run.returncode == 0, run.stderr
    expected = [json.loads(line) for line in (tmp_path / "r.jsonl").read_text().splitlines()]

    m = velor.read(files[0], input_type=input_type)
    assert m.two_port == two_port
    r = velor.analyse(m.f, m.values, kind=m.kind, rc=m.rc, two_port=m.two_port,
                      frequency_unit=m.frequency_unit, file=m.file)
    got = [p.to_dict() for p in r.ports] + ([r.averages.to_dict()] if r.averages else [])
    assert len(got) == len(expected)
    for g, e in zip(got, expected):
        for key, value in g.items():
            if key == "FL" and value is not None:
                # The results file keeps the single-precision FL; Python its digits.
                assert np.float32(value) == np.float32(e[key]) and value == float(
                    str(np.float32(e[key])))
                continue
            assert same(value, e[key]), key


def test_results_read_as_attributes_with_a_readable_repr():
    m = velor.read(EXAMPLES / "one_port.s1p", input_type="s1p")
    assert m.f.dtype == np.float64 and m.values.dtype == np.complex64 and m.f.shape == (201,)
    r = velor.analyse(m.f, m.values)
    assert abs(r.QL - 6666.67) < 5 * r.DQL and abs(r.K - 0.8) < 5 * r.DK
    assert r.coupling in ("lossy", "lossless") and r.fit_failure is None
    assert r.QL == r.ports[0].QL and r.averages is None
    assert "QL=" in repr(r) and "DQL=" in repr(r)
    assert set(r.to_dict()["ports"][0]) >= {"FL", "QL", "DQL", "Q0", "DQ0", "K", "DK", "KS",
                                           "coupling", "detuned_magnitude", "warnings"}
    two = velor.read(EXAMPLES / "two_port.s2p", input_type="s2p")
    r2 = velor.analyse(two.f, two.values, two_port=True)
    assert two.values.shape == (201, 2)
    assert r2.K1 == r2.averages.K1 and r2.QL == r2.averages.QL
    with pytest.raises(AttributeError):
        r2.K


class Network:
    """Shaped like a scikit-rf Network: f in Hz, s of shape (n, ports, ports)."""

    def __init__(self, f, s):
        self.f = f
        self.s = s


def test_fl_is_the_double_of_its_digits_in_the_unit_it_is_labelled():
    m = velor.read(EXAMPLES / "one_port.s1p", input_type="s1p")
    from_file = m.analyse().to_dict()["ports"][0]
    assert (from_file["FL"], from_file["frequency_unit"]) == (9.5, "GHZ")
    # The same sweep in Hz, as a network: float32(9.5e9) is 9500000256.
    s = np.asarray(m.values).reshape(-1, 1, 1)
    r = velor.analyse_network(Network(m.f * 1e9, s))
    assert (r.FL, r.frequency_unit) == (9.5e9, "HZ")


def test_anything_shaped_like_a_network():
    m = velor.read(EXAMPLES / "two_port.s2p", input_type="s2p")
    s = np.zeros((len(m.f), 2, 2), dtype=np.complex128)
    s[:, 0, 0] = m.values[:, 0]
    s[:, 1, 1] = m.values[:, 1]
    r = velor.analyse_network(Network(m.f, s))
    direct = velor.analyse(m.f, m.values, two_port=True)
    assert r.QL == direct.QL and r.K2 == direct.K2
    one = velor.analyse_network(Network(m.f, s[:, :1, :1]))
    assert one.QL == velor.analyse(m.f, m.values[:, 0]).QL
    with pytest.raises(ValueError):
        velor.analyse_network(Network(m.f, s[:10]))


def test_a_port_that_cannot_be_fitted_says_why():
    r = velor.analyse(np.array([1.0, 2.0]), np.array([0.1 + 0.1j, 0.2 + 0.0j]))
    assert r.fit_failure == "NOT ENOUGH DATA POINTS FOR THE FIT"
    assert r.QL is None


@pytest.mark.parametrize("path, input_type, line, reason", [
    ("no-such-file.s1p", "s1p", 0, "cannot open the file: No such file or directory"),
    (FIXTURES / "bad.txt", "s11", 2, "'oops' is not a number"),
])
def test_read_errors_carry_the_readers_message(tmp_path, path, input_type, line, reason):
    path = tmp_path / path if isinstance(path, str) else path
    with pytest.raises(velor.ReadError) as caught:
        velor.read(path, input_type=input_type)
    error = caught.value
    assert (error.path, error.line, error.reason) == (str(path), line, reason)
    assert str(error) == str(path) + (f" line {line}" if line else "") + ": " + reason


def test_a_read_error_longer_than_a_text_window_line_arrives_whole(tmp_path):
    folder = tmp_path / "a-folder-with-a-name-long-enough-that-no-text-window-line-holds-it"
    folder.mkdir()
    path = folder / "resonator_measured_on_the_second_day.s1p"
    path.write_text("# GHZ S RI R 50\n[Number of Ports] 1\n")
    reason = ("[Number of Ports] is a Touchstone 2.0 keyword, but [Version] 2.0 does not come "
              "first")
    assert len(str(path)) > 79 and len(reason) > 79
    with pytest.raises(velor.ReadError) as caught:
        velor.read(path, input_type="s1p")
    assert caught.value.reason == reason
    assert caught.value.line == 2
    assert str(caught.value) == f"{path} line 2: {reason}"


@pytest.mark.parametrize("as_given", [str, os.fsencode, lambda p: p])
def test_a_path_may_be_str_bytes_or_path_like(tmp_path, as_given):
    path = tmp_path / "one.s1p"
    path.write_bytes((EXAMPLES / "one_port.s1p").read_bytes())
    assert velor.read(as_given(path), input_type="s1p").file == str(path)


def test_a_name_that_is_not_utf8_is_read_and_named_as_os_fsdecode_does(tmp_path):
    name = bytes(tmp_path) + b"/caf\xe9.s1p"
    with open(name, "wb") as out:
        out.write((EXAMPLES / "one_port.s1p").read_bytes())
    m = velor.read(name, input_type="s1p")
    assert os.fsencode(m.file) == name


def test_any_read_failure_is_a_read_error_that_pickles(tmp_path):
    binary = tmp_path / "binary.s1p"
    binary.write_bytes(b"# GHz S RI\n1 \xff\xfe\x1b 2\n")
    with pytest.raises(velor.ReadError) as caught:
        velor.read(binary, input_type="s1p")
    error = caught.value
    copy = pickle.loads(pickle.dumps(error))
    assert isinstance(copy, velor.ReadError)
    assert (str(copy), copy.path, copy.line, copy.reason, copy.messages) == \
        (str(error), error.path, error.line, error.reason, error.messages)
    assert "\\x1b" in error.reason and "\x1b" not in error.reason


@pytest.mark.parametrize("call, error", [
    (lambda: velor.read(3.5), TypeError),
    (lambda: velor.read("a\0b.s1p"), ValueError),
    (lambda: velor.read("a.txt", input_type="zin", rc=float("nan")), ValueError),
    (lambda: velor.read("a.txt", input_type="zin", rc=0.0), ValueError),
])
def test_arguments_the_command_refuses_are_refused_by_kind(call, error):
    with pytest.raises(error):
        call()


@pytest.mark.parametrize("call", [
    lambda: velor.read("x", input_type="s3p"),
    lambda: velor.analyse([1.0, 2.0, 3.0], [0.1, 0.2]),
    lambda: velor.analyse(np.ones(3), np.ones(3), kind="y11"),
    lambda: velor.analyse(np.ones(3), np.ones(3), two_port=True),
    lambda: velor.analyse(np.arange(velor.MAX_POINTS + 1.0), np.zeros(velor.MAX_POINTS + 1)),
])
def test_wrong_arguments_are_value_errors(call):
    with pytest.raises(ValueError):
        call()


F = np.linspace(1.0, 2.0, 5)
S = np.full(5, 0.5 + 0.1j)


@pytest.mark.parametrize("call, error, message", [
    # Arrays: their dtype (TypeError) and shape (ValueError), by name.
    (lambda: velor.analyse(F.astype(object), S), TypeError, "freq must be an array of numbers"),
    (lambda: velor.analyse(F, S.astype(object)), TypeError, "values must be an array of numbers"),
    (lambda: velor.analyse(F + 0j, S), TypeError, "freq must hold real numbers"),
    (lambda: velor.analyse(F.astype(str), S), TypeError, "freq must hold real numbers"),
    (lambda: velor.analyse(F, np.array(["a"] * 5)), TypeError, "values must hold complex or real"),
    (lambda: velor.analyse(F, S, full_values=S.astype(object)), TypeError, "full_values must be"),
    (lambda: velor.analyse(F.reshape(5, 1), S), ValueError, "freq must be one-dimensional"),
    (lambda: velor.analyse(F, S.reshape(5, 1)), ValueError, "values must be one-dimensional"),
    (lambda: velor.analyse(F, S[:4]), ValueError, "freq and values must be of one length"),
    (lambda: velor.analyse(F, S, full_values=S[:4]), ValueError, "full_values must have the shape"),
    (lambda: velor.analyse([[1, 2], [3]], S), ValueError, "freq must be an array of numbers"),
    (lambda: velor.analyse(np.ones((5, 3)), np.ones((5, 2)), two_port=True), ValueError,
     "two_port=True needs freq of shape (n,) or (n, 2)"),
    (lambda: velor.analyse(F, np.ones((5, 2, 1)), two_port=True), ValueError,
     "two_port=True needs values of shape (n, 2)"),
    (lambda: velor.analyse(F[:4], np.ones((5, 2)), two_port=True), ValueError, "of one length"),
    # Arguments that are not arrays: a wrong type is a TypeError.
    (lambda: velor.analyse(F, S, rc="x"), TypeError, "rc must be a number of ohms, not str"),
    (lambda: velor.analyse(F, S, rc=True), TypeError, "rc must be a number of ohms, not bool"),
    (lambda: velor.analyse(F, S, resonance=3), TypeError, "resonance must be a str, not int"),
    (lambda: velor.analyse(F, S, kind=3), TypeError, "kind must be a str, not int"),
    (lambda: velor.analyse(F, S, two_port="no"), TypeError, "two_port must be True or False"),
    (lambda: velor.analyse(F, S, refine=1), TypeError, "refine must be True or False, not int"),
    (lambda: velor.analyse(F, S, fit_band="2"), TypeError, "fit_band must be a number"),
    (lambda: velor.analyse(F, S, frequency_unit=9), TypeError, "frequency_unit must be a str"),
    (lambda: velor.analyse(F, S, file=3), TypeError, "file must be a str, bytes or os.PathLike"),
    (lambda: velor.read("x.s1p", input_type=4), TypeError, "input_type must be a str, not int"),
    (lambda: velor.read(3.5), TypeError, "path must be a str, bytes or os.PathLike, not float"),
    (lambda: velor.read("x.s1p", rc="50"), TypeError, "rc must be a number of ohms, not str"),
    # Ranges are the library's, named as it names them.
    (lambda: velor.analyse(F, S, fit_band=-1.0), ValueError, "fit_band must be 0"),
    (lambda: velor.analyse(F, S, kind="zin", rc=0), ValueError, "reference_impedance must be"),
    (lambda: velor.analyse(np.array([1.0, np.nan, 3.0, 4.0, 5.0]), S), ValueError,
     "frequencies must be finite numbers, not nan (point 2)"),
    (lambda: velor.analyse(F, np.array([0.5, np.inf, 0.5, 0.5, 0.5])), ValueError,
     "values must be finite numbers, not (inf, 0) (point 2)"),
    (lambda: velor.analyse(F, S, resonance="hanger"), ValueError,
     "resonance must be one of 'reflection', 'transmission', 'notch', not 'hanger'"),
])
def test_wrong_arguments_are_refused_by_name_and_kind(call, error, message):
    with pytest.raises(error) as caught:
        call()
    assert message in str(caught.value)


@pytest.mark.parametrize("network_s, message", [
    (np.ones((5, 2, 1), dtype=complex), "network.s must have the shape (points, ports, ports)"),
    (np.ones((5, 0, 0), dtype=complex), "network.s must have the shape (points, ports, ports)"),
    (np.ones((4, 1, 1), dtype=complex), "with the points of network.f (5)"),
])
def test_a_network_of_the_wrong_shape_is_refused_by_name(network_s, message):
    class Network:
        f = F
        s = network_s

    with pytest.raises(ValueError) as caught:
        velor.analyse_network(Network())
    assert message in str(caught.value)


def test_arrays_of_any_real_or_complex_dtype_are_taken():
    # The classic fit takes single precision: every dtype gives it the same values.
    f = np.arange(1, 22)
    s = -1 + 1 / (1 + 1j * (f - 11.2) / 3)
    expected = velor.analyse(f.astype(np.float64), s)
    assert expected.QL > 0
    for freq, values in [(f, s), (f.astype(np.float32), s), (list(f), list(s)),
                         (f, s.astype(np.complex64))]:
        assert velor.analyse(freq, values).QL == expected.QL
    assert velor.analyse(f, s.real).ports[0].points == 21


def test_a_measurement_read_keeps_the_files_digits_for_the_readings(tmp_path):
    path = tmp_path / "digits.s1p"
    path.write_text("# HZ S RI R 50\n1e9 0.12345678901234567 -0.5\n2e9 0.1 0.2\n")
    m = velor.read(path)
    assert m.values.dtype == np.complex64 and m.full_values.dtype == np.complex128
    assert m.full_values[0].real == 0.12345678901234567
    assert m.values[0].real == np.float32(0.12345678901234567)
