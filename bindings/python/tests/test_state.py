"""Each function on fixed states against the C library's own record, the
meaning of every State attribute, absent and incipient phases, round trips."""

import math
import unittest

from support import AIR, clib, close, header_enum, reference_case, same_record, vorn32

# (call, routine, C arguments, reference inputs): one fixed state per function.
CASES = (
    (lambda: vorn32.state("air", 101325.0, 80.0), "htvn", (AIR, 101325.0, 80.0),
     dict(fn="htvn", z=list(AIR), P=101325.0, T=80.0)),
    (lambda: vorn32.from_enthalpy(AIR, 101325.0, 3000.0), "thvn", (AIR, 101325.0, 3000.0),
     dict(fn="thvn", z=list(AIR), P=101325.0, h=3000.0)),
    (lambda: vorn32.from_entropy("Air", 101325.0, -29.6), "tsvn", (AIR, 101325.0, -29.6),
     dict(fn="tsvn", z=list(AIR), P=101325.0, s=-29.6)),
    (lambda: vorn32.saturation_temperature("air", 101325.0, kind="dew", method="legacy"), "tlvn",
     (AIR, 101325.0, 0.0), dict(fn="tlvn", x=list(AIR), P=101325.0, L=0.0)),
    (lambda: vorn32.saturation_temperature("Ar", 101325.0, kind="bubble", method="legacy"), "tlvn",
     ((0.0, 1.0, 0.0), 101325.0, 1.0), dict(fn="tlvn", x=[0.0, 1.0, 0.0], P=101325.0, L=1.0)),
    (lambda: vorn32.saturation_pressure(AIR, 100.0, kind="bubble", method="legacy"), "plvn", (AIR, 100.0, 1.0),
     dict(fn="plvn", x=list(AIR), T=100.0, L=1.0)),
    (lambda: vorn32.saturation_pressure("O2", 120.0, kind="dew", method="legacy"), "plvn",
     ((0.0, 0.0, 1.0), 120.0, 0.0), dict(fn="plvn", x=[0.0, 0.0, 1.0], T=120.0, L=0.0)),
    (lambda: vorn32.bubble("air", 1000000.0), "bubble", (AIR, 1000000.0),
     dict(fn="bubble", x=list(AIR), P=1000000.0)),
    (lambda: vorn32.dew((0.5, 0.0, 0.5), 500000.0), "dew", ((0.5, 0.0, 0.5), 500000.0),
     dict(fn="dew", y=[0.5, 0.0, 0.5], P=500000.0)),
)

# State attribute -> header field; Phase attribute -> (liquid field, vapour field).
SYSTEM = {
    "P": "PRESSURE", "T": "TEMPERATURE", "liquid_fraction": "LIQUID_FRACTION",
    "vapour_fraction": "VAPOUR_FRACTION", "enthalpy": "MIXTURE_ENTHALPY",
    "entropy": "MIXTURE_ENTROPY", "mass_density": "MIXTURE_MASS_DENSITY",
    "viscosity_cs": "MIXTURE_VISCOSITY_CS", "viscosity_kt": "MIXTURE_VISCOSITY_KT",
    "molar_mass": "MIXTURE_MOLAR_MASS", "surface_tension": "SURFACE_TENSION",
    "liquid_volume_fraction": "LIQUID_VOLUME_FRACTION",
}
PHASE = {
    "enthalpy": ("LIQUID_ENTHALPY", "VAPOUR_ENTHALPY"),
    "entropy": ("LIQUID_ENTROPY", "VAPOUR_ENTROPY"),
    "mass_density": ("LIQUID_MASS_DENSITY", "VAPOUR_MASS_DENSITY"),
    "molar_volume": ("LIQUID_MOLAR_VOLUME", "VAPOUR_MOLAR_VOLUME"),
    "molar_density": ("LIQUID_MOLAR_DENSITY", "VAPOUR_MOLAR_DENSITY"),
    "cv": (None, "VAPOUR_CV"),
    "cp": ("LIQUID_CP", "VAPOUR_CP"),
    "Z": ("LIQUID_Z", "VAPOUR_Z"),
    "viscosity_cs": ("LIQUID_VISCOSITY_CS", "VAPOUR_VISCOSITY_CS"),
    "conductivity_cs": ("LIQUID_CONDUCTIVITY_CS", "VAPOUR_CONDUCTIVITY_CS"),
    "viscosity_kt": ("LIQUID_VISCOSITY_KT", "VAPOUR_VISCOSITY_KT"),
    "conductivity_kt": ("LIQUID_CONDUCTIVITY_KT", "VAPOUR_CONDUCTIVITY_KT"),
    "molar_mass": ("LIQUID_MOLAR_MASS", "VAPOUR_MOLAR_MASS"),
}
COMPOSITION = (("LIQUID_X_N2", "LIQUID_X_AR", "LIQUID_X_O2"),
               ("VAPOUR_Y_N2", "VAPOUR_Y_AR", "VAPOUR_Y_O2"))


class FixedStates(unittest.TestCase):
    def test_record_is_the_c_librarys_record(self):
        for call, routine, args, _ in CASES:
            with self.subTest(routine=routine, args=args):
                state = call()
                status, record, _ = clib().call(routine, *args)
                self.assertEqual(status, 0)
                self.assertEqual(state.routine, routine)
                self.assertEqual(state.status, 0)
                self.assertIsInstance(state.record, tuple)
                self.assertEqual(len(state.record), vorn32.RECORD_FIELDS)
                self.assertTrue(same_record(state.record, record))

    def test_record_agrees_with_the_reference_records(self):
        # Records of an independent implementation of the same algorithms.
        for call, routine, _, inputs in CASES:
            with self.subTest(reference=inputs):
                expected = reference_case(**inputs)["record"]
                got = call().record
                bad = [i + 1 for i, (a, b) in enumerate(zip(got, expected)) if not close(a, b)]
                self.assertEqual(bad, [], "fields that differ")

    def test_attributes_read_the_header_fields(self):
        fields = header_enum("VORN_FIELD_")
        for call, routine, _, _ in CASES:
            state = call()
            rec = state.record
            with self.subTest(routine=routine):
                for attribute, field in SYSTEM.items():
                    value = getattr(state, attribute)
                    if value is not None:
                        self.assertEqual(value, rec[fields["VORN_FIELD_" + field]], attribute)
                self.assertEqual(state.liquid.fraction, state.liquid_fraction)
                for side, phase in enumerate((state.liquid, state.vapour)):
                    for attribute, names in PHASE.items():
                        value = getattr(phase, attribute)
                        if names[side] is None:
                            self.assertIsNone(value)
                        else:
                            self.assertEqual(value, rec[fields["VORN_FIELD_" + names[side]]],
                                             "%s.%s" % (phase.name, attribute))
                    self.assertEqual(phase.composition,
                                     tuple(rec[fields["VORN_FIELD_" + n]] for n in COMPOSITION[side]))

    def test_names_stand_for_their_compositions(self):
        cases = (("air", AIR), ("AIR", AIR), ("N2", (1.0, 0.0, 0.0)), ("nitrogen", (1.0, 0.0, 0.0)),
                 ("Ar", (0.0, 1.0, 0.0)), ("o2", (0.0, 0.0, 1.0)))
        for name, fractions in cases:
            with self.subTest(name=name):
                self.assertEqual(vorn32.composition(name), fractions)
                self.assertTrue(same_record(vorn32.state(name, 500000.0, 150.0).record,
                                            vorn32.state(fractions, 500000.0, 150.0).record))

    def test_units_of_the_attributes_are_documented(self):
        self.assertIn("[Pa]", vorn32.State.P.__doc__)
        self.assertIn("[K]", vorn32.State.T.__doc__)
        self.assertIn("[J/mol]", vorn32.Phase.enthalpy.__doc__)
        self.assertIn("[Pa s]", vorn32.Phase.viscosity_cs.__doc__)
        self.assertIn("[N/m]", vorn32.State.surface_tension.__doc__)
        for function in (vorn32.state, vorn32.from_enthalpy, vorn32.from_entropy,
                         vorn32.saturation_temperature, vorn32.saturation_pressure,
                         vorn32.bubble, vorn32.dew):
            self.assertIn("[Pa]" if function is not vorn32.saturation_pressure else "[K]",
                          function.__doc__)


class Phases(unittest.TestCase):
    def assert_block_zero(self, record, names):
        fields = header_enum("VORN_FIELD_")
        self.assertEqual([record[fields["VORN_FIELD_" + n]] for n in names], [0.0] * len(names))

    def test_absent_phase_is_none(self):
        liquid_names = [n[0] for n in PHASE.values() if n[0]] + list(COMPOSITION[0])
        vapour_names = [n[1] for n in PHASE.values()] + list(COMPOSITION[1])
        # Subcooled air at 70 K and superheated air at 300 K, 1 atm.
        liquid = vorn32.state("air", 101325.0, 70.0)
        self.assertEqual(liquid.liquid_fraction, 1.0)
        self.assertIsNone(liquid.vapour)
        self.assertIsNotNone(liquid.liquid)
        self.assertIsNone(liquid.surface_tension)
        self.assertEqual(liquid.phases, (liquid.liquid,))
        self.assert_block_zero(liquid.record, vapour_names)
        self.assertIsNone(liquid.as_dict()["vapour"])

        vapour = vorn32.state("air", 101325.0, 300.0)
        self.assertEqual(vapour.liquid_fraction, 0.0)
        self.assertIsNone(vapour.liquid)
        self.assertIsNotNone(vapour.vapour)
        self.assertIsNone(vapour.surface_tension)
        self.assert_block_zero(vapour.record, liquid_names)

        both = vorn32.state("air", 101325.0, 80.0)
        self.assertTrue(both.two_phase)
        self.assertGreater(both.surface_tension, 0.0)
        self.assertIsNone(both.incipient)
        self.assertFalse(both.liquid.incipient or both.vapour.incipient)

    def test_saturation_points_have_an_incipient_phase(self):
        cases = ((lambda: vorn32.bubble("air", 101325.0), "vapour"),
                 (lambda: vorn32.dew("air", 101325.0), "liquid"),
                 (lambda: vorn32.saturation_temperature("air", 101325.0, "bubble"), "vapour"),
                 (lambda: vorn32.saturation_temperature("air", 101325.0, "dew"), "liquid"),
                 (lambda: vorn32.saturation_pressure("air", 100.0, "bubble"), "vapour"),
                 (lambda: vorn32.saturation_pressure("air", 100.0, "dew"), "liquid"))
        for call, incipient in cases:
            state = call()
            with self.subTest(routine=state.routine, incipient=incipient):
                self.assertIsNotNone(state.liquid)
                self.assertIsNotNone(state.vapour)
                self.assertIs(state.incipient, getattr(state, incipient))
                self.assertEqual(state.incipient.fraction, 0.0)
                other = state.vapour if incipient == "liquid" else state.liquid
                self.assertFalse(other.incipient)
                self.assertEqual(other.fraction, 1.0)
                self.assertGreater(state.surface_tension, 0.0)
                # The incipient phase differs from the saturated one: the
                # vapour over boiling air is richer in nitrogen.
                self.assertGreater(state.vapour.composition[0], state.liquid.composition[0])

    def test_repr_is_readable(self):
        two = repr(vorn32.state("air", 101325.0, 80.0))
        self.assertIn("T=80 K", two)
        self.assertIn("P=101325 Pa", two)
        self.assertIn("two-phase", two)
        self.assertIn("liquid:", two)
        self.assertIn("vapour:", two)
        one = repr(vorn32.state("air", 101325.0, 300.0))
        self.assertNotIn("liquid:", one)
        self.assertIn("vapour:", one)
        self.assertIn("vapour (incipient)", repr(vorn32.bubble("air", 101325.0)))


class RoundTrips(unittest.TestCase):
    def test_enthalpy_and_entropy_give_back_the_temperature(self):
        # state(T) -> h, s -> from_enthalpy / from_entropy -> T, through
        # the two-phase region and the single-phase vapour.
        for z, P, T in (("air", 101325.0, 80.0), ("air", 2000000.0, 119.0), ("O2", 500000.0, 150.0)):
            start = vorn32.state(z, P, T)
            for back in (vorn32.from_enthalpy(z, P, start.enthalpy),
                         vorn32.from_entropy(z, P, start.entropy)):
                with self.subTest(z=z, P=P, T=T, routine=back.routine):
                    self.assertAlmostEqual(back.T, T, delta=1e-3)
                    self.assertAlmostEqual(back.liquid_fraction, start.liquid_fraction, delta=1e-3)

    def test_saturation_temperature_and_pressure_invert_each_other(self):
        for kind in ("bubble", "dew"):
            with self.subTest(kind=kind):
                T = vorn32.saturation_temperature("air", 101325.0, kind).T
                P = vorn32.saturation_pressure("air", T, kind).P
                self.assertTrue(math.isclose(P, 101325.0, rel_tol=1e-4), P)

    def test_newton_method_agrees_with_the_legacy_routines(self):
        # vorn_tsat/vorn_psat: residuals 1e-12, so the round trip closes to
        # 1e-9; TLVN's own tolerance at 1 atm is a few 1e-4 K (dew point).
        for kind in ("bubble", "dew"):
            with self.subTest(kind=kind):
                legacy = vorn32.saturation_temperature("air", 101325.0, kind, method="legacy")
                newton = vorn32.saturation_temperature("air", 101325.0, kind, method="newton")
                self.assertEqual(legacy.routine, "tlvn")
                self.assertEqual(newton.routine, "tsat")
                self.assertAlmostEqual(newton.T, legacy.T, delta=1e-3)
                self.assertIsNotNone(newton.liquid)
                self.assertIsNotNone(newton.vapour)
                self.assertEqual(newton.incipient.name, "vapour" if kind == "bubble" else "liquid")
                self.assertAlmostEqual(sum(newton.incipient.composition), 1.0, delta=1e-12)
                back = vorn32.saturation_pressure("air", newton.T, kind, method="newton")
                self.assertTrue(math.isclose(back.P, 101325.0, rel_tol=1e-9), back.P)
        with self.assertRaises(ValueError):
            vorn32.saturation_temperature("air", 101325.0, "bubble", method="fast")
        with self.assertRaises(vorn32.VornError) as caught:
            vorn32.saturation_temperature("air", 1.0, "bubble", method="newton")
        self.assertEqual(caught.exception.status, vorn32.Status.NEWTON_OUTSIDE_RANGE)

    def test_newton_method_on_enthalpy_and_entropy(self):
        # vorn_ph/vorn_ps: the target met to 1e-12, the temperature THVN's
        # and TSVN's within their tolerance (1e-6 relative).
        for h in (-400.0, 3000.0, 12000.0):
            with self.subTest(h=h):
                legacy = vorn32.from_enthalpy("air", 101325.0, h)
                newton = vorn32.from_enthalpy("air", 101325.0, h, method="newton")
                self.assertEqual(newton.routine, "ph")
                self.assertTrue(math.isclose(newton.T, legacy.T, rel_tol=1e-6), (newton.T, legacy.T))
                self.assertAlmostEqual(newton.enthalpy, h, delta=1e-12 * max(abs(h), 8.3143 * newton.T))
        for s in (-75.0, -29.6, 40.0):
            with self.subTest(s=s):
                legacy = vorn32.from_entropy("air", 101325.0, s)
                newton = vorn32.from_entropy("air", 101325.0, s, method="newton")
                self.assertEqual(newton.routine, "ps")
                self.assertTrue(math.isclose(newton.T, legacy.T, rel_tol=1e-6), (newton.T, legacy.T))
                self.assertAlmostEqual(newton.entropy, s, delta=1e-12 * max(abs(s), 8.3143))
        with self.assertRaises(ValueError):
            vorn32.from_enthalpy("air", 101325.0, 3000.0, method="fast")
        with self.assertRaises(vorn32.VornError) as caught:
            vorn32.from_enthalpy("air", 101325.0, 1e6, method="newton")
        self.assertEqual(caught.exception.status, vorn32.Status.NEWTON_OUTSIDE_RANGE)


if __name__ == "__main__":
    unittest.main()
