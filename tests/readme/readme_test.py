#!/usr/bin/env python3
"""Runs README.md as written: every fenced shell block (sh, bash, shell) and
Python block (python), in order, in one scratch folder that holds the
examples and the files the README's placeholders name (port1.txt,
day1.s1p, data/*.s1p, ...), with the build's velor first on PATH and its
module on PYTHONPATH. A block preceded by the line

    <!-- readme-test: skip -->

is not run (set-up that takes long, a display, the machine's packages).

    readme_test.py README BUILD_DIR PYTHON
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

SHELL = {"sh", "bash", "shell"}
PYTHON = {"python", "python3", "py"}
SKIP = "<!-- readme-test: skip -->"
FENCE = re.compile(r"^(```+|~~~+)\s*([\w+-]*)")


def blocks(text):
    """(line number, language, code) of every fenced block not marked skip."""
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        opening = FENCE.match(lines[i])
        if not opening:
            i += 1
            continue
        fence, language, start = opening.group(1), opening.group(2).lower(), i
        i += 1
        body = []
        while i < len(lines) and not lines[i].startswith(fence):
            body.append(lines[i])
            i += 1
        i += 1
        before = start - 1
        while before >= 0 and not lines[before].strip():
            before -= 1
        skipped = before >= 0 and lines[before].strip() == SKIP
        if not skipped and (language in SHELL or language in PYTHON):
            yield start + 1, "python" if language in PYTHON else "sh", "\n".join(body) + "\n"


def scratch_folder(root, source, build):
    """The examples and the placeholders' files, and `build` for the README's
    own build folder."""
    shutil.copytree(source / "examples", root / "examples")
    shutil.copytree(source / "tests" / "fixtures", root / "tests" / "fixtures")
    one_port = source / "examples" / "one_port.s1p"
    s11 = source / "tests" / "fixtures" / "e2e" / "s11.txt"
    for name in ("port1.txt", "port2.txt"):
        shutil.copy(s11, root / name)
    for day in (1, 2, 3):
        shutil.copy(one_port, root / f"day{day}.s1p")
    (root / "data").mkdir()
    for n in range(3):
        shutil.copy(one_port, root / "data" / f"sweep{n}.s1p")
    (root / "home").mkdir()
    (root / "build").symlink_to(build)


def main():
    readme, build, python = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve(), sys.argv[3]
    # The project's root: the page's folder, or the one above a page in docs/.
    source = readme.resolve().parent
    if not (source / "examples").is_dir():
        source = source.parent
    found = list(blocks(readme.read_text(encoding="utf-8")))
    if not found:
        print("readme_test: no runnable block in", readme)
        return 1
    failed = []
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        scratch_folder(root, source, build)
        env = dict(os.environ, HOME=str(root / "home"), SLURM_ARRAY_TASK_ID="0",
                   QT_QPA_PLATFORM="offscreen", PYTHONDONTWRITEBYTECODE="1",
                   PATH=os.pathsep.join([str(build / "apps"), str(build / "desktop"),
                                         os.environ["PATH"]]),
                   PYTHONPATH=str(build / "python"))
        for line, language, code in found:
            command = [python, "-c", code] if language == "python" else \
                ["bash", "-euo", "pipefail", "-c", code]
            done = subprocess.run(command, cwd=root, env=env, capture_output=True, text=True,
                                  timeout=600)
            status = "ok" if done.returncode == 0 else f"FAILED (status {done.returncode})"
            print(f"README.md line {line} ({language}): {status}")
            if done.returncode != 0:
                print(code + "--- output:\n" + done.stdout + done.stderr)
                failed.append(line)
    if failed:
        print("readme_test: blocks failed at README.md lines", ", ".join(map(str, failed)))
        return 1
    print(f"readme_test: {len(found)} blocks ran")
    return 0


if __name__ == "__main__":
    sys.exit(main())
