"""Invalid arguments raise ValueError before the library is called; failures
of the library raise VornError with the code the C routine reports."""

import ctypes
import unittest
from unittest import mock

from support import AIR, clib, header_enum, same_record, vorn32

INF = float("inf")
NAN = float("nan")

# (description, call) that Python must reject.
INVALID = (
    ("unknown name", lambda: vorn32.state("water", 101325.0, 80.0)),
    ("two fractions", lambda: vorn32.state((0.5, 0.5), 101325.0, 80.0)),
    ("four fractions", lambda: vorn32.bubble((0.5, 0.5, 0.0, 0.0), 101325.0)),
    ("negative fraction", lambda: vorn32.dew((0.5, -0.1, 0.6), 101325.0)),
    ("fractions all zero", lambda: vorn32.from_enthalpy((0.0, 0.0, 0.0), 101325.0, 0.0)),
    ("NaN fraction", lambda: vorn32.from_entropy((NAN, 0.0, 1.0), 101325.0, 0.0)),
    ("string fractions", lambda: vorn32.state(("0.7", "0.1", "0.2"), 101325.0, 80.0)),
    ("not a composition", lambda: vorn32.state(0.5, 101325.0, 80.0)),
    ("zero pressure", lambda: vorn32.state("air", 0.0, 80.0)),
    ("negative pressure", lambda: vorn32.bubble("air", -5.0)),
    ("NaN pressure", lambda: vorn32.saturation_temperature("air", NAN)),
    ("infinite pressure", lambda: vorn32.dew("air", INF)),
    ("pressure with an unknown unit", lambda: vorn32.state("air", "5 bra", 80.0)),
    ("pressure in an ambiguous unit", lambda: vorn32.state("air", "3mpa", 80.0)),
    ("temperature with a pressure unit", lambda: vorn32.state("air", 101325.0, "80 bar")),
    ("enthalpy in an entropy unit", lambda: vorn32.from_enthalpy("air", 101325.0, "5 kJ/(kg K)")),
    ("pressure as bool", lambda: vorn32.state("air", True, 80.0)),
    ("NaN enthalpy", lambda: vorn32.from_enthalpy("air", 101325.0, NAN)),
    ("infinite entropy", lambda: vorn32.from_entropy("air", 101325.0, -INF)),
    ("T at the low end", lambda: vorn32.state("air", 101325.0, vorn32.temperature_window()[0])),
    ("T at the high end", lambda: vorn32.saturation_pressure("air", vorn32.temperature_window()[1])),
    ("T below the window", lambda: vorn32.state("air", 101325.0, 20.0)),
    ("unknown kind", lambda: vorn32.saturation_temperature("air", 101325.0, "boiling")),
    ("kind as a number", lambda: vorn32.saturation_pressure("air", 100.0, 1.0)),
)


class InvalidArguments(unittest.TestCase):
    def test_value_error_before_the_library_is_called(self):
        vorn32.temperature_window()  # loaded once; the calls below must not reach a routine
        with mock.patch.object(vorn32._calls, "_call", side_effect=AssertionError("library called")):
            for description, call in INVALID:
                with self.subTest(description):
                    self.assertRaises(ValueError, call)

    def test_the_library_would_reject_them_too(self):
        # A negative pressure reaches the C routine only through the raw
        # interface, where it is status 1: Python's check agrees.
        status, _, _ = clib().call("htvn", AIR, -5.0, 80.0)
        self.assertEqual(status, vorn32.Status.INVALID_INPUT)

    def test_the_temperature_window_is_the_librarys(self):
        dll = clib().dll
        dll.vorn_temperature_low.restype = dll.vorn_temperature_high.restype = ctypes.c_double
        low, high = vorn32.temperature_window()
        self.assertEqual((low, high), (dll.vorn_temperature_low(), dll.vorn_temperature_high()))
        # 42.2837 K < T < 382.355 K, where every pure-fluid function is positive.
        self.assertAlmostEqual(low, 42.2837, delta=1e-4)
        self.assertAlmostEqual(high, 382.355, delta=1e-3)

    def test_the_triple_points_are_the_librarys(self):
        dll = clib().dll
        dll.vorn_triple_point.restype = ctypes.c_double
        dll.vorn_triple_point.argtypes = [ctypes.c_int32]
        self.assertEqual(vorn32.triple_points(), tuple(dll.vorn_triple_point(i) for i in range(3)))
        self.assertEqual(vorn32.triple_points(), (63.15, 83.81, 54.36))
        # argon just below its triple point carries the warning, just above it does not
        below = vorn32.state("Ar", 1e7, 83.80)
        above = vorn32.state("Ar", 1e7, 83.82)
        self.assertIn("below_triple_point", below.warnings)
        self.assertNotIn("below_triple_point", above.warnings)


class LibraryFailures(unittest.TestCase):
    # (call, routine, C arguments, expected code or None when only "nonzero,
    # as the C routine says" is asserted)
    CASES = (
        (lambda: vorn32.from_enthalpy("air", 101325.0, 1.0e6), "thvn", (AIR, 101325.0, 1.0e6),
         vorn32.Status.NOT_BRACKETED),
        (lambda: vorn32.from_entropy("air", 101325.0, 1.0e4), "tsvn", (AIR, 101325.0, 1.0e4),
         vorn32.Status.NOT_BRACKETED),
        # Nitrogen boils near 48 K at 1 kPa, below the bubble search's 64.15 K.
        (lambda: vorn32.bubble("N2", 1000.0), "bubble", ((1.0, 0.0, 0.0), 1000.0),
         vorn32.Status.SAT_NOT_CONVERGED),
        (lambda: vorn32.dew("N2", 1000.0), "dew", ((1.0, 0.0, 0.0), 1000.0),
         vorn32.Status.SAT_NOT_CONVERGED),
    )

    def test_failure_raises_with_the_code_of_the_c_routine(self):
        for call, routine, args, expected in self.CASES:
            with self.subTest(routine=routine, args=args):
                status, record, _ = clib().call(routine, *args)
                with self.assertRaises(vorn32.VornError) as caught:
                    call()
                error = caught.exception
                self.assertEqual(error.code, status)
                self.assertEqual(error.code, expected)
                self.assertIs(error.status, vorn32.Status(expected))
                self.assertEqual(error.routine, routine)
                self.assertEqual(error.message, clib().message(status))
                self.assertIn(str(int(expected)), str(error))
                self.assertIn("VORN_" + vorn32.Status(expected).name, str(error))
                written = any(v == v for v in record)
                if written:
                    # bubble/dew write their record even when they fail.
                    self.assertIsNotNone(error.state)
                    self.assertEqual(error.state.status, status)
                    self.assertTrue(same_record(error.state.record, record))
                else:
                    self.assertIsNone(error.state)

    def test_bubble_and_dew_failures_carry_the_record(self):
        with self.assertRaises(vorn32.VornError) as caught:
            vorn32.bubble("N2", 1000.0)
        self.assertIsNotNone(caught.exception.state)
        self.assertEqual(caught.exception.state.P, 1000.0)

    def test_status_codes_are_the_headers(self):
        codes = {name[len("VORN_"):]: value for name, value in header_enum("VORN_").items()
                 if not name.startswith(("VORN_FIELD_", "VORN_RECORD_", "VORN_WARNING_",
                                         "VORN_KIND_", "VORN_API", "VORN_DERIVED_",
                                         "VORN_MODEL_LEGACY", "VORN_MODEL_REFERENCE",
                                         "VORN_CALL"))}
        self.assertEqual({s.name: int(s) for s in vorn32.Status}, codes)
        for status in vorn32.Status:
            self.assertEqual(vorn32.status_message(status), clib().message(int(status)))
            self.assertNotEqual(vorn32.status_message(status), "unknown status")
        self.assertEqual(vorn32.status_message(12345), "unknown status")

    def test_status_codes_are_the_librarys_table(self):
        lib = vorn32._library.library()
        for status in vorn32.Status:
            name, message = ctypes.c_char_p(), ctypes.c_char_p()
            self.assertEqual(lib.vorn_status_info(int(status), ctypes.byref(name),
                                                  ctypes.byref(message)), 0)
            self.assertEqual(name.value.decode(), "VORN_" + status.name)
            self.assertEqual(message.value.decode(), vorn32.status_message(status))
        known = {int(s) for s in vorn32.Status}
        for code in range(-2, 100):
            self.assertEqual(lib.vorn_status_info(code, None, None), 0 if code in known else 1)


if __name__ == "__main__":
    unittest.main()
