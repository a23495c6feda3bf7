#!/usr/bin/env python3
"""velor's fits side by side with the Python tools a lab would use instead:
the same simulated 1601-point sweeps, the time of the whole fit call each
tool's users make, and what each reads.

- resonator_tools (notch): notch_port(f, z).autofit(), which removes the
  cable delay itself;
- scikit-rf's Qfactor, "reflection" (velor's classic fit of S11),
  "absorption" (notch) and "transmission":
  Qfactor(network, res_type).fit() and its Q_unloaded. It takes the cable
  delay as removed beforehand (its NLQFIT6 model has none), so it is given
  the same sweep without the delay;
- velor.analyse(f, s11), the classic fit, on a reflection sweep without a
  line; velor.analyse(f, s21, resonance=...), on the sweep with 3 turns of
  delay (and on the one without it, for the same footing as scikit-rf).

A peer that cannot be imported is skipped with a note.

    PYTHONPATH=build/python:PATH/TO/resonator_tools:PATH/TO/scikit-rf \\
        /usr/bin/python3 bench/python/bench_peer_notch.py [--repeats N]

resonator_tools imports matplotlib at the top; for a machine without it,
--stub-matplotlib puts an empty one in front (the fit draws nothing). The C++
call without Python in between is bench/bench_s21_fit.cpp.
"""

import argparse
import pathlib
import sys
import tempfile
import time

import numpy as np

import velor

FR, QL, QC_ABS, PHI = 5e9, 5000.0, 10000.0, 0.2


def sweep(kind, turns=3.0, points=1601, seed=7):
    """QL 5000 at 5 GHz over +-4 loaded bandwidths, `turns` turns of cable
    delay, noise of 0.005: the sweeps of bench/bench_s21_fit.cpp. Notch:
    |Qc^| 10 000 at 0.2 rad behind an amplitude of 0.8; transmission: a
    calibrated peak of 0.5 (Qi = Qc = 10 000); reflection: S11 of a
    critically coupled one-port (Q0 = Qe = 10 000), -1 + 2 QL / Qe / (1 + 2i QL (f/fr - 1))."""
    span = 8 * FR / QL
    tau = turns / span
    f = np.linspace(FR - span / 2, FR + span / 2, points)
    lorentz = 1 / (1 + 2j * QL * (f / FR - 1))
    if kind == "notch":
        resonator = 1 - (QL / QC_ABS) * np.exp(1j * PHI) * lorentz
    elif kind == "reflection":
        resonator = -1 + 2 * (QL / QC_ABS) * lorentz
    else:
        resonator = 0.5 * lorentz
    rng = np.random.default_rng(seed)
    amplitude = 0.8 if kind == "notch" else 1.0
    s21 = (amplitude * np.exp(1j * (1.0 - 2 * np.pi * f * tau)) * resonator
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
    result = None
    for _ in range(repeats):
        start = time.perf_counter()
        result = call()
        best = min(best, time.perf_counter() - start)
    return best, result


def peers():
    """The peers that import here, by name."""
    found = {}
    try:
        from resonator_tools import circuit
        found["resonator_tools"] = circuit
    except ImportError as e:
        print(f"resonator_tools skipped: cannot be imported ({e})")
    try:
        import numpy.typing  # noqa: F401  scikit-rf reads np.typing, which numpy < 1.25 loads lazily
        import skrf
        from skrf.qfactor import Qfactor
        found["scikit-rf"] = (skrf, Qfactor)
    except ImportError as e:
        print(f"scikit-rf skipped: cannot be imported ({e})")
    return found


def resonator_tools_notch(circuit, f, s21):
    def fit():
        port = circuit.notch_port(f, s21)
        port.autofit()
        r = port.fitresults
        return r["Ql"], r["Qi_dia_corr"], r["fr"]
    return fit


def skrf_fit(peer, f, s21, res_type):
    skrf, Qfactor = peer
    network = skrf.Network(frequency=skrf.Frequency.from_f(f, unit="hz"), s=s21)

    def fit():
        q = Qfactor(network, res_type=res_type)
        result = q.fit()
        # The transmission sweep is calibrated (scaling factor 1); a notch's
        # is scaled by its detuned point.
        q0 = q.Q_unloaded(A=1.0) if res_type == "transmission" else q.Q_unloaded()
        return result.Q_L, q0, result.f_L
    return fit


def velor_fit(f, s21, resonance):
    def fit():
        r = velor.analyse(f, s21, resonance=resonance)
        # The classic fit reads Q0 where the S21 fits read Qi.
        return r.QL, r.Q0 if resonance == "reflection" else r.Qi, r.FL
    return fit


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeats", type=int, default=40, help="fits of velor's; the best counts")
    parser.add_argument("--stub-matplotlib", action="store_true")
    args = parser.parse_args()
    if args.stub_matplotlib:
        stub_matplotlib()
    found = peers()
    peer_repeats = max(3, args.repeats // 8)

    rows = []  # (kind, tool, sweep, seconds, (QL, Qi, FL))
    f, s11 = sweep("reflection", turns=0.0)
    rows.append(("reflection", "velor", "no delay",
                 *best_time(velor_fit(f, s11, "reflection"), args.repeats)))
    if "scikit-rf" in found:
        rows.append(("reflection", "scikit-rf (reflection)", "no delay",
                     *best_time(skrf_fit(found["scikit-rf"], f, s11, "reflection"), peer_repeats)))
    for kind in ("notch", "transmission"):
        f, delayed = sweep(kind)
        _, plain = sweep(kind, turns=0.0)
        rows.append((kind, "velor", "3 turns", *best_time(velor_fit(f, delayed, kind), args.repeats)))
        rows.append((kind, "velor", "no delay", *best_time(velor_fit(f, plain, kind), args.repeats)))
        if kind == "notch" and "resonator_tools" in found:
            rows.append((kind, "resonator_tools", "3 turns",
                         *best_time(resonator_tools_notch(found["resonator_tools"], f, delayed),
                                    peer_repeats)))
        if "scikit-rf" in found:
            res_type = "absorption" if kind == "notch" else "transmission"
            rows.append((kind, f"scikit-rf ({res_type})", "no delay",
                         *best_time(skrf_fit(found["scikit-rf"], f, plain, res_type),
                                    peer_repeats)))

    qi_true = 1 / (1 / QL - np.cos(PHI) / QC_ABS)
    print(f"fits of {len(f)} points, best of {args.repeats} (velor) and {peer_repeats} (peers); "
          f"truth QL {QL:.0f}, Q0 10000 (reflection), Qi {qi_true:.0f} (notch) and 10000 "
          "(transmission)")
    print(f"{'kind':14}{'tool':26}{'sweep':10}{'time (ms)':>11}{'QL':>10}{'Q0, Qi':>10}"
          f"{'FL - 5 GHz (Hz)':>17}{'velor faster':>14}")
    for kind, tool, delay, seconds, (ql, qi, fl) in rows:
        mine = next(s for k, t, d, s, _ in rows if k == kind and t == "velor" and d == delay)
        ratio = "" if tool == "velor" else f"{seconds / mine:.0f}x"
        print(f"{kind:14}{tool:26}{delay:10}{seconds * 1e3:11.3f}{ql:10.1f}{qi:10.1f}"
              f"{fl - FR:17.1f}{ratio:>14}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
