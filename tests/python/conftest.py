"""Shared helpers: where the velor command, the fixtures and the examples are,
and running the command into a results file."""

import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
FIXTURES = SOURCE / "tests" / "fixtures" / "e2e"
EXAMPLES = SOURCE / "examples"
SCHEMA = SOURCE / "docs" / "results.schema.json"


@pytest.fixture
def run_velor(tmp_path):
    """Runs the velor command in tmp_path; returns the completed process."""

    def run(*args):
        return subprocess.run([os.environ["VELOR_COMMAND"], "--no-plots", *map(str, args)],
                              cwd=tmp_path, capture_output=True, text=True, timeout=60)

    return run
