"""Batches of any shape (numpy broadcasting), named fields as arrays, the
mass basis, per-point warnings and DataFrames (skipped without numpy or
pandas; under CI=true a skip fails, see run_tests.py)."""

import unittest
import unittest.mock

from support import AIR, clib, same_record, vorn32

try:
    import numpy as np
except ImportError:  # the array path is optional
    np = None
try:
    import pandas
except ImportError:
    pandas = None


def same_records(a, b):
    """Bit-for-bit equality of two record arrays, NaN equal to NaN."""
    return a.shape == b.shape and bool(np.all((a == b) | (np.isnan(a) & np.isnan(b))))


@unittest.skipIf(np is None, "numpy is not installed")
class Broadcasting(unittest.TestCase):
    def test_meshgrid_of_a_million_points_in_one_call(self):
        # A 1000 x 1000 (T, P) grid for air through one call: the shape of the
        # grid comes back, and every point is the point of a flat batch.
        T, P = np.meshgrid(np.linspace(64.0, 300.0, 1000), np.linspace(2.0e4, 5.0e6, 1000))
        grid = vorn32.state_batch("air", P, T, check=False)
        self.assertEqual(grid.shape, (1000, 1000))
        self.assertEqual(grid.records.shape, (1000, 1000, vorn32.RECORD_FIELDS))
        self.assertEqual(grid.status.shape, (1000, 1000))
        self.assertEqual(grid.T.shape, (1000, 1000))
        ok = grid.ok
        self.assertGreater(ok.sum(), 999000)
        self.assertTrue(np.array_equal(grid.T[ok], T[ok]))
        self.assertTrue(np.allclose(grid.P[ok], P[ok], rtol=1e-14, atol=0.0))  # the record's P, as computed
        self.assertTrue(np.isnan(grid.T[~ok]).all())
        rows = np.array([0, 1, 499, 998, 999])
        flat = vorn32.state_batch("air", P[rows].ravel(), T[rows].ravel(), check=False)
        self.assertTrue(same_records(grid.records[rows].reshape(-1, vorn32.RECORD_FIELDS), flat.records))
        self.assertTrue(np.array_equal(grid.status[rows].ravel(), flat.status))

    def test_shapes_broadcast_as_numpy_does(self):
        T = np.array([70.0, 80.0, 90.0, 300.0])[:, None]          # (4, 1)
        P = np.array([1.0e5, 5.0e5])                             # (2,)
        z = np.array([AIR, (0.79, 0.0, 0.21), (1.0, 0.0, 0.0)])[:, None, None, :]  # (3, 1, 1, 3)
        cases = (
            ((AIR, P, T), (4, 2)),
            ((z, P, T), (3, 4, 2)),
            ((z, 1.0e5, 80.0), (3, 1, 1)),
            ((np.array(AIR), np.float64(1.0e5), [70.0, 80.0]), (2,)),
            ((np.array(AIR), np.array(1.0e5), np.array(80.0)), (1,)),  # a batch is never 0-d
        )
        for (zz, PP, TT), shape in cases:
            with self.subTest(shape=shape):
                batch = vorn32.state_batch(zz, PP, TT, check=False)
                self.assertEqual(batch.shape, shape)
                zb = np.broadcast_to(np.asarray(zz, dtype=float), shape + (3,))
                Pb = np.broadcast_to(np.asarray(PP, dtype=float), shape)
                Tb = np.broadcast_to(np.asarray(TT, dtype=float), shape)
                for index in np.ndindex(*shape):
                    single = vorn32.state(tuple(zb[index]), float(Pb[index]), float(Tb[index]))
                    self.assertTrue(same_record(tuple(batch.records[index]), single.record), index)
                    self.assertTrue(same_record(batch[index].record, single.record), index)

    def test_every_batch_function_broadcasts(self):
        P = np.array([[1.0e5], [3.0e5]])                         # (2, 1)
        x = np.array([AIR, (0.5, 0.0, 0.5), (0.2, 0.0, 0.8)])   # (3, 3): three points
        calls = (
            (vorn32.from_enthalpy_batch, ("air", P, np.array([3000.0, 5000.0, 8000.0])), vorn32.from_enthalpy),
            (vorn32.from_entropy_batch, ("air", P, np.array([0.0, 10.0, 20.0])), vorn32.from_entropy),
            (vorn32.saturation_temperature_batch, (x, P), vorn32.saturation_temperature),
            (vorn32.saturation_pressure_batch, (x, np.array([[85.0], [95.0]])), vorn32.saturation_pressure),
            (vorn32.bubble_batch, (x, P), vorn32.bubble),
            (vorn32.dew_batch, (x, P), vorn32.dew),
        )
        for batch_function, args, single_function in calls:
            with self.subTest(function=batch_function.__name__):
                batch = batch_function(*args, check=False)
                self.assertEqual(batch.shape, (2, 3))
                for i, j in np.ndindex(2, 3):
                    z = args[0] if isinstance(args[0], str) else tuple(args[0][j])
                    point = [np.broadcast_to(a, (2, 3))[i, j] for a in args[1:]]
                    try:
                        expected = single_function(z, *[float(v) for v in point]).record
                    except vorn32.VornError as e:
                        self.assertEqual(int(batch.status[i, j]), e.code)
                        continue
                    self.assertTrue(same_record(tuple(batch.records[i, j]), expected))

    def test_a_broadcast_beyond_memory_is_refused_before_anything_is_made(self):
        # 8000 x 8000 points: 41 GB of records, refused by their size before
        # any input is broadcast or any record made.
        import resource
        peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
        P = np.linspace(2.0e4, 5.0e6, 8000).reshape(8000, 1)
        T = np.linspace(64.0, 300.0, 8000).reshape(1, 8000)
        for call in (lambda: vorn32.state_batch("air", P, T),
                     lambda: vorn32.state_batch(np.full((8000, 1, 3), AIR), 101325.0, T),
                     lambda: vorn32.from_enthalpy_batch("air", P, T)):
            with self.assertRaises(ValueError) as caught:
                call()
            self.assertIn("64000000 points (shape (8000, 8000))", str(caught.exception))
            self.assertIn("GiB", str(caught.exception))
        grown_kb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - peak
        self.assertLess(grown_kb, 64 * 1024)

    def test_records_do_not_depend_on_the_chunks_of_a_call(self):
        # Inputs broadcast or shared by every point are made a chunk at a
        # time: chunks of 7 points give the records of one call, on both paths.
        from vorn32 import _batch
        z = np.array([AIR, (0.5, 0.01, 0.49)]).reshape(2, 1, 3)
        P = np.array([1.0e5, 3.0e5, 1.0e6, 2.0e6, 4.0e6]).reshape(1, 5)
        T = np.array([70.0, 90.0, 120.0]).reshape(3, 1, 1)
        temperatures = [60.0 + 7.0 * k for k in range(30)]
        whole = (vorn32.state_batch(z, P, T, check=False), vorn32.state_batch("air", P, T, check=False),
                 vorn32.state_batch("air", 2.0e5, temperatures, check=False))
        with unittest.mock.patch.object(_batch, "_CHUNK_POINTS", 7):
            chunked = (vorn32.state_batch(z, P, T, check=False), vorn32.state_batch("air", P, T, check=False),
                       vorn32.state_batch("air", 2.0e5, temperatures, check=False))
        self.assertEqual(whole[0].shape, (3, 2, 5))
        for a, b in zip(whole[:2], chunked[:2]):
            self.assertTrue(same_records(a.records, b.records))
            self.assertTrue(np.array_equal(a.status, b.status))
        self.assertEqual(whole[2].records, chunked[2].records)
        self.assertEqual(whole[2].status, chunked[2].status)
        single = vorn32.state((0.5, 0.01, 0.49), 2.0e6, 120.0, raw=True)
        self.assertTrue(same_record(tuple(chunked[0].records[2, 1, 3]), single.record))

    def test_shapes_that_do_not_broadcast(self):
        cases = (
            ("air", np.zeros((2, 3)), np.zeros((4,))),
            (np.tile(AIR, (5, 1)), np.zeros((2, 3)), 80.0),
            (np.zeros((2, 2, 4)), 1.0e5, 80.0),      # the trailing axis must be 3
        )
        for k, (z, P, T) in enumerate(cases):
            with self.subTest(case=k):
                with self.assertRaises(ValueError) as raised:
                    vorn32.state_batch(z, P, T)
                self.assertIn("shape", str(raised.exception))

    def test_failed_points_keep_their_place(self):
        h = np.array([[3000.0, 1.0e6], [1.0e6, 5000.0]])
        batch = vorn32.from_enthalpy_batch("air", 101325.0, h, check=False)
        self.assertEqual(batch.ok.tolist(), [[True, False], [False, True]])
        self.assertTrue(np.isnan(batch.enthalpy[0, 1]) and np.isnan(batch.records[1, 0]).all())
        with self.assertRaises(vorn32.VornError) as raised:
            batch[0, 1]
        self.assertEqual(raised.exception.index, (0, 1))
        self.assertEqual(raised.exception.code, vorn32.Status.NOT_BRACKETED)
        with self.assertRaises(vorn32.VornError) as raised:
            vorn32.from_enthalpy_batch("air", 101325.0, h)
        self.assertEqual(raised.exception.index, (0, 1))
        self.assertEqual(raised.exception.batch.shape, (2, 2))
        row = batch[1]
        self.assertEqual(row.shape, (2,))
        self.assertEqual(row[1].enthalpy, batch[1, 1].enthalpy)
        self.assertEqual(len(batch.states()), 4)
        self.assertIsNone(batch.states()[1])


@unittest.skipIf(np is None, "numpy is not installed")
class NamedFields(unittest.TestCase):
    def setUp(self):
        T = np.array([[70.0, 80.0], [90.0, 300.0]])
        self.batch = vorn32.state_batch("air", 101325.0, T)
        self.states = [[vorn32.state("air", 101325.0, t) for t in row] for row in T]

    def test_fields_are_arrays_of_the_batch_shape(self):
        b = self.batch
        for name, value in (("T", lambda s: s.T), ("enthalpy", lambda s: s.enthalpy),
                            ("liquid_fraction", lambda s: s.liquid_fraction)):
            with self.subTest(field=name):
                values = getattr(b, name)
                self.assertEqual(values.shape, (2, 2))
                self.assertEqual(values.tolist(), [[value(s) for s in row] for row in self.states])
        # An absent phase is NaN; the vapour at 300 K is there.
        self.assertTrue(np.isnan(b.liquid.cp[1, 1]))
        self.assertEqual(b.vapour.cp[1, 1], self.states[1][1].vapour.cp)
        self.assertEqual(b.vapour.composition.shape, (2, 2, 3))
        self.assertEqual(tuple(b.vapour.composition[1, 1]), self.states[1][1].vapour.composition)
        self.assertIn("cp", dir(b.liquid))
        with self.assertRaises(AttributeError):
            b.no_such_field
        with self.assertRaises(AttributeError):
            b.liquid.no_such_field
        self.assertEqual(set(b.fields()), set(vorn32._api.columns()))

    def test_mass_basis_divides_by_the_molar_mass_of_each_phase(self):
        b = self.batch
        cases = (("enthalpy", "molar_mass", "J/kg"), ("entropy", "molar_mass", "J/(kg K)"),
                 ("liquid.enthalpy", "liquid.molar_mass", "J/kg"), ("vapour.cp", "vapour.molar_mass", "J/(kg K)"),
                 ("vapour.cv", "vapour.molar_mass", "J/(kg K)"))
        for name, mass, unit in cases:
            with self.subTest(field=name):
                per_kg = b.column(name, basis="mass")
                expected = b.column(name) / b.column(mass)
                self.assertTrue(np.array_equal(per_kg, expected, equal_nan=True))
                self.assertEqual(vorn32._api.column_unit(name, "mass"), unit)
        # Values that are not per mole stay as they are.
        for name in ("T", "mass_density", "liquid.viscosity_cs", "liquid.composition.O2"):
            self.assertTrue(np.array_equal(b.column(name, "mass"), b.column(name), equal_nan=True))
        self.assertRaises(ValueError, b.column, "enthalpy", "per kg")

    def test_plain_sequences_give_lists(self):
        b = vorn32.state_batch("air", 101325.0, [70.0, 300.0])
        self.assertEqual(b.shape, (2,))
        self.assertEqual(b.T, [70.0, 300.0])
        per_kg = b.column("enthalpy", "mass")
        self.assertEqual(per_kg, [s.enthalpy / s.molar_mass for s in b])
        self.assertEqual(b.liquid.composition[0], b[0].liquid.composition)


@unittest.skipIf(np is None, "numpy is not installed")
class Warnings(unittest.TestCase):
    def test_per_point_warnings_are_the_library_check(self):
        # Air below the freezing line (55 K, 43 K): an impossible cp, below the
        # triple point; 80 K at 1 atm: none.
        T = np.array([[55.0, 43.0], [80.0, 90.0]])
        P = np.array([[2.0e5, 101325.0], [101325.0, 101325.0]])
        batch = vorn32.state_batch("air", P, T, check=False)
        self.assertEqual(batch.warnings.shape, (2, 2))
        self.assertEqual(batch.warnings.dtype, np.uint32)
        check = clib().dll.vorn_record_warnings
        check.restype = __import__("ctypes").c_uint32
        for index in np.ndindex(2, 2):
            row = np.ascontiguousarray(batch.records[index])
            self.assertEqual(int(batch.warnings[index]), check(row.ctypes.data_as(
                __import__("ctypes").POINTER(__import__("ctypes").c_double))), index)
        self.assertIn("impossible_heat_capacity", vorn32.warning_names(batch.warnings[0, 0]))
        self.assertEqual(vorn32.warning_names(batch.warnings[1, 0]), ())
        lists = vorn32.state_batch("air", P.ravel().tolist(), T.ravel().tolist(), check=False)
        self.assertEqual(lists.warnings, batch.warnings.ravel().tolist())


@unittest.skipIf(np is None or pandas is None, "numpy or pandas is not installed")
class DataFrames(unittest.TestCase):
    def test_units_in_the_column_names(self):
        T, P = np.meshgrid([70.0, 80.0, 300.0], [1.0e5, 2.0e5])
        batch = vorn32.state_batch("air", P, T)
        frame = batch.to_dataframe()
        self.assertEqual(len(frame), 6)
        for column in ("T [K]", "P [Pa]", "enthalpy [J/mol]", "liquid.cp [J/(mol K)]",
                       "vapour.viscosity_cs [Pa s]", "liquid.composition.O2 [mol/mol]",
                       "status", "warnings"):
            self.assertIn(column, frame.columns)
        self.assertEqual(frame["T [K]"].tolist(), T.ravel().tolist())
        self.assertTrue(np.array_equal(frame["liquid.enthalpy [J/mol]"].to_numpy(),
                                       batch.liquid.enthalpy.ravel(), equal_nan=True))
        mass = batch.to_dataframe(basis="mass")
        self.assertIn("enthalpy [J/kg]", mass.columns)
        self.assertNotIn("enthalpy [J/mol]", mass.columns)
        self.assertTrue(np.array_equal(mass["enthalpy [J/kg]"].to_numpy(),
                                       (batch.enthalpy / batch.molar_mass).ravel()))
        self.assertEqual(frame["status"].tolist(), [0] * 6)


if __name__ == "__main__":
    unittest.main()
