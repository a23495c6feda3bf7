"""Results files of the velor command: the three forms, every input type, a
failed fit and a stopped run, against the report's numbers and the schema."""

import csv
import io
import json
import re

import jsonschema
import pytest

from conftest import EXAMPLES, FIXTURES, SCHEMA

# (input type, extra options, files): every input type, one- and two-port.
RUNS = {
    "s11": (["--input-type", "s11"], [FIXTURES / "s11.txt"]),
    "zin": (["--input-type", "zin", "--rc", "50"], [EXAMPLES / "impedance.txt"]),
    "lotus": (["--input-type", "lotus"], [FIXTURES / "lotus.prn"]),
    "s1p": (["--input-type", "s1p"], [EXAMPLES / "one_port.s1p"]),
    "s2p": (["--input-type", "s2p", "--two-port"], [EXAMPLES / "two_port.s2p"]),
    "two files": (["--input-type", "s1p", "--two-port"],
                  [EXAMPLES / "one_port.s1p", FIXTURES / "one.s1p"]),
}


def read_jsonl(path):
    return [json.loads(line) for line in path.read_text().splitlines()]


def raw(path):
    with open(path, newline="") as f:
        return f.read()


def read_csv(path):
    """Rows as dicts of texts."""
    return list(csv.DictReader(io.StringIO(raw(path), newline="")))


def validator():
    return jsonschema.Draft202012Validator(json.loads(SCHEMA.read_text()))


def report_values(report):
    """The port results and averages the report prints, in order."""
    found = []
    for line in report.splitlines():
        m = re.match(r" (QL|Q0) = +(\S+) \+- +(\S+)$", line)
        if m:
            found.append((m[1], float(m[2]), float(m[3])))
        m = re.match(r" {1,2}K = +(\S+) \+- +(\S+)$", line)
        if m:
            found.append(("K", float(m[1]), float(m[2])))
        m = re.match(r" PORT ([12]) COUPLING = +(\S+) \+- +(\S+)$", line)
        if m:
            found.append(("K" + m[1], float(m[2]), float(m[3])))
    return found


def record_values(records):
    found = []
    for r in records:
        if r["record"] == "port":
            found += [("QL", r["QL"], r["DQL"]), ("Q0", r["Q0"], r["DQ0"]), ("K", r["K"], r["DK"])]
        else:
            found += [("QL", r["QL"], r["DQL"]), ("Q0", r["Q0"], r["DQ0"]),
                      ("K1", r["K1"], r["DK1"]), ("K2", r["K2"], r["DK2"])]
    return found


@pytest.mark.parametrize("name", list(RUNS))
def test_every_form_holds_the_reports_numbers_and_fits_the_schema(run_velor, tmp_path, name):
    options, files = RUNS[name]
    run = run_velor(*options, "--report", "short", "--report-file", "out.dat",
                    "--results", "r.jsonl", *files)
    assert run.returncode == 0, run.stderr
    records = read_jsonl(tmp_path / "r.jsonl")
    for record in records:
        validator().validate(record)
    assert [r["record"] for r in records] == (["port", "port", "averages"]
                                              if "--two-port" in options else ["port"])
    assert [r.get("plot") for r in records if r["record"] == "port"] == \
        list(range(10, 10 + len([r for r in records if r["record"] == "port"])))
    assert all(r["file"] == str(files[0]) for r in records[:1])

    # The report prints the same values rounded to its fields.
    printed = report_values((tmp_path / "out.dat").read_text())
    recorded = record_values(records)
    assert [p[0] for p in printed] == [r[0] for r in recorded]
    for (label, value, bound), (_, full, full_bound) in zip(printed, recorded):
        digits = 1 if label in ("QL", "Q0") else 6
        assert f"{value:.{digits}f}" == f"{full:.{digits}f}", label
        assert f"{bound:.{digits}f}" == f"{full_bound:.{digits}f}", label

    # The same records in the other two forms.
    for form in ("csv", "json"):
        run = run_velor(*options, "--results", "r." + form, *files)
        assert run.returncode == 0, run.stderr
    array = json.loads((tmp_path / "r.json").read_text())
    validator().validate(array)
    assert array == records
    for row, record in zip(read_csv(tmp_path / "r.csv"), records, strict=True):
        for key, value in record.items():
            cell = row[key]
            if value is None:
                assert cell == ""
            elif isinstance(value, list):
                assert cell == "; ".join(value)
            elif isinstance(value, float):
                assert float(cell) == value, key  # reads back to the same double
            else:
                assert cell == str(value), key


def test_a_failed_fit_says_why_with_no_numbers(run_velor, tmp_path):
    (tmp_path / "few.txt").write_text("1.0 0.1 0.2\n1.1 0.2 0.1\n")
    run = run_velor("--results", "r.csv", "few.txt")
    assert run.returncode == 1, run.stderr
    assert "velor: 1 of 1 fits failed" in run.stderr
    (row,) = read_csv(tmp_path / "r.csv")
    assert row["fit_failure"] == "NOT ENOUGH DATA POINTS FOR THE FIT"
    assert row["points"] == "2"
    assert all(row[k] == "" for k in ("FL", "QL", "DQL", "Q0", "DQ0", "K", "coupling"))
    run = run_velor("--results", "r.jsonl", "few.txt")
    (record,) = read_jsonl(tmp_path / "r.jsonl")
    validator().validate(record)
    assert record["QL"] is None and record["fit_failure"].startswith("NOT ENOUGH")


def test_a_stopped_run_keeps_the_records_it_wrote(run_velor, tmp_path):
    for form in ("csv", "json", "jsonl"):
        run = run_velor("--input-type", "s1p", "--results", "r." + form,
                        EXAMPLES / "one_port.s1p", FIXTURES / "bad.txt")
        assert run.returncode == 1
        text = (tmp_path / ("r." + form)).read_text()
        records = (read_csv(tmp_path / "r.csv") if form == "csv"
                   else json.loads(text) if form == "json" else read_jsonl(tmp_path / "r.jsonl"))
        # The file that could not be read has its record too, without results.
        assert [(r["data_set"], r["port"]) for r in records] in (
            [("1", "1"), ("2", "1")], [(1, 1), (2, 1)])
        assert records[1]["fit_failure"].startswith("THE FILE COULD NOT BE READ (LINE ")
        assert records[1]["QL"] in ("", None)


def test_the_records_of_several_runs_concatenate(run_velor, tmp_path):
    run_velor("--input-type", "s1p", "--results", "a.csv", EXAMPLES / "one_port.s1p")
    run_velor("--input-type", "s2p", "--two-port", "--results", "b.csv", EXAMPLES / "two_port.s2p")
    run_velor("--input-type", "s1p", "--results", "a.jsonl", EXAMPLES / "one_port.s1p")
    run_velor("--input-type", "s2p", "--two-port", "--results", "b.jsonl",
              EXAMPLES / "two_port.s2p")
    a, b = raw(tmp_path / "a.csv"), raw(tmp_path / "b.csv")
    joined = a + b.split("\r\n", 1)[1]  # the second header dropped
    rows = list(csv.DictReader(io.StringIO(joined, newline="")))
    assert [r["record"] for r in rows] == ["port", "port", "port", "averages"]
    lines = (tmp_path / "a.jsonl").read_text() + (tmp_path / "b.jsonl").read_text()
    records = [json.loads(line) for line in lines.splitlines()]
    assert len(records) == 4
    assert [float(r["QL"]) for r in rows] == [r["QL"] for r in records]


@pytest.mark.parametrize("args, message", [
    (["--results", "r.txt"], "has no extension that names its form"),
    (["--results-format", "xml", "--results", "r.txt"], "invalid value 'xml' for --results-format"),
    (["--results-format", "csv"], "--results-format needs --results FILE"),
])
def test_a_results_option_that_cannot_work_is_refused(run_velor, args, message):
    run = run_velor(*args, EXAMPLES / "one_port.s1p")
    assert run.returncode == 2
    assert message in run.stderr


def test_a_results_file_that_is_a_measurement_file_is_refused(run_velor, tmp_path):
    data = tmp_path / "data.csv"
    data.write_bytes((EXAMPLES / "one_port.s1p").read_bytes())
    run = run_velor("--input-type", "s1p", "--results", "data.csv", "data.csv")
    assert run.returncode == 2
    assert "the results file data.csv is the measurement file data.csv" in run.stderr
    assert data.read_bytes() == (EXAMPLES / "one_port.s1p").read_bytes()


def test_transmission_and_notch_records_fit_the_schema_in_every_form(run_velor, tmp_path):
    s21 = FIXTURES.parent / "s21"
    (tmp_path / "few.txt").write_text("1 0.1 0.2\n2 0.2 0.1\n")
    for kind, files in (("notch", [s21 / "notch.txt", "few.txt"]),
                        ("transmission", [s21 / "transmission.s2p"])):
        run = run_velor("--resonance", kind, "--results", "r.jsonl", *files)
        records = read_jsonl(tmp_path / "r.jsonl")
        for record in records:
            validator().validate(record)
        assert [r["resonance"] for r in records] == [kind] * len(files)
        assert records[0]["QL"] > 0 and records[0]["sigma_QL"] > 0
        if kind == "notch":
            assert run.returncode == 1  # few.txt cannot be fitted
            assert records[1]["QL"] is None and "TEN OR MORE" in records[1]["fit_failure"]
            assert "K1" not in records[0]
        else:
            assert records[0]["couplings"] == "equal"  # the fixture's S11 and S22 are constant
            assert "phi" not in records[0]
        for form in ("csv", "json"):
            run_velor("--resonance", kind, "--results", "r." + form, *files)
        assert json.loads((tmp_path / "r.json").read_text()) == records
        for row, record in zip(read_csv(tmp_path / "r.csv"), records, strict=True):
            for key, value in record.items():
                if isinstance(value, float):
                    assert float(row[key]) == value, key
                elif value is not None and not isinstance(value, list):
                    assert row[key] == str(value), key
