"""The Dask example (examples/dask/analyse_folder.py): a folder analysed on a
LocalCluster of worker processes gives what a sequential run gives and
shuts down without errors, a file that cannot be read comes back with the
reader's whole message, and a folder that is not there is refused."""

import importlib
import json
import shutil
import subprocess
import sys

import pytest

import velor
from conftest import EXAMPLES, FIXTURES

pytest.importorskip("dask.distributed")

SCRIPT = EXAMPLES / "dask" / "analyse_folder.py"


def load_example():
    # Imported from its folder, then dropped from sys.modules, so that the
    # workers receive its functions by value rather than by a module name
    # they cannot import.
    sys.path.insert(0, str(SCRIPT.parent))
    try:
        return importlib.import_module("analyse_folder")
    finally:
        sys.path.remove(str(SCRIPT.parent))
        sys.modules.pop("analyse_folder", None)


@pytest.fixture
def folder(tmp_path):
    data = tmp_path / "data"
    data.mkdir()
    shutil.copy(EXAMPLES / "one_port.s1p", data / "a.s1p")
    shutil.copy(FIXTURES / "one.s1p", data / "b.s1p")
    (data / "c.s1p").write_text("# GHZ S RI R 50\n9.5 0.1\n")  # a point short of a number
    shutil.copy(EXAMPLES / "two_port.s2p", data / "d.s1p")  # S11 of a two-port file
    return data


def test_a_local_cluster_gives_the_sequential_results_and_whole_errors(folder, tmp_path):
    output = tmp_path / "q.jsonl"
    done = subprocess.run([sys.executable, str(SCRIPT), str(folder), "--workers", "2",
                           "--output", str(output)],
                          cwd=tmp_path, capture_output=True, text=True, timeout=180)
    assert done.returncode == 0, done.stderr
    # The workers go before the scheduler: no heartbeat meets a closed one.
    assert " - ERROR - " not in done.stderr, done.stderr
    on_cluster = [json.loads(line) for line in output.read_text().splitlines()]

    example = load_example()
    files = example.measurement_files(folder)
    sequential = json.loads(json.dumps(example.analyse_sequentially(files)))
    assert on_cluster == sequential
    assert [o["file"] for o in on_cluster] == files
    m = velor.read(files[0])
    assert on_cluster[0]["results"]["ports"][0]["QL"] == velor.analyse(m.f, m.values).QL

    with pytest.raises(velor.ReadError) as local:
        velor.read(files[2])
    remote = example.read_error(on_cluster[2])
    assert (str(remote), remote.path, remote.line, remote.reason, list(remote.messages)) == (
        str(local.value), local.value.path, local.value.line, local.value.reason,
        list(local.value.messages))
    assert remote.line == 2


def test_a_folder_that_is_not_there_is_refused(tmp_path):
    done = subprocess.run([sys.executable, str(SCRIPT), str(tmp_path / "nothere")],
                          cwd=tmp_path, capture_output=True, text=True, timeout=60)
    assert done.returncode != 0
    assert "nothere: no such folder" in done.stderr and done.stdout == ""
