"""The numpy path of the batch functions (skipped when numpy is missing)."""

import unittest

from support import AIR, same_record, vorn32

try:
    import numpy as np
except ImportError:  # the path is optional
    np = None


@unittest.skipIf(np is None, "numpy is not installed")
class NumpyBatches(unittest.TestCase):
    def test_arrays_in_arrays_out(self):
        T = np.linspace(70.0, 100.0, 31)
        batch = vorn32.state_batch("air", 101325.0, T)
        self.assertIsInstance(batch.records, np.ndarray)
        self.assertEqual(batch.records.shape, (31, vorn32.RECORD_FIELDS))
        self.assertEqual(batch.records.dtype, np.float64)
        self.assertEqual(batch.status.dtype, np.int32)
        self.assertTrue(batch.ok.all())
        lists = vorn32.state_batch("air", 101325.0, [float(t) for t in T])
        for row, record in zip(batch.records, lists.records):
            self.assertTrue(same_record(tuple(row), record))

    def test_composition_rows_and_broadcasting(self):
        z = np.array([AIR, (1.0, 0.0, 0.0), (0.0, 0.0, 1.0)])
        P = np.array([101325.0, 101325.0, 500000.0])
        batch = vorn32.bubble_batch(z, P)
        for i in range(3):
            single = vorn32.bubble(tuple(z[i]), float(P[i]))
            self.assertTrue(same_record(tuple(batch.records[i]), single.record))
        # One composition row as an array of shape (3,), for every point.
        one = vorn32.dew_batch(np.array(AIR), np.array([101325.0, 200000.0]))
        self.assertTrue(same_record(tuple(one.records[1]), vorn32.dew(AIR, 200000.0).record))

    def test_every_function_takes_arrays(self):
        P = np.array([101325.0, 1000000.0])
        cases = (
            (vorn32.from_enthalpy_batch("air", P, np.array([3000.0, 5000.0])),
             [vorn32.from_enthalpy("air", p, h) for p, h in zip(P, (3000.0, 5000.0))]),
            (vorn32.from_entropy_batch("air", P, np.array([-29.6, 0.0])),
             [vorn32.from_entropy("air", p, s) for p, s in zip(P, (-29.6, 0.0))]),
            (vorn32.saturation_temperature_batch("air", P, kind="bubble"),
             [vorn32.saturation_temperature("air", p, "bubble") for p in P]),
            (vorn32.saturation_pressure_batch("air", np.array([90.0, 100.0]), kind="dew"),
             [vorn32.saturation_pressure("air", T, "dew") for T in (90.0, 100.0)]),
        )
        for batch, singles in cases:
            with self.subTest(routine=batch.routine):
                self.assertIsInstance(batch.records, np.ndarray)
                for row, single in zip(batch.records, singles):
                    self.assertTrue(same_record(tuple(row), single.record))

    def test_columns_are_arrays_with_nan_for_absent_phases(self):
        batch = vorn32.state_batch("air", 101325.0, np.array([70.0, 80.0, 300.0]))
        liquid = batch.column("liquid.viscosity_cs")
        self.assertIsInstance(liquid, np.ndarray)
        self.assertTrue(np.isnan(liquid[2]) and not np.isnan(liquid[:2]).any())
        self.assertEqual(liquid[0], batch[0].liquid.viscosity_cs)
        self.assertTrue(np.array_equal(batch.column("T"), [70.0, 80.0, 300.0]))

    def test_failed_points_in_arrays(self):
        batch = vorn32.from_enthalpy_batch("air", 101325.0, np.array([3000.0, 1.0e6]), check=False)
        self.assertEqual(batch.status.tolist(), [0, vorn32.Status.NOT_BRACKETED])
        self.assertEqual(batch.ok.tolist(), [True, False])
        self.assertTrue(np.isnan(batch.records[1]).all())
        self.assertTrue(np.isnan(batch.column("enthalpy")[1]))

    def test_bad_shapes(self):
        cases = (lambda: vorn32.state_batch(np.zeros((2, 4)), 101325.0, 80.0),
                 lambda: vorn32.state_batch("air", np.zeros((2, 2)), np.zeros(3)),
                 lambda: vorn32.state_batch("air", np.zeros(2), np.zeros(3)))
        for i, call in enumerate(cases):
            with self.subTest(case=i):
                self.assertRaises(ValueError, call)

    def test_numpy_scalars_in_single_calls(self):
        a = vorn32.state(np.array(AIR), np.float64(101325.0), np.float64(80.0))
        b = vorn32.state(AIR, 101325.0, 80.0)
        self.assertTrue(same_record(a.record, b.record))


if __name__ == "__main__":
    unittest.main()
