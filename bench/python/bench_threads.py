#!/usr/bin/env python3
"""velor.analyse on threads: the call releases the GIL while the analysis
runs, so threads over files scale with the cores. Analyses the same set of
measurements on 1, 2, ... threads and prints the rate and the speed-up.

    PYTHONPATH=build/python /usr/bin/python3 bench/python/bench_threads.py [--calls N]
"""

import argparse
import os
import pathlib
import time
from concurrent.futures import ThreadPoolExecutor

import velor

SOURCE = pathlib.Path(__file__).resolve().parents[2]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--calls", type=int, default=400, help="analyses per thread count")
    parser.add_argument("--max-threads", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()

    m = velor.read(SOURCE / "examples" / "one_port.s1p", input_type="s1p")
    # Each call gets its own arrays, as each file would.
    inputs = [(m.f.copy(), m.values.copy()) for _ in range(args.calls)]
    expected = velor.analyse(m.f, m.values).QL

    def call(arrays):
        return velor.analyse(*arrays).QL

    print(f"{args.calls} analyses of a {len(m.f)}-point port; {os.cpu_count()} cores")
    print("threads  analyses/s  speed-up")
    base = None
    for threads in range(1, args.max_threads + 1):
        with ThreadPoolExecutor(threads) as pool:
            start = time.perf_counter()
            results = list(pool.map(call, inputs))
            seconds = time.perf_counter() - start
        assert all(r == expected for r in results)
        rate = args.calls / seconds
        base = base or rate
        print(f"{threads:7d}  {rate:10.1f}  {rate / base:8.2f}")


if __name__ == "__main__":
    main()
