#!/usr/bin/env python3
"""Analyses every measurement file of a folder on a Dask cluster, one task a
file, and writes one JSON line per file (in file order) with its results or
the reason it could not be read.

    /usr/bin/python3 examples/dask/analyse_folder.py DATA_FOLDER --output q.jsonl
        # a LocalCluster of --workers processes on this machine
    /usr/bin/python3 examples/dask/analyse_folder.py DATA_FOLDER --scheduler tcp://host:8786
        # the same code on a running cluster (dask scheduler / dask worker)

Each worker needs velor importable (the Debian package, or PYTHONPATH) and
the files at the same paths (a shared file system).
"""

import argparse
import json
import pathlib
import sys
import time

import velor


def analyse_file(path, input_type="s1p"):
    """One file, on a worker: {"file", "results"} or {"file", "error"}.

    A file that cannot be read comes back as a value, not as an exception, so
    one bad file among millions neither stops the others nor loses its reason;
    `read_error` turns it back into the velor.ReadError a local call raises.
    """
    try:
        m = velor.read(path, input_type=input_type)
    except velor.ReadError as error:
        return {"file": str(path),
                "error": {"message": str(error), "path": error.path, "line": error.line,
                          "reason": error.reason, "messages": list(error.messages)}}
    r = velor.analyse(m.f, m.values, m.kind, rc=m.rc, two_port=m.two_port,
                      frequency_unit=m.frequency_unit)
    return {"file": str(path), "results": r.to_dict()}


def read_error(outcome):
    """The velor.ReadError of an outcome that holds an error, whole."""
    e = outcome["error"]
    return velor.ReadError(e["message"], e["path"], e["messages"], e["line"], e["reason"])


def measurement_files(folder, pattern="*.s1p"):
    return sorted(str(p) for p in pathlib.Path(folder).glob(pattern))


def analyse_on_cluster(client, files, input_type="s1p"):
    """Every file as a task on the client's cluster; the outcomes in file order."""
    futures = client.map(analyse_file, files, input_type=input_type, pure=False)
    return client.gather(futures)


def analyse_sequentially(files, input_type="s1p"):
    return [analyse_file(f, input_type) for f in files]


def close_workers(client, cluster, timeout=30.0):
    """Closes the local cluster's workers and waits until the scheduler has
    let them go, so that no worker's heartbeat meets a scheduler already
    closed (an ERROR line at every teardown)."""
    cluster.scale(0)
    deadline = time.monotonic() + timeout
    while client.scheduler_info()["workers"] and time.monotonic() < deadline:
        time.sleep(0.1)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--pattern", default="*.s1p", help="which files (default *.s1p)")
    parser.add_argument("--input-type", default="s1p", help="s11, zin, lotus, s1p, s2p")
    parser.add_argument("--output", default="-", help="JSON Lines file (default: standard output)")
    parser.add_argument("--scheduler", help="a running cluster's scheduler address")
    parser.add_argument("--workers", type=int, default=4, help="processes of the local cluster")
    args = parser.parse_args(argv)

    # A folder that is not there is a mistake, not a folder of no files.
    if not pathlib.Path(args.folder).is_dir():
        print(f"analyse_folder: {args.folder}: no such folder", file=sys.stderr)
        return 2

    from dask.distributed import Client, LocalCluster

    files = measurement_files(args.folder, args.pattern)
    if args.scheduler:
        with Client(args.scheduler) as client:
            outcomes = analyse_on_cluster(client, files, args.input_type)
    else:
        with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                          dashboard_address=None) as cluster, Client(cluster) as client:
            outcomes = analyse_on_cluster(client, files, args.input_type)
            close_workers(client, cluster)
    lines = [json.dumps(outcome) + "\n" for outcome in outcomes]
    if args.output == "-":
        sys.stdout.writelines(lines)
    else:
        with open(args.output, "w", encoding="utf-8") as out:
            out.writelines(lines)
    failed = sum("error" in o for o in outcomes)
    print(f"{len(outcomes)} files, {failed} not read", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
