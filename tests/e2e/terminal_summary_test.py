#!/usr/bin/env python3
"""The results summary the velor command writes on standard error when its
standard output is a terminal: run on a pseudo-terminal, the text window on
standard output is byte for byte the one written to a file, and standard
error is the file run's with the summary after it, unless a report is
asked for or --quiet is given.

    terminal_summary_test.py VELOR EXAMPLES
"""

import os
import pty
import subprocess
import sys
import tempfile
import tty


def run(velor, args, cwd, terminal):
    """(stdout, stderr, status) of one run, stdout on a pseudo-terminal or a pipe."""
    env = dict(os.environ, SOURCE_DATE_EPOCH="1765875907")
    if not terminal:
        done = subprocess.run([velor, *args], cwd=cwd, env=env, capture_output=True)
        return done.stdout, done.stderr, done.returncode
    master, slave = pty.openpty()
    tty.setraw(slave)  # no line-end translation: the bytes as written
    child = subprocess.Popen([velor, *args], cwd=cwd, env=env, stdout=slave,
                             stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    os.close(slave)
    out = bytearray()
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the terminal's other end closed
            break
        if not chunk:
            break
        out += chunk
    err = child.stderr.read()
    status = child.wait()
    os.close(master)
    return bytes(out), err, status


ONE_PORT_SUMMARY = b"""
velor: port 1 of {path} (plot 10)
  QL =      6670.7 +-       11.8
  Q0 =     12008.6 +-       33.9
   K =    0.800200 +-   0.003959
  FL =  9.50000000E+00  GHZ
"""

AVERAGES = b"""
velor: the resonator, from both ports (weighted averages)
  QL =      3998.5 +-        1.6
  Q0 =      5998.7 +-       18.1
  K1 =    0.300304 +-   0.003028
  K2 =    0.199921 +-   0.003304
"""


def main():
    velor, examples = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    one_port = os.path.join(examples, "one_port.s1p")
    two_port = os.path.join(examples, "two_port.s2p")
    one_port_summary = ONE_PORT_SUMMARY.replace(b"{path}", one_port.encode())
    cases = [  # arguments, what the summary must end with (None: no summary)
        (["--input-type", "s1p", one_port], one_port_summary),
        (["--input-type", "s2p", "--two-port", two_port], AVERAGES),
        (["--input-type", "s1p", "--quiet", one_port], None),
        (["--input-type", "s1p", "--report", "short", one_port], None),
        (["--input-type", "s1p", "--results", "-", "--results-format", "jsonl", one_port], None),
    ]
    failures = 0
    for args, summary in cases:
        with tempfile.TemporaryDirectory() as piped, tempfile.TemporaryDirectory() as shown:
            file_out, file_err, file_status = run(velor, args, piped, terminal=False)
            tty_out, tty_err, tty_status = run(velor, args, shown, terminal=True)
        problems = []
        if tty_out != file_out:
            problems.append("standard output differs from the run into a pipe")
        if tty_status != file_status or tty_status != 0:
            problems.append(f"status {tty_status} on a terminal, {file_status} into a pipe")
        if summary is None:
            if tty_err != file_err:
                problems.append("standard error holds more than the run into a pipe:\n" +
                                tty_err.decode(errors="replace"))
        else:
            # Port 2 measures S22: its warnings say so, though the report's say S11.
            if b"velor: port 2" in tty_err and b"ABS(S22)" not in tty_err.split(b"velor: port 2")[1]:
                problems.append("port 2's warnings name S11")
            if b"velor: port" in file_err:
                problems.append("a summary on standard error when standard output is a pipe")
            if not tty_err.startswith(file_err) or not tty_err.endswith(summary):
                problems.append("standard error is not the pipe run's and the summary:\n" +
                                tty_err.decode(errors="replace"))
        for problem in problems:
            print(f"FAIL velor {' '.join(args)}: {problem}")
        failures += len(problems)
    print(f"terminal_summary_test: {len(cases)} cases, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
