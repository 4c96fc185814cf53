"""Threads and batches give the results of a serial loop, bit for bit."""

import random
import threading
import unittest
from concurrent.futures import ThreadPoolExecutor

from support import AIR, same_record, vorn32

# A mix of every function over one- and two-phase states.
POINTS = (
    [(vorn32.state, ("air", 101325.0, T)) for T in (70.0, 75.0, 78.5, 80.0, 81.5, 90.0, 300.0)]
    + [(vorn32.state, ("air", 2000000.0, 119.0)), (vorn32.state, ("O2", 500000.0, 150.0))]
    + [(vorn32.from_enthalpy, ("air", 101325.0, h)) for h in (-300.0, 1000.0, 3000.0, 6500.0)]
    + [(vorn32.from_entropy, ("air", P, s)) for P, s in ((101325.0, -29.6), (3000000.0, -40.0))]
    + [(vorn32.saturation_temperature, ("air", P, k))
       for P in (101325.0, 1000000.0) for k in ("bubble", "dew")]
    + [(vorn32.saturation_pressure, (x, T, k)) for x, T in (("air", 100.0), ("O2", 120.0))
       for k in ("bubble", "dew")]
    + [(vorn32.bubble, ("air", P)) for P in (101325.0, 1000000.0)]
    + [(vorn32.dew, (y, P)) for y, P in (("air", 101325.0), ((0.5, 0.0, 0.5), 500000.0))]
)


def evaluate(point):
    function, args = point
    return function(*args).record


class Threads(unittest.TestCase):
    def test_threads_give_the_serial_results(self):
        serial = [evaluate(p) for p in POINTS]
        with ThreadPoolExecutor(max_workers=8) as pool:
            parallel = list(pool.map(evaluate, POINTS * 4))
        for i, record in enumerate(parallel):
            with self.subTest(point=POINTS[i % len(POINTS)]):
                self.assertTrue(same_record(record, serial[i % len(POINTS)]))

    def test_each_thread_in_its_own_order(self):
        # A result does not depend on what the thread computed before it.
        serial = {i: evaluate(p) for i, p in enumerate(POINTS)}
        results, errors = [], []

        def worker(seed):
            order = list(range(len(POINTS)))
            random.Random(seed).shuffle(order)
            try:
                results.extend((i, evaluate(POINTS[i])) for i in order)
            except Exception as error:  # reported below
                errors.append(error)

        threads = [threading.Thread(target=worker, args=(seed,)) for seed in range(6)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(errors, [])
        self.assertEqual(len(results), 6 * len(POINTS))
        for i, record in results:
            self.assertTrue(same_record(record, serial[i]), POINTS[i])


class Batches(unittest.TestCase):
    def test_each_batch_function_equals_its_single_function(self):
        temperatures = [70.0, 78.0, 80.0, 82.0, 90.0, 300.0]
        cases = (
            (vorn32.state_batch(AIR, 101325.0, temperatures),
             [vorn32.state(AIR, 101325.0, T) for T in temperatures]),
            (vorn32.from_enthalpy_batch("air", [101325.0, 2000000.0], [3000.0, 4000.0]),
             [vorn32.from_enthalpy("air", 101325.0, 3000.0),
              vorn32.from_enthalpy("air", 2000000.0, 4000.0)]),
            (vorn32.from_entropy_batch(["air", "air"], [101325.0, 3000000.0], [-29.6, -40.0]),
             [vorn32.from_entropy("air", 101325.0, -29.6),
              vorn32.from_entropy("air", 3000000.0, -40.0)]),
            (vorn32.saturation_temperature_batch(["air", "Ar"], 101325.0, kind="dew"),
             [vorn32.saturation_temperature(x, 101325.0, "dew") for x in ("air", "Ar")]),
            (vorn32.saturation_pressure_batch("air", [90.0, 100.0], kind="bubble"),
             [vorn32.saturation_pressure("air", T, "bubble") for T in (90.0, 100.0)]),
            (vorn32.bubble_batch([AIR, (0.5, 0.0, 0.5)], [101325.0, 500000.0]),
             [vorn32.bubble(AIR, 101325.0), vorn32.bubble((0.5, 0.0, 0.5), 500000.0)]),
            (vorn32.dew_batch("air", [101325.0, 1000000.0]),
             [vorn32.dew("air", P) for P in (101325.0, 1000000.0)]),
            # method "newton": the batches of vorn_ph, vorn_ps, vorn_tsat, vorn_psat
            (vorn32.from_enthalpy_batch("air", [101325.0, 2000000.0], [3000.0, 4000.0], method="newton"),
             [vorn32.from_enthalpy("air", 101325.0, 3000.0, method="newton"),
              vorn32.from_enthalpy("air", 2000000.0, 4000.0, method="newton")]),
            (vorn32.from_entropy_batch("air", [101325.0, 3000000.0], [-29.6, -40.0], method="newton"),
             [vorn32.from_entropy("air", 101325.0, -29.6, method="newton"),
              vorn32.from_entropy("air", 3000000.0, -40.0, method="newton")]),
            (vorn32.saturation_temperature_batch(["air", "Ar"], 101325.0, kind="dew", method="newton"),
             [vorn32.saturation_temperature(x, 101325.0, "dew", method="newton") for x in ("air", "Ar")]),
            (vorn32.saturation_pressure_batch("air", [90.0, 100.0], kind="bubble", method="newton"),
             [vorn32.saturation_pressure("air", T, "bubble", method="newton") for T in (90.0, 100.0)]),
        )
        for batch, singles in cases:
            with self.subTest(routine=batch.routine):
                self.assertEqual(len(batch), len(singles))
                self.assertEqual(batch.status, [0] * len(singles))
                self.assertEqual(batch.ok, [True] * len(singles))
                for got, want in zip(batch, singles):
                    self.assertEqual(got.routine, want.routine)
                    self.assertTrue(same_record(got.record, want.record))

    def test_a_batch_method_is_legacy_or_newton(self):
        self.assertEqual(vorn32.saturation_pressure_batch("air", [90.0], method="legacy").routine, "plvn")
        for call in (lambda: vorn32.from_enthalpy_batch("air", 101325.0, [3000.0], method="fast"),
                     lambda: vorn32.saturation_temperature_batch("air", [101325.0], method=None)):
            with self.assertRaises(ValueError):
                call()

    def test_thread_count_does_not_change_results(self):
        temperatures = [65.0 + 0.5 * i for i in range(80)]
        one = vorn32.state_batch("air", 101325.0, temperatures, threads=1)
        every = vorn32.state_batch("air", 101325.0, temperatures, threads=0)
        three = vorn32.state_batch("air", 101325.0, temperatures, threads=3)
        for a, b, c in zip(one.records, every.records, three.records):
            self.assertTrue(same_record(a, b) and same_record(a, c))

    def test_columns_mark_absent_values_as_nan(self):
        batch = vorn32.state_batch("air", 101325.0, [70.0, 80.0, 300.0])
        liquid_h = batch.column("liquid.enthalpy")
        vapour_h = batch.column("vapour.enthalpy")
        sigma = batch.column("surface_tension")
        states = list(batch)
        self.assertEqual(batch.column("T"), [70.0, 80.0, 300.0])
        self.assertEqual(liquid_h[:2], [states[0].liquid.enthalpy, states[1].liquid.enthalpy])
        self.assertNotEqual(liquid_h[2], liquid_h[2])
        self.assertNotEqual(vapour_h[0], vapour_h[0])
        self.assertEqual(vapour_h[1:], [states[1].vapour.enthalpy, states[2].vapour.enthalpy])
        self.assertEqual(sigma[1], states[1].surface_tension)
        self.assertTrue(sigma[0] != sigma[0] and sigma[2] != sigma[2])
        self.assertEqual(batch.column("vapour.composition.N2")[2], AIR[0])
        self.assertRaises(ValueError, batch.column, "colour")

    def test_failed_points_raise_or_are_reported(self):
        P = [101325.0, 101325.0, 101325.0]
        h = [3000.0, 1.0e6, -1.0e6]
        with self.assertRaises(vorn32.VornError) as caught:
            vorn32.from_enthalpy_batch("air", P, h)
        error = caught.exception
        self.assertEqual(error.index, 1)
        self.assertEqual(error.code, vorn32.Status.NOT_BRACKETED)
        self.assertIsNotNone(error.batch)
        self.assertTrue(same_record(error.batch[0].record,
                                    vorn32.from_enthalpy("air", 101325.0, 3000.0).record))

        batch = vorn32.from_enthalpy_batch("air", P, h, check=False)
        self.assertEqual(batch.status, [0, 2, 2])
        self.assertEqual(batch.ok, [True, False, False])
        states = batch.states()
        self.assertIsNotNone(states[0])
        self.assertEqual(states[1:], [None, None])
        self.assertTrue(all(v != v for v in batch.records[1]))  # never written
        with self.assertRaises(vorn32.VornError) as caught:
            batch[2]
        self.assertEqual(caught.exception.index, 2)

    def test_values_out_of_range_come_back_per_point(self):
        batch = vorn32.state_batch("air", [101325.0, -5.0], 80.0, check=False)
        self.assertEqual(batch.status, [0, vorn32.Status.INVALID_INPUT])

    def test_shapes_are_checked(self):
        cases = (
            lambda: vorn32.state_batch("air", [1e5, 2e5], [80.0, 90.0, 100.0]),
            lambda: vorn32.state_batch([AIR, (0.5, 0.5)], 1e5, 80.0),
            lambda: vorn32.state_batch("air", 1e5, ["80 bar"]),
            lambda: vorn32.bubble_batch("air", 1e5, threads=-1),
            lambda: vorn32.bubble_batch("air", 1e5, threads=1.5),
            lambda: vorn32.saturation_temperature_batch("air", 1e5, kind="boiling"),
        )
        for i, call in enumerate(cases):
            with self.subTest(case=i):
                self.assertRaises(ValueError, call)

    def test_empty_batch(self):
        batch = vorn32.state_batch("air", 101325.0, [])
        self.assertEqual(len(batch), 0)
        self.assertEqual(batch.records, [])


if __name__ == "__main__":
    unittest.main()
