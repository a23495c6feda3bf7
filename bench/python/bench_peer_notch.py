#!/usr/bin/env python3
"""velor's notch fit side by side with resonator_tools' (an independent
Python tool): the same simulated 1601-point sweep, the time of one fit each
and what both read. Skips, with a note, when resonator_tools (and scipy) are
not importable.

    PYTHONPATH=build/python:PATH/TO/resonator_tools /usr/bin/python3 \\
        bench/python/bench_peer_notch.py [--repeats N]

resonator_tools imports matplotlib at the top; for a machine without it,
--stub-matplotlib puts an empty one in front (the fit draws nothing).
"""

import argparse
import sys
import tempfile
import pathlib
import time

import numpy as np

import velor


def sweep(points=1601, seed=7):
    """QL 5000 at 5 GHz over +-4 loaded bandwidths, |Qc^| 10 000 at 0.2 rad,
    3 turns of cable delay, noise of 1 % of the circle's diameter: the sweep
    of bench/bench_s21_fit.cpp."""
    fr, ql = 5e9, 5000.0
    span = 8 * fr / ql
    tau = 3 / span
    f = np.linspace(fr - span / 2, fr + span / 2, points)
    lorentz = 1 / (1 + 2j * ql * (f / fr - 1))
    rng = np.random.default_rng(seed)
    s21 = (0.8 * np.exp(1j * (1.0 - 2 * np.pi * f * tau)) * (1 - 0.5 * np.exp(0.2j) * lorentz)
           + 0.005 * (rng.standard_normal(points) + 1j * rng.standard_normal(points)))
    return f, s21


def stub_matplotlib():
    folder = pathlib.Path(tempfile.mkdtemp()) / "matplotlib"
    folder.mkdir()
    (folder / "__init__.py").write_text("")
    (folder / "pyplot.py").write_text(
        "class _Any:\n"
        "    def __getattr__(self, name): return _Any()\n"
        "    def __call__(self, *a, **k): return _Any()\n"
        "import sys\nsys.modules[__name__ + '.widgets'] = _Any()\n")
    sys.path.insert(0, str(folder.parent))


def best_time(call, repeats):
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        result = call()
        best = min(best, time.perf_counter() - start)
    return best, result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeats", type=int, default=20, help="fits of each; the best counts")
    parser.add_argument("--stub-matplotlib", action="store_true")
    args = parser.parse_args()
    if args.stub_matplotlib:
        stub_matplotlib()
    try:
        from resonator_tools import circuit
    except ImportError as e:
        print(f"skipped: resonator_tools cannot be imported ({e})")
        return 0

    f, s21 = sweep()

    def peer():
        port = circuit.notch_port()
        port.add_data(f, s21)
        port.autofit()
        return port.fitresults

    velor_time, mine = best_time(lambda: velor.analyse(f, s21, resonance="notch"), args.repeats)
    peer_time, theirs = best_time(peer, max(1, args.repeats // 4))
    print(f"notch fit of {len(f)} points, best of {args.repeats} (velor) and "
          f"{max(1, args.repeats // 4)} (resonator_tools)")
    print(f"{'':16}{'time (ms)':>12}{'QL':>12}{'Qi':>12}{'FL - 5 GHz (Hz)':>18}")
    print(f"{'velor':16}{velor_time * 1e3:12.2f}{mine.QL:12.1f}{mine.Qi:12.1f}"
          f"{mine.FL - 5e9:18.1f}")
    print(f"{'resonator_tools':16}{peer_time * 1e3:12.2f}{theirs['Ql']:12.1f}"
          f"{theirs['Qi_dia_corr']:12.1f}{theirs['fr'] - 5e9:18.1f}")
    print(f"velor is {peer_time / velor_time:.0f} times as fast")
    return 0


if __name__ == "__main__":
    sys.exit(main())
