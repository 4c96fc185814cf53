#!/usr/bin/python3
"""Points per second of the Python batches: the in-process batch on all
cores against vorn32.dask on a LocalCluster of 1, 2 and 4 worker processes
(one thread each, the batch routine on one thread per block).

    VORN32_LIBRARY=build/libvorn32.so PYTHONPATH=bindings/python /usr/bin/python3 bench/python_dask.py
        [--points 1000000] [--repeat 3] [--workers 1,2,4] [--chunk 25000]

Two workloads of air on a 1000 x 1000 grid (for --points 1e6): HTVN over
(T, P) (about 2.5 us per point on one core) and THVN over (h, P) (about
20 us). For each, the median of --repeat runs of

- in-process: vorn32.<batch>(..., threads=0) on numpy arrays;
- cluster, on workers: the blocks computed and kept on the workers
  (persist and wait): what the cluster computes;
- cluster, to the client: compute(), the records (656 bytes a point with
  status and warnings) gathered into this process as well.

Not a test: the numbers depend on the machine and its load. Needs numpy,
dask and distributed (Debian: python3-dask, python3-distributed).
"""

import argparse
import logging
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGE = os.path.join(os.path.dirname(HERE), "bindings", "python")
if PACKAGE not in sys.path:
    sys.path.insert(0, PACKAGE)
os.environ["PYTHONPATH"] = os.pathsep.join(p for p in (PACKAGE, os.environ.get("PYTHONPATH")) if p)

import numpy as np  # noqa: E402
import dask.array as da  # noqa: E402
import distributed  # noqa: E402

import vorn32  # noqa: E402
import vorn32.dask as vdask  # noqa: E402


def grids(points, chunk):
    side = int(round(points ** 0.5))
    rows = max(1, chunk // side)
    P = np.linspace(2.0e4, 5.0e6, side)
    T = np.linspace(64.0, 300.0, side)
    h = np.linspace(-500.0, 12000.0, side)
    return {
        "state_batch (HTVN)": ("state_batch", np.meshgrid(T, P), rows),
        "from_enthalpy_batch (THVN)": ("from_enthalpy_batch", np.meshgrid(h, P), rows),
    }


def median_time(run, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--points", type=int, default=1000000)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--workers", default="1,2,4")
    parser.add_argument("--chunk", type=int, default=25000, help="points per block (about)")
    args = parser.parse_args()
    workers = [int(w) for w in args.workers.split(",")]
    cases = grids(args.points, args.chunk)
    n = None
    print("library %s (%s), %d cores, Python %s, dask %s" % (
        vorn32.library_path(), vorn32.library_version(), os.cpu_count(), sys.version.split()[0],
        __import__("dask").__version__))

    rows = []
    for label, (name, (x, P), chunk_rows) in cases.items():
        n = P.size
        local = getattr(vorn32, name)
        seconds = median_time(lambda: local("air", P, x, threads=0, check=False), args.repeat)
        rows.append((label, "in-process, %d threads" % os.cpu_count(), n, seconds, None))
    for count in workers:
        with distributed.LocalCluster(n_workers=count, threads_per_worker=1, processes=True,
                                      dashboard_address=":0", silence_logs=logging.CRITICAL,
                                      memory_limit=0) as cluster, distributed.Client(cluster) as client:
            client.wait_for_workers(count, timeout=120)
            for label, (name, (x, P), chunk_rows) in cases.items():
                n = P.size
                function = getattr(vdask, name)
                runs = iter(range(10 ** 6))

                def lazy():
                    # Inputs of a new name each run: nothing is reused from
                    # an earlier run (their shipping to the workers is timed).
                    run = next(runs)
                    Pd = da.from_array(P, chunks=(chunk_rows, P.shape[1]), name="P-%d-%d" % (count, run))
                    xd = da.from_array(x, chunks=(chunk_rows, x.shape[1]), name="x-%d-%d" % (count, run))
                    return function("air", Pd, xd, threads=1, check=False)

                def on_workers():
                    kept = lazy().persist()
                    distributed.wait(kept.packed, timeout=600)
                    client.cancel(kept.packed)

                def to_client():
                    lazy().compute()

                on = median_time(on_workers, args.repeat)
                gathered = median_time(to_client, args.repeat)
                rows.append((label, "%d worker process%s, on workers" % (count, "es" if count > 1 else ""),
                             n, on, None))
                rows.append((label, "%d worker process%s, to the client" % (count, "es" if count > 1 else ""),
                             n, gathered, None))
    print()
    print("| workload | where | points | s | points/s | us per point |")
    print("| --- | --- | ---: | ---: | ---: | ---: |")
    for label, where, n, seconds, _ in rows:
        print("| %s | %s | %d | %.2f | %.3g | %.2f |" % (label, where, n, seconds, n / seconds, 1e6 * seconds / n))


if __name__ == "__main__":
    main()
