"""vorn32.dask on a real local cluster of worker processes: a million points
bit for bit equal to one in-process batch, also when a worker process is
killed in the middle of the computation; DataFrame partitions; the library
found on every worker.  Skipped with the reason when dask, distributed or
numpy is missing; under CI=true a skip fails (run_tests.py)."""

import asyncio
import faulthandler
import logging
import os
import signal
import sys
import threading
import time
import unittest

from support import PACKAGE_ROOT, vorn32

try:
    import numpy as np
    import dask
    import dask.array as da
    import distributed
    import vorn32.dask as vdask
    missing = None
except ImportError as error:  # optional: numpy, dask, distributed
    missing = "vorn32.dask needs numpy, dask and distributed (Debian: python3-dask, python3-distributed): %s" % error

try:
    import pandas
    import dask.dataframe as dd
except ImportError:
    pandas = None

# Every wait is bounded, and a wait that runs out reports the scheduler's
# view of the tasks before the test fails; if anything hangs all the same,
# the test process ends itself (with the stacks) well before ctest's timeout.
WAIT = 120.0
HERE = os.path.dirname(os.path.abspath(__file__))


def same_bits(a, b):
    """Equal shapes and every value equal, NaN equal to NaN."""
    return a.shape == b.shape and bool(np.all((a == b) | (np.isnan(a) & np.isnan(b))))


def _pid():
    return os.getpid()


def _within(seconds, call):
    """call() in a thread, waited for at most `seconds` (TimeoutError beyond)."""
    out = {}

    def run():
        try:
            out["value"] = call()
        except BaseException as e:  # handed to the caller
            out["error"] = e
    t = threading.Thread(target=run, daemon=True)
    t.start()
    t.join(seconds)
    if t.is_alive():
        raise TimeoutError("no answer within %g s" % seconds)
    if "error" in out:
        raise out["error"]
    return out.get("value")


def _scheduler_state(dask_scheduler, keys):
    """The scheduler's view of `keys` and of its workers, as text."""
    lines = []
    for key in keys:
        ts = dask_scheduler.tasks.get(key)
        if ts is None:
            lines.append("%s: not on the scheduler" % (key,))
            continue
        lines.append("%s: %s, processing on %s, held by %s, waiting on %s" % (
            key, ts.state, getattr(ts.processing_on, "address", None), sorted(w.address for w in ts.who_has),
            sorted(str(d.key) for d in (ts.waiting_on or ()))))
    for address, ws in dask_scheduler.workers.items():
        lines.append("worker %s: %s, processing %d, holding %d" % (address, ws.status, len(ws.processing),
                                                                   len(ws.has_what)))
    lines.append("queued %d, unrunnable %d" % (len(getattr(dask_scheduler, "queued", ())),
                                               len(getattr(dask_scheduler, "unrunnable", ()))))
    return "\n".join(lines)


# The (h, P) grid of air, 1000 x 1000 points in 40 blocks of 25 rows; every
# block of h, P and the composition is made by its own task, so that no
# chunk is shared by the blocks (a chunk every block needs, lost with a
# worker, is what the scheduler of distributed 2022.12 could recompute and
# then release with its dependents still queued, leaving them waiting).
GRID_ROWS, GRID_BLOCK = 1000, 25


def _grid_block(what, block_info=None):
    (r0, r1), (c0, c1) = block_info[None]["array-location"][:2]
    if what == "h":
        return np.broadcast_to(np.linspace(-500.0, 12000.0, GRID_ROWS)[c0:c1], (r1 - r0, c1 - c0)).copy()
    if what == "P":
        return np.broadcast_to(np.linspace(2.0e4, 5.0e6, GRID_ROWS)[r0:r1, None], (r1 - r0, c1 - c0)).copy()
    return np.broadcast_to(np.array(vorn32.AIR), (r1 - r0, c1 - c0, 3)).copy()


def _grid(what):
    chunks = ((GRID_BLOCK,) * (GRID_ROWS // GRID_BLOCK), (GRID_ROWS,)) + (((3,),) if what == "z" else ())
    return da.map_blocks(_grid_block, what, chunks=chunks, dtype=np.float64, meta=np.empty((0,) * len(chunks)),
                         name="grid-" + what)


@unittest.skipIf(missing, missing)
class OnALocalCluster(unittest.TestCase):
    # Each test on its own cluster, so that nothing one leaves behind (a
    # restarted worker, tasks still queued) reaches the next.
    def setUp(self):
        faulthandler.dump_traceback_later(400, exit=True)
        # The worker processes import the package (and these tests' helpers)
        # the way this process does.
        os.environ["PYTHONPATH"] = os.pathsep.join(
            p for p in (PACKAGE_ROOT, HERE, os.environ.get("PYTHONPATH")) if p)
        self.cluster = distributed.LocalCluster(n_workers=3, threads_per_worker=1, processes=True,
                                                dashboard_address=":0", silence_logs=logging.CRITICAL,
                                                memory_limit=0)
        self.client = distributed.Client(self.cluster, timeout=WAIT)
        self.client.wait_for_workers(3, timeout=WAIT)

    def tearDown(self):
        try:
            self.client.close(timeout=30)
        finally:
            self.cluster.close(timeout=30)
            faulthandler.cancel_dump_traceback_later()

    def bounded(self, what, call, keys=()):
        """call(), failing with the scheduler's state when it does not end within WAIT."""
        try:
            return _within(WAIT, call)
        except (TimeoutError, asyncio.TimeoutError, distributed.TimeoutError):
            try:
                state = _within(30, lambda: self.client.run_on_scheduler(_scheduler_state, keys=list(keys)))
            except Exception as e:
                state = "(the scheduler did not answer: %s)" % (e,)
            self.fail("%s did not end within %g s; the scheduler:\n%s" % (what, WAIT, state))

    def test_every_worker_finds_the_library(self):
        seen = self.bounded("check_workers", lambda: vdask.check_workers(self.client))
        self.assertEqual(len(seen), 3)
        for worker in seen.values():
            self.assertEqual(worker["library"], vorn32.library_path())
            self.assertEqual(worker["version"], vorn32.library_version())
            self.assertNotEqual(worker["pid"], os.getpid())

    def test_a_million_points_identical_to_one_batch_with_a_worker_killed(self):
        # 1000 x 1000 (h, P) points of air (THVN, about 20 us each), in 40
        # blocks of 25 000 points.
        h, P, z = _grid("h"), _grid("P"), _grid("z")
        lazy = vdask.from_enthalpy_batch(z, P, h, check=False)
        self.assertEqual(lazy.shape, (1000, 1000))
        self.assertEqual(lazy.packed.npartitions, 40)
        # No task is needed by every block.
        graph = dict(lazy.packed.__dask_graph__())
        ancestors = {}

        def above(key):
            if key not in ancestors:
                found = set()
                for d in dask.core.get_dependencies(graph, key):
                    found |= {d} | above(d)
                ancestors[key] = found
            return ancestors[key]
        shared = set.intersection(*(above(k) for k in dask.core.flatten(lazy.packed.__dask_keys__())))
        self.assertEqual(shared, set())

        running = lazy.persist()   # starts on the cluster, returns at once
        futures = distributed.futures_of(running.packed)
        keys = {f.key for f in futures}
        try:
            self.assertEqual(len(futures), 40)
            # Kill a worker that holds finished blocks while others are still to do.
            deadline = time.monotonic() + WAIT
            victim = None
            while time.monotonic() < deadline:
                done = [f for f in futures if f.status == "finished"]
                if done:
                    who = self.bounded("who_has", lambda: self.client.who_has(done), keys)
                    holders = {}
                    for key, workers in who.items():
                        for worker in workers:
                            holders.setdefault(worker, set()).add(key)
                    if holders:
                        victim, lost = max(holders.items(), key=lambda item: len(item[1]))
                        break
                time.sleep(0.005)
            self.assertIsNotNone(victim, "no block finished within %g s" % WAIT)
            pid = self.bounded("finding the worker's process",
                               lambda: self.client.run(_pid, workers=[victim])[victim], keys)
            finished_at_kill = sum(1 for f in futures if f.status == "finished")
            os.kill(pid, signal.SIGKILL)
            self.assertLess(finished_at_kill, 40, "the computation ended before the worker was killed")
            self.assertTrue(lost)

            self.bounded("the blocks after the kill", lambda: distributed.wait(futures, timeout=WAIT), keys)
            result = self.bounded("gathering the blocks", running.compute, keys)
            # Blocks whose only copy was on the dead worker were computed again.
            self.assertEqual({f.key for f in futures}, keys)
            self.assertTrue(all(f.status == "finished" for f in futures))
        finally:
            self.client.cancel(futures)
            del running

        hn = np.broadcast_to(np.linspace(-500.0, 12000.0, 1000), (1000, 1000))
        Pn = np.broadcast_to(np.linspace(2.0e4, 5.0e6, 1000)[:, None], (1000, 1000))
        reference = vorn32.from_enthalpy_batch("air", Pn, hn, threads=0, check=False)
        self.assertEqual(result.shape, (1000, 1000))
        self.assertTrue(same_bits(result.records, reference.records))
        self.assertTrue(np.array_equal(result.status, reference.status))
        self.assertTrue(np.array_equal(result.warnings, reference.warnings))
        # Every point once, in its place: the record holds the point's own P.
        ok = reference.ok
        self.assertTrue(np.array_equal(result.column("P")[ok], reference.column("P")[ok]))
        self.assertGreater(ok.sum(), 990000)
        self.assertGreater((~ok).sum(), 0)   # failed points keep their status
        self.client.wait_for_workers(3, timeout=WAIT)   # the nanny restarted the worker

    def test_every_batch_function_on_the_cluster(self):
        x = np.array([vorn32.AIR, (0.5, 0.0, 0.5), (0.2, 0.01, 0.79), (1.0, 0.0, 0.0)])
        z = da.from_array(np.repeat(x, 50, axis=0), chunks=(40, 3))           # 200 points, 5 blocks
        P = da.from_array(np.linspace(1.0e5, 2.0e6, 200), chunks=40)
        T = da.from_array(np.linspace(70.0, 130.0, 200), chunks=40)
        q = da.from_array(np.linspace(0.0, 1.0, 200), chunks=40)
        rho = da.from_array(np.geomspace(10.0, 3.0e4, 200), chunks=40)   # mol/m3
        calls = (
            ("state_batch", (z, P, T), {}),
            ("state_batch", (z, P, T), {"model": "reference"}),
            ("state_at_density_batch", (z, T, rho), {}),
            ("state_at_density_batch", (z, T, rho), {"model": "reference"}),
            ("from_enthalpy_batch", (z, P, T * 50.0), {}),
            ("from_entropy_batch", (z, P, T / 10.0), {}),
            ("saturation_temperature_batch", (z, P), {"kind": "dew", "method": "legacy"}),
            ("saturation_pressure_batch", (z, T), {"kind": "bubble", "method": "legacy"}),
            ("bubble_batch", (z, P), {}),
            ("dew_batch", (z, P), {}),
            ("from_enthalpy_batch", (z, P, T * 50.0), {"method": "newton"}),
            ("from_entropy_batch", (z, P, T / 10.0), {"method": "newton"}),
            ("saturation_temperature_batch", (z, P), {"kind": "dew", "method": "newton"}),
            ("saturation_pressure_batch", (z, T), {"kind": "bubble", "method": "newton"}),
            ("state_at_vapour_fraction_batch", (z, q), {"P": P}),
            ("state_at_vapour_fraction_batch", (z, q), {"T": T}),
        )
        routines = ["htvn", "state", "trho", "trho", "thvn", "tsvn", "tlvn", "plvn", "bubble", "dew", "ph", "ps", "tsat", "psat",
                    "pq", "tq"]
        for (name, args, kwargs), routine in zip(calls, routines):
            with self.subTest(function=name, routine=routine, model=kwargs.get("model", "legacy")):
                lazy = getattr(vdask, name)(*args, threads=2, check=False, **kwargs)
                self.assertEqual(lazy.routine, routine)
                got = self.bounded(name, lazy.compute)
                self.assertEqual(got.routine, routine)
                computed = {k: dask.compute(v)[0] if isinstance(v, da.Array) else v for k, v in kwargs.items()}
                expected = getattr(vorn32, name)(*dask.compute(*args), check=False, **computed)
                self.assertTrue(same_bits(got.records, expected.records))
                self.assertTrue(np.array_equal(got.status, expected.status))
                self.assertTrue(np.array_equal(got.warnings, expected.warnings))
                column = self.bounded(name + " column", lazy.column("enthalpy", basis="mass").compute)
                self.assertTrue(same_bits(column, expected.column("enthalpy", basis="mass")))

    @unittest.skipIf(pandas is None, "pandas is not installed")
    def test_dataframe_partitions(self):
        n = 100000
        frame = pandas.DataFrame({"N2": 0.7812, "Ar": 0.0093, "O2": 0.2095,
                                  "P": np.linspace(1.0e4, 4.0e6, n), "T": np.linspace(65.0, 300.0, n)},
                                 index=pandas.RangeIndex(10 ** 6, 10 ** 6 + 3 * n, 3, name="point"))
        parts = dd.from_pandas(frame, npartitions=8)
        lazy = vdask.state_batch(parts[["N2", "Ar", "O2"]], parts["P"], parts["T"], check=False)
        self.assertEqual(lazy.npartitions, 8)
        got = self.client.compute(lazy).result(timeout=WAIT)
        expected = vorn32.state_batch(frame[["N2", "Ar", "O2"]].to_numpy(), frame["P"].to_numpy(),
                                      frame["T"].to_numpy(), check=False).to_dataframe()
        self.assertTrue(got.index.equals(frame.index))         # nothing lost, nothing twice
        self.assertTrue(np.array_equal(got.drop(columns=["status", "warnings"]).to_numpy(),
                                       expected.drop(columns=["status", "warnings"]).to_numpy(), equal_nan=True))
        self.assertEqual(list(got.columns), list(expected.columns))
        self.assertTrue((got["status"].to_numpy() == expected["status"].to_numpy()).all())
        self.assertTrue((got["warnings"].to_numpy() == expected["warnings"].to_numpy()).all())
        # The composition columns by name, whatever their order and the other columns.
        by_name = vdask.state_batch(parts[["P", "O2", "N2", "T", "Ar"]], parts["P"], parts["T"], check=False)
        again = self.client.compute(by_name).result(timeout=WAIT)
        self.assertTrue(np.array_equal(again.to_numpy(), got.to_numpy(), equal_nan=True))
        with self.assertRaises(ValueError):
            vdask.state_batch(parts[["P", "T"]], parts["P"], parts["T"])
        with self.assertRaises(ValueError):
            vdask.state_batch(parts["N2"], parts["P"], parts["T"])


@unittest.skipIf(missing, missing)
class Lazy(unittest.TestCase):
    def test_nothing_runs_until_compute_and_check_raises_then(self):
        h = da.from_array(np.array([3000.0, 1.0e6, 5000.0]), chunks=1)
        lazy = vdask.from_enthalpy_batch("air", 101325.0, h)   # check=True: raises on compute
        self.assertEqual(lazy.shape, (3,))
        with self.assertRaises(vorn32.VornError) as raised:
            lazy.compute(scheduler="synchronous")
        self.assertEqual(raised.exception.index, 1)
        self.assertEqual(raised.exception.batch.status.tolist(), [0, 2, 0])

    def test_plain_arguments_as_in_process(self):
        z = [vorn32.AIR, "N2", (0.5, 0.0, 0.5)]
        P = [1.0e5, 2.0e5, 3.0e5]
        got = vdask.bubble_batch(z, P).compute(scheduler="synchronous")
        expected = vorn32.bubble_batch(np.array([vorn32.composition(c) for c in z]), np.array(P))
        self.assertTrue(same_bits(got.records, expected.records))
        grid = vdask.state_batch(np.array(vorn32.AIR), np.array([[1.0e5], [2.0e5]]), np.array([70.0, 80.0, 300.0]))
        self.assertEqual(grid.shape, (2, 3))
        self.assertTrue(same_bits(grid.compute(scheduler="synchronous").records,
                                  vorn32.state_batch("air", np.array([[1.0e5], [2.0e5]]),
                                                     np.array([70.0, 80.0, 300.0])).records))

    def test_plain_arguments_are_split_into_blocks(self):
        # only plain arguments: blocks of at most PLAIN_BLOCK_POINTS points,
        # not one task for the whole batch; the results are the same bits
        P = np.linspace(1.0e5, 2.0e6, 300)
        T = np.linspace(70.0, 130.0, 300)
        grid_P, grid_T = np.array([[1.0e5], [2.0e5], [5.0e5]]), np.linspace(70.0, 300.0, 100)
        old = vdask.PLAIN_BLOCK_POINTS
        vdask.PLAIN_BLOCK_POINTS = 64
        try:
            line = vdask.state_batch("air", P, T)
            grid = vdask.state_batch("air", grid_P, grid_T)
        finally:
            vdask.PLAIN_BLOCK_POINTS = old
        self.assertEqual(line.chunks, ((64, 64, 64, 64, 44),))
        self.assertEqual(grid.chunks, ((1, 1, 1), (100,)))
        self.assertTrue(same_bits(line.compute(scheduler="threads").records, vorn32.state_batch("air", P, T).records))
        self.assertTrue(same_bits(grid.compute(scheduler="threads").records,
                                  vorn32.state_batch("air", grid_P, grid_T).records))
        # a dask argument keeps its own chunks
        mixed = vdask.state_batch("air", da.from_array(P, chunks=100), T)
        self.assertEqual(mixed.chunks, ((100, 100, 100),))

    def test_vapour_fraction_and_newton_batches_on_threads(self):
        # the newer batches on the threads of this process, DataFrame columns too
        q = da.from_array(np.array([0.0, 0.25, 0.5, 1.0, 1.5]), chunks=2)
        got = vdask.state_at_vapour_fraction_batch("air", q, P=101325.0, check=False).compute(scheduler="threads")
        expected = vorn32.state_at_vapour_fraction_batch("air", np.array([0.0, 0.25, 0.5, 1.0, 1.5]),
                                                         P=101325.0, check=False)
        self.assertEqual(got.routine, "pq")
        self.assertTrue(same_bits(got.records, expected.records))
        self.assertEqual(got.status.tolist(), [0, 0, 0, 0, 1])
        if pandas is None:
            return
        frame = pandas.DataFrame({"T": np.linspace(80.0, 90.0, 30), "q": np.linspace(0.0, 1.0, 30)})
        parts = dd.from_pandas(frame, npartitions=3)
        table = vdask.state_at_vapour_fraction_batch("air", parts["q"], T=parts["T"], check=False)
        got = table.compute(scheduler="threads")
        want = vorn32.state_at_vapour_fraction_batch("air", frame["q"].to_numpy(), T=frame["T"].to_numpy(),
                                                     check=False).to_dataframe()
        self.assertTrue(np.array_equal(got.to_numpy(), want.to_numpy(), equal_nan=True))
        newton = vdask.saturation_temperature_batch("air", da.from_array(np.array([1.0e5, 1.0e6]), chunks=1),
                                                    kind="dew", method="newton").compute(scheduler="threads")
        self.assertEqual(newton.routine, "tsat")
        self.assertTrue(same_bits(newton.records, vorn32.saturation_temperature_batch(
            "air", np.array([1.0e5, 1.0e6]), kind="dew", method="newton").records))

    def test_bad_arguments(self):
        cases = ((ValueError, lambda: vdask.state_batch(da.zeros((4, 2)), 1.0e5, 80.0)),
                 (ValueError, lambda: vdask.state_batch("air", da.zeros(3), da.zeros(4))),
                 (ValueError, lambda: vdask.saturation_temperature_batch("air", 1.0e5, kind="up")),
                 (ValueError, lambda: vdask.state_batch("air", 1.0e5, 80.0, threads=-1)),
                 (ValueError, lambda: vdask.state_batch("no such gas", 1.0e5, 80.0)),
                 (ValueError, lambda: vdask.from_enthalpy_batch("air", 1.0e5, 3000.0, method="fast")),
                 (ValueError, lambda: vdask.saturation_pressure_batch("air", 90.0, method="fast")),
                 (ValueError, lambda: vdask.state_at_vapour_fraction_batch("air", 0.5)),
                 (ValueError, lambda: vdask.state_at_vapour_fraction_batch("air", 0.5, P=1.0e5, T=80.0)))
        for k, (error, call) in enumerate(cases):
            with self.subTest(case=k):
                self.assertRaises(error, call)


if __name__ == "__main__":
    unittest.main()
