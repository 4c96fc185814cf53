"""Arguments of every shape a caller may pass: numpy arrays of any dtype,
0-d arrays, strings where numbers belong, integers beyond a double, slices of
batches, and the memory a batch from plain lists takes."""

import array
import tracemalloc
import unittest
from unittest import mock

from support import AIR, same_record, vorn32

try:
    import numpy as np
except ImportError:  # the numpy cases are optional
    np = None

P, T = 101325.0, 80.0


def single_calls(value):
    """Calls that put `value` where a number belongs, one per argument kind."""
    return (
        ("state P", lambda: vorn32.state("air", value, T)),
        ("state T", lambda: vorn32.state("air", P, value)),
        ("from_enthalpy h", lambda: vorn32.from_enthalpy("air", P, value)),
        ("saturation_pressure T", lambda: vorn32.saturation_pressure("air", value)),
        ("bubble P", lambda: vorn32.bubble("air", value)),
        ("composition", lambda: vorn32.state((0.79, value, 0.21), P, T)),
    )


def batch_calls(value):
    """Batch calls that put `value` (a sequence or array) where numbers belong."""
    return (
        ("state_batch P", lambda: vorn32.state_batch("air", value, T)),
        ("state_batch T", lambda: vorn32.state_batch("air", P, value)),
        ("from_entropy_batch s", lambda: vorn32.from_entropy_batch("air", P, value)),
        ("saturation_temperature_batch P", lambda: vorn32.saturation_temperature_batch("air", value)),
        ("dew_batch P", lambda: vorn32.dew_batch("air", value)),
    )


class PlainPythonValues(unittest.TestCase):
    def test_values_that_are_not_real_numbers_are_type_errors(self):
        vorn32.temperature_window()
        for value in ("101325", b"80", True, 1e5 + 0j, None, object()):
            for description, call in single_calls(value):
                if isinstance(value, str) and description != "composition":
                    continue  # a quantity with its unit (test_units)
                with self.subTest(description, value=value), \
                        mock.patch.object(vorn32._calls, "_call", side_effect=AssertionError("library called")):
                    with self.assertRaises(TypeError) as caught:
                        call()
                    # The package raised ValueError for these before; that still catches them.
                    self.assertIsInstance(caught.exception, ValueError)
                    self.assertIsInstance(caught.exception, vorn32.InputTypeError)
            for description, call in batch_calls([1.0, value]):
                if isinstance(value, str):
                    continue
                with self.subTest(description, value=value):
                    self.assertRaises(vorn32.InputTypeError, call)

    def test_bytes_are_not_sequences_of_numbers(self):
        for value in (b"1e5", bytearray(b"1e5")):
            for description, call in batch_calls(value):
                with self.subTest(description, value=value):
                    self.assertRaises(vorn32.InputTypeError, call)
            self.assertRaises(vorn32.InputTypeError, vorn32.state, value, P, T)

    def test_a_string_for_a_batch_is_named_whole(self):
        with self.assertRaises(ValueError) as caught:
            vorn32.state_batch("air", "1e5 bra", 80)
        message = str(caught.exception)
        self.assertIn("'1e5 bra'", message)
        self.assertNotIn("'1'", message)

    def test_integers_beyond_a_double(self):
        for value in (10 ** 400, -10 ** 400, 10 ** 5000):
            for description, call in single_calls(value) + batch_calls([P, value]):
                with self.subTest(description, bits=value.bit_length()):
                    with self.assertRaises(ValueError) as caught:
                        call()
                    self.assertNotIsInstance(caught.exception, OverflowError)
                    self.assertIn("too large for a double", str(caught.exception))
                    self.assertLess(len(str(caught.exception)), 200)
        # Large integers that are doubles are numbers like any other.
        self.assertEqual(vorn32.state("air", 101325, 80).record, vorn32.state("air", P, T).record)

    def test_sequences_of_numbers_of_any_kind(self):
        temperatures = [70.0, 80.0, 90.0]
        expected = vorn32.state_batch("air", P, temperatures).records
        for description, value in (
                ("tuple", tuple(temperatures)),
                ("ints and floats", [70, 80.0, 90]),
                ("array('d')", array.array("d", temperatures)),
                ("array('i')", array.array("i", [70, 80, 90])),
                ("memoryview", memoryview(array.array("d", temperatures))),
                ("memoryview of ints", memoryview(array.array("i", [70, 80, 90]))),
                ("memoryview of floats", memoryview(array.array("f", temperatures))),
                ("strided memoryview", memoryview(array.array("d", [70.0, 0.0, 80.0, 0.0, 90.0]))[::2]),
                ("memoryview of bytes cast", memoryview(array.array("d", temperatures).tobytes()).cast("d")),
                ("generator", (t for t in temperatures))):
            with self.subTest(description):
                self.assertEqual(vorn32.state_batch("air", P, value).records, expected)
        one = vorn32.state_batch(memoryview(array.array("d", AIR)), P, temperatures)
        self.assertEqual(one.records, expected)

    def test_memoryviews_that_hold_no_numbers_are_type_errors(self):
        for description, view, message in (
                ("characters", memoryview(array.array("u", "abc")), "format"),
                ("a composition of two", memoryview(array.array("d", [0.5, 0.5])), "three")):
            with self.subTest(description):
                with self.assertRaises(vorn32.InputTypeError) as caught:
                    if message == "three":
                        vorn32.state_batch(view, P, T)
                    else:
                        vorn32.state_batch("air", view, T)
                self.assertIn(message, str(caught.exception))


class BatchesAsSequences(unittest.TestCase):
    def setUp(self):
        self.batch = vorn32.state_batch("air", P, [70.0, 80.0, 90.0, 300.0])

    def test_slices_are_batches_of_those_points(self):
        for s in (slice(1, 3), slice(None, None, -1), slice(0, 4, 2), slice(5, 9), slice(-2, None)):
            with self.subTest(slice=s):
                part = self.batch[s]
                self.assertIsInstance(part, vorn32.Batch)
                indexes = range(*s.indices(len(self.batch)))
                self.assertEqual(len(part), len(indexes))
                self.assertEqual(part.status, [self.batch.status[i] for i in indexes])
                for k, i in enumerate(indexes):
                    self.assertTrue(same_record(part.records[k], self.batch.records[i]))
                    self.assertEqual(part[k].T, self.batch[i].T)
                self.assertEqual(part.column("T"), [self.batch[i].T for i in indexes])

    def test_bad_indexes_say_what_an_index_is(self):
        for index in ("1", 1.0, None):
            with self.subTest(index=index):
                with self.assertRaises(TypeError) as caught:
                    self.batch[index]
                self.assertIn("integers or slices", str(caught.exception))
        with self.assertRaises(IndexError):
            self.batch[4]
        self.assertEqual(self.batch[-1].T, 300.0)

    def test_records_are_one_buffer_of_doubles(self):
        records = self.batch.records
        self.assertIsInstance(records, vorn32.Records)
        self.assertIsInstance(records.array, array.array)
        self.assertEqual(records.array.typecode, "d")
        self.assertEqual(len(records.array), 4 * vorn32.RECORD_FIELDS)
        self.assertEqual(len(records), 4)
        self.assertEqual(records[1], self.batch[1].record)
        self.assertEqual(list(records), [s.record for s in self.batch])
        self.assertEqual(records, [s.record for s in self.batch])

    def test_the_list_path_holds_no_object_per_value(self):
        # Peak memory of the Python allocations of a batch from lists, against
        # the 8 bytes per value that the numpy path needs for its records.
        n = 20000
        temperatures = [70.0 + (i % 300) for i in range(n)]
        tracemalloc.start()
        try:
            batch = vorn32.state_batch("air", P, temperatures, check=False)
            column = batch.column("enthalpy")
            _, peak = tracemalloc.get_traced_memory()
        finally:
            tracemalloc.stop()
        record_bytes = n * vorn32.RECORD_FIELDS * 8
        self.assertEqual(len(column), n)
        self.assertLess(peak, 1.5 * record_bytes, "peak %d bytes for %d bytes of records" % (peak, record_bytes))


@unittest.skipIf(np is None, "numpy is not installed")
class NumpyValues(unittest.TestCase):
    NOT_REAL = ("U", "S", "complex128", "bool", "datetime64[s]", "timedelta64[s]", "object")

    def array_of(self, dtype, values):
        if dtype in ("U", "S"):
            return np.array([str(v) for v in values], dtype=dtype)
        if dtype.startswith(("datetime", "timedelta")):
            return np.array([int(v) for v in values], dtype=dtype)
        return np.array(values, dtype=dtype)

    def test_arrays_of_a_dtype_that_is_not_real_are_type_errors(self):
        for dtype in self.NOT_REAL:
            values = self.array_of(dtype, [101325.0, 200000.0])
            for description, call in batch_calls(values):
                with self.subTest(description, dtype=dtype):
                    with self.assertRaises(vorn32.InputTypeError) as caught:
                        call()
                    self.assertIn("dtype", str(caught.exception))
            zero_d = self.array_of(dtype, [80.0])[0:1].reshape(())
            for description, call in single_calls(zero_d):
                with self.subTest(description, dtype=dtype, zero_d=True):
                    self.assertRaises(TypeError, call)
            compositions = self.array_of(dtype, [0.79, 0.0, 0.21])
            with self.subTest("composition", dtype=dtype):
                self.assertRaises(TypeError, vorn32.state, compositions, P, T)
                self.assertRaises(TypeError, vorn32.state_batch, compositions.reshape(1, 3), P, T)

    def test_zero_dimensional_arrays_are_numbers_everywhere(self):
        zero_d = (np.array(P), np.array(T), np.array(3000.0), np.array(90.0))
        cases = (
            (vorn32.state("air", zero_d[0], zero_d[1]), vorn32.state("air", P, T)),
            (vorn32.state("air", np.array(101325), np.array(80)), vorn32.state("air", P, T)),
            (vorn32.from_enthalpy("air", zero_d[0], zero_d[2]), vorn32.from_enthalpy("air", P, 3000.0)),
            (vorn32.saturation_pressure("air", zero_d[3], np.array("dew")),
             vorn32.saturation_pressure("air", 90.0, "dew")),
            (vorn32.bubble(np.array(AIR), zero_d[0]), vorn32.bubble(AIR, P)),
        )
        for i, (got, expected) in enumerate(cases):
            with self.subTest(case=i):
                self.assertTrue(same_record(got.record, expected.record))
        batch = vorn32.state_batch("air", zero_d[0], zero_d[1])
        self.assertTrue(same_record(tuple(batch.records[0]), vorn32.state("air", P, T).record))
        # A 0-d array in a list of numbers is a number too.
        listed = vorn32.state_batch("air", P, [zero_d[1], 90.0])
        self.assertEqual(listed.records[0], vorn32.state("air", P, T).record)

    def test_memoryviews_of_any_layout_and_byte_order(self):
        temperatures = np.array([[70.0, 80.0, 90.0], [100.0, 110.0, 120.0]])
        expected = vorn32.state_batch("air", P, temperatures).records
        for description, view in (
                ("big-endian", memoryview(temperatures.astype(">f8"))),
                ("little-endian", memoryview(temperatures.astype("<f8"))),
                ("Fortran order", memoryview(np.asfortranarray(temperatures))),
                ("strided", memoryview(np.ascontiguousarray(temperatures.T).T)),
                ("int16", memoryview(temperatures.astype(">i2")))):
            with self.subTest(description):
                batch = vorn32.state_batch("air", P, view)
                self.assertEqual(batch.shape, (2, 3))
                self.assertTrue(np.array_equal(batch.records, expected))
        flat = vorn32.state_batch("air", P, memoryview(temperatures.ravel().astype(">f8"))[::2])
        self.assertTrue(np.array_equal(flat.records, expected.reshape(-1, vorn32.RECORD_FIELDS)[::2]))
        complex_view = memoryview(np.array([80.0 + 1j, 90.0]))
        with self.assertRaises(vorn32.InputTypeError):
            vorn32.state_batch("air", P, complex_view)

    def test_masked_points_are_refused_not_computed(self):
        temperatures = np.ma.masked_array([70.0, 80.0, 1.0e9], mask=[False, False, True])
        for description, call in batch_calls(temperatures):
            with self.subTest(description):
                with self.assertRaises(vorn32.InputTypeError) as caught:
                    call()
                self.assertIn("1 masked point", str(caught.exception))
        with self.assertRaises(vorn32.InputTypeError):
            vorn32.state_batch(np.ma.masked_array([AIR, AIR], mask=[[0, 0, 0], [0, 1, 0]]), P, T)
        # Nothing masked: the values as they are.
        unmasked = np.ma.masked_array([70.0, 80.0, 90.0])
        self.assertTrue(np.array_equal(vorn32.state_batch("air", P, unmasked).records,
                                       vorn32.state_batch("air", P, np.array([70.0, 80.0, 90.0])).records))
        filled = vorn32.state_batch("air", P, temperatures.compressed())
        self.assertEqual(filled.shape, (2,))

    def test_numpy_and_list_paths_agree(self):
        temperatures = [70.0, 80.0, 90.0, 300.0]
        lists = vorn32.state_batch([AIR, (0.5, 0.0, 0.5), "O2", np.array(AIR)], P, temperatures)
        arrays = vorn32.state_batch(np.array([AIR, (0.5, 0.0, 0.5), (0.0, 0.0, 1.0), AIR]), P,
                                    np.array(temperatures))
        for a, b in zip(lists.records, arrays.records):
            self.assertTrue(same_record(a, tuple(b)))
        sliced = arrays[1:3]
        self.assertEqual(sliced.records.shape, (2, vorn32.RECORD_FIELDS))
        self.assertEqual(sliced[0].T, 80.0)
        self.assertEqual(arrays[np.int64(3)].T, 300.0)


if __name__ == "__main__":
    unittest.main()
