"""Physical-validity and accuracy warnings: State.warnings names what the
library's vorn_record_warnings (vorn_bubble_dew_warnings for BUBBLE and DEW)
finds in a record, the single-state calls issue a VornWarning through the
warnings module, batches carry the bits per point; each phase names its
recommended transport values."""

import ctypes
import unittest
import warnings

from support import AIR, clib, vorn32


def library_names(record, routine):
    """The warnings of a record by the C library directly."""
    dll = clib().dll
    function = dll.vorn_bubble_dew_warnings if routine in ("bubble", "dew") else dll.vorn_record_warnings
    function.restype = ctypes.c_uint32
    dll.vorn_warning_name.restype = ctypes.c_char_p
    dll.vorn_warning_name.argtypes = [ctypes.c_uint32]
    bits = function((ctypes.c_double * 80)(*record))
    return tuple(dll.vorn_warning_name(1 << k).decode() for k in range(32) if bits & (1 << k))


class StateWarnings(unittest.TestCase):
    CASES = (
        # (call, expected names)
        (lambda: vorn32.state(AIR, 2e5, 55.0), ("impossible_heat_capacity", "liquid_cp_inaccurate")),
        (lambda: vorn32.state(AIR, 101325.0, 43.0),
         ("impossible_heat_capacity", "below_triple_point", "liquid_cp_inaccurate")),
        (lambda: vorn32.saturation_temperature("Ar", 101325.0, "dew", method="legacy"),
         ("composition_out_of_range", "incipient_not_normalised", "liquid_cp_inaccurate")),
        (lambda: vorn32.bubble(AIR, 6e6), ("near_critical", "kvalue_high_pressure")),
        (lambda: vorn32.state(AIR, 101325.0, 80.0), ()),
        (lambda: vorn32.saturation_pressure(AIR, 80.0, "bubble"), ()),
        # the accuracy bits, each where it is set and where not
        (lambda: vorn32.state("O2", 1e6, 80.0), ("liquid_cp_inaccurate",)),  # cp +35 %
        (lambda: vorn32.state("O2", 1e6, 90.0), ()),  # +8 %
        (lambda: vorn32.saturation_temperature(AIR, 1e5, "bubble"), ("liquid_cp_inaccurate",)),  # -11 %
        (lambda: vorn32.bubble(AIR, 3e6), ("kvalue_high_pressure",)),
        (lambda: vorn32.dew(AIR, 1.8e6), ()),
        (lambda: vorn32.saturation_temperature(AIR, 3e6, "bubble"), ()),
    )

    def test_names_are_the_librarys_and_each_is_issued_once(self):
        for call, expected in self.CASES:
            with warnings.catch_warnings(record=True) as caught:
                warnings.simplefilter("always")
                state = call()
            self.assertEqual(state.warnings, expected)
            self.assertEqual(state.warnings, library_names(state.record, state.routine))
            issued = [w for w in caught if issubclass(w.category, vorn32.VornWarning)]
            self.assertEqual(len(issued), 1 if expected else 0, expected)
            if expected:
                warning = issued[0].message
                self.assertEqual(warning.names, expected)
                self.assertIs(warning.state, state)
                for name in expected:
                    self.assertIn(name, str(warning))
                # the warning points at the caller's line, not into the package
                self.assertEqual(issued[0].filename, __file__)

    def test_warnings_can_be_errors_or_silenced(self):
        with warnings.catch_warnings():
            warnings.simplefilter("error", vorn32.VornWarning)
            with self.assertRaises(vorn32.VornWarning):
                vorn32.state(AIR, 2e5, 55.0)
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("ignore", vorn32.VornWarning)
            self.assertEqual(vorn32.state(AIR, 2e5, 55.0).warnings, ("impossible_heat_capacity", "liquid_cp_inaccurate"))
        self.assertEqual(caught, [])
        self.assertTrue(issubclass(vorn32.VornWarning, UserWarning))

    def test_a_state_built_from_a_record_and_a_failure_have_them_too(self):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", vorn32.VornWarning)
            cold = vorn32.state(AIR, 2e5, 55.0)
        again = vorn32.State(cold.record, "htvn")
        self.assertEqual(again.warnings, ("impossible_heat_capacity", "liquid_cp_inaccurate"))
        # a bubble point above the critical region is a failure (status 7)
        # whose record is attached; its warnings say why
        with self.assertRaises(vorn32.VornError) as error:
            vorn32.bubble(AIR, 5e7)
        self.assertEqual(error.exception.code, 7)
        self.assertIn("inverted_phases", error.exception.state.warnings)


class BatchWarnings(unittest.TestCase):
    def test_per_point_bits_and_the_states_names(self):
        batch = vorn32.state_batch(AIR, [2e5, 101325.0, 101325.0], [55.0, 43.0, 80.0])
        self.assertEqual(len(batch.warnings), 3)
        self.assertEqual(vorn32.warning_names(batch.warnings[0]), ("impossible_heat_capacity", "liquid_cp_inaccurate"))
        self.assertEqual(vorn32.warning_names(batch.warnings[2]), ())
        for i in range(3):
            self.assertEqual(batch[i].warnings, vorn32.warning_names(batch.warnings[i]))
        kvalue = vorn32.bubble_batch(AIR, [1.9e6, 3e6])
        self.assertEqual([vorn32.warning_names(w) for w in kvalue.warnings], [(), ("kvalue_high_pressure",)])
        self.assertEqual(kvalue[1].warnings, ("kvalue_high_pressure",))


class RecommendedTransport(unittest.TestCase):
    def test_each_phase_names_its_method(self):
        s = vorn32.state(AIR, 101325.0, 80.0)  # two phases
        self.assertEqual(s.liquid.recommended_transport, {"viscosity": "viscosity_kt", "conductivity": "conductivity_kt"})
        self.assertEqual(s.vapour.recommended_transport, {"viscosity": "viscosity_cs", "conductivity": "conductivity_cs"})
        self.assertEqual((s.liquid.viscosity, s.liquid.conductivity), (s.liquid.viscosity_kt, s.liquid.conductivity_kt))
        self.assertEqual((s.vapour.viscosity, s.vapour.conductivity), (s.vapour.viscosity_cs, s.vapour.conductivity_cs))
        self.assertIn("eta_kt=", repr(s.liquid))
        self.assertIn("eta_cs=", repr(s.vapour))


if __name__ == "__main__":
    unittest.main()
