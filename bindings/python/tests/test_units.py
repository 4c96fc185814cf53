"""Quantities with units (the command line's grammar, read the same by both;
pint quantities), the mass basis of a State, the one-line property call by
name, names in any case, and one exception type for a bad value whether a
single call or a batch meets it. Skipped without VORN_CLI (set by ctest) or
pint, failed under CI=true."""

import json
import math
import os
import subprocess
import unittest
import warnings

from support import AIR, vorn32

try:
    import pint
except ImportError:
    pint = None

CLI = os.environ.get("VORN_CLI")

# Spellings of pressures and temperatures, read by the package and by the program.
PRESSURES = ("101325", "101.325kPa", "1atm", "1 ATM", "5bar", "5 bar", "3MPa", "4barg", "50psig", "760 mmHg",
             "1013.25hPa", "1013.25 mbar", "14.7psi", "1e5", "+2.5e5 Pa")
TEMPERATURES = ("80", "80K", "80 K", "-193C", "-193 degC", "-193 \u00b0C", "-315.67F", "-315.67 degF", "80 kelvin")
ENTHALPIES = (("3000", 3000.0, False), ("3 kJ/mol", 3000.0, False), ("5kJ/kg", 5000.0, True),
              ("5 J/g", 5000.0, True), ("3 MJ/kmol", 3000.0, False))
ENTROPIES = (("-29.6", -29.6, False), ("-0.0296 kJ/(mol K)", -29.6, False), ("-1.2kJ/(kg K)", -1200.0, True),
             ("-1.2 kJ/kg/K", -1200.0, True), ("-1200 J/(kg\u00b7K)", -1200.0, True))


def cli_inputs(P, T):
    out = subprocess.run([CLI, "state", "--z", "air", "--P", P, "--T", T, "--json"], check=True,
                         capture_output=True, text=True, timeout=60).stdout
    inputs = json.loads(out)["inputs"]
    return inputs["P"], inputs["T"]


class Grammar(unittest.TestCase):
    @unittest.skipIf(not CLI, "VORN_CLI (the vorn program to compare with) is not set")
    def test_the_package_reads_units_as_the_program_does(self):
        for P, T in zip(PRESSURES, TEMPERATURES * 2):
            with self.subTest(P=P, T=T):
                s = vorn32.state("air", P, T)
                self.assertEqual((s.P, s.T), cli_inputs(P, T))

    def test_enthalpies_and_entropies_per_mole_and_per_kilogram(self):
        M = vorn32.state("air", 1000.0, 300.0).molar_mass
        for text, value, per_mass in ENTHALPIES:
            with self.subTest(h=text), warnings.catch_warnings():
                warnings.simplefilter("ignore", vorn32.VornWarning)
                molar = value * M if per_mass else value
                self.assertEqual(vorn32.from_enthalpy("air", "1atm", text).record,
                                 vorn32.from_enthalpy("air", 101325.0, molar).record)
        for text, value, per_mass in ENTROPIES:
            with self.subTest(s=text):
                molar = value * M if per_mass else value
                self.assertEqual(vorn32.from_entropy("air", "5 bar", text).record,
                                 vorn32.from_entropy("air", 5e5, molar).record)

    def test_batches_take_strings_per_point(self):
        b = vorn32.state_batch("air", ["1atm", "5 bar"], ["80 K", "-180C"])
        self.assertEqual(b.column("P"), [101325.0, 5e5])
        self.assertEqual(b.column("T"), [80.0, -180.0 + 273.15])
        with self.assertRaises(vorn32.InvalidInputError) as caught:
            vorn32.from_enthalpy_batch("air", 1e5, ["5 kJ/kg"])
        self.assertIn("per kilogram", str(caught.exception))

    def test_bad_values_raise_one_exception_in_single_calls_and_batches(self):
        nan = float("nan")
        cases = (
            ("NaN pressure", lambda: vorn32.state("air", nan, 80.0),
             lambda: vorn32.state_batch("air", [1e5, nan], 80.0)),
            ("negative pressure", lambda: vorn32.bubble("air", -5.0),
             lambda: vorn32.bubble_batch("air", [-5.0])),
            ("unknown unit", lambda: vorn32.state("air", "5 bra", 80.0),
             lambda: vorn32.state_batch("air", ["5 bra"], 80.0)),
            ("temperature outside the window", lambda: vorn32.saturation_pressure("air", 20.0),
             lambda: vorn32.saturation_pressure_batch("air", [20.0])),
        )
        for description, single, batch in cases:
            for call in (single, batch):
                with self.subTest(description, batch=call is batch):
                    with self.assertRaises(vorn32.InvalidInputError) as caught:
                        call()
                    self.assertIsInstance(caught.exception, ValueError)
                    self.assertIsInstance(caught.exception, vorn32.VornError)
                    self.assertEqual(caught.exception.status, vorn32.Status.INVALID_INPUT)

    def test_a_swapped_call_names_the_argument_at_fault(self):
        # The order is the C routines' (z, P, T) in every binding.
        with self.assertRaises(vorn32.InvalidInputError) as caught:
            vorn32.state("air", 80.0, 101325.0)
        self.assertIn("T must lie in the open interval", str(caught.exception))
        self.assertIn("101325", str(caught.exception))

    def test_names_in_any_case(self):
        self.assertEqual(vorn32.saturation_temperature("AIR", 101325.0, kind="Bubble").record,
                         vorn32.saturation_temperature("air", 101325.0, kind="bubble").record)
        self.assertEqual(vorn32.saturation_pressure("air", 90.0, "DEW", method="Legacy").routine, "plvn")
        self.assertEqual(vorn32.state("air", 101325.0, 80.0).with_basis("Mass").basis, "mass")
        self.assertEqual(vorn32.props("LIQUID_CP", T=80, p="1atm"), vorn32.props("liquid.Cp", t=80, P=101325))


@unittest.skipIf(pint is None, "pint is not installed (Debian: python3-pint)")
class Pint(unittest.TestCase):
    def test_pint_quantities_in_single_calls_and_batches(self):
        u = pint.UnitRegistry()
        s = vorn32.state("air", 1 * u.atm, u.Quantity(-193.15, u.degC))
        self.assertEqual(s.P, 101325.0)
        self.assertTrue(math.isclose(s.T, 80.0, rel_tol=1e-15))
        self.assertEqual(vorn32.from_enthalpy("air", 101.325 * u.kPa, 100 * u.kJ / u.kg).record,
                         vorn32.from_enthalpy("air", "1atm", "100 kJ/kg").record)
        import numpy as np
        b = vorn32.state_batch("air", np.array([1.0, 2.0]) * u.bar, 80 * u.K)
        self.assertEqual(list(b.column("P")), [1e5, 2e5])
        with self.assertRaises(vorn32.InvalidInputError):
            vorn32.state("air", 5 * u.kg, 80.0)


class Basis(unittest.TestCase):
    def test_a_state_on_the_mass_basis_is_the_batch_column_on_it(self):
        molar = vorn32.state(AIR, 101325.0, 80.0)
        mass = molar.with_basis("mass")
        batch = vorn32.state_batch(AIR, [101325.0], [80.0])
        for name in ("enthalpy", "entropy", "liquid.enthalpy", "liquid.cp", "vapour.cv", "vapour.entropy",
                     "mass_density", "T"):
            with self.subTest(name=name):
                obj, attribute = (mass, name) if "." not in name else (
                    getattr(mass, name.split(".")[0]), name.split(".")[1])
                self.assertEqual(getattr(obj, attribute), batch.column(name, basis="mass")[0])
        self.assertEqual(mass.record, molar.record)
        self.assertEqual(molar.with_basis("molar").enthalpy, molar.enthalpy)
        self.assertRaises(ValueError, molar.with_basis, "volume")


class Props(unittest.TestCase):
    def test_one_property_by_name_is_the_states_value(self):
        s = vorn32.state("air", 101325.0, 80.0)
        m = s.with_basis("mass")
        cases = (
            ("H", {}, s.enthalpy), ("mixture_enthalpy", {}, s.enthalpy), ("enthalpy", {}, s.enthalpy),
            ("Hmass", {}, s.enthalpy / s.molar_mass), ("H", {"basis": "mass"}, m.enthalpy),
            ("S", {}, s.entropy), ("D", {}, s.mass_density), ("Q", {}, s.vapour_fraction),
            ("liquid_cp", {}, s.liquid.cp), ("liquid.cp", {"basis": "mass"}, m.liquid.cp),
            ("vapour_y_o2", {}, s.vapour.composition[2]), ("vapour.composition.O2", {}, s.vapour.composition[2]),
            ("sigma", {}, s.surface_tension), ("M", {}, s.molar_mass),
            ("Dmolar", {}, s.mass_density / s.molar_mass / 1000.0),
            ("latent_heat", {}, s.vapour.enthalpy - s.liquid.enthalpy),
        )
        for name, options, want in cases:
            with self.subTest(name=name, **options):
                self.assertEqual(vorn32.props(name, T=80, P="1atm", z="air", **options), want)
        # Every listed name answers.
        for name in vorn32.props.names():
            with self.subTest(listed=name):
                vorn32.props(name, T=80, P=101325)

    def test_the_input_pairs(self):
        s = vorn32.state("air", 101325.0, 80.0)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", vorn32.VornWarning)
            self.assertEqual(vorn32.props("T", P=101325, H=s.enthalpy),
                             vorn32.from_enthalpy("air", 101325.0, s.enthalpy).T)
            self.assertEqual(vorn32.props("T", P=101325, S=s.entropy, method="newton"),
                             vorn32.from_entropy("air", 101325.0, s.entropy, method="newton").T)
            self.assertEqual(vorn32.props("T", P=101325, Q=0.5),
                             vorn32.state_at_vapour_fraction("air", 0.5, P=101325.0).T)
            self.assertEqual(vorn32.props("P", T=80, Q=0.5),
                             vorn32.state_at_vapour_fraction("air", 0.5, T=80.0).P)
        self.assertIsNone(vorn32.props("vapour_enthalpy", T=70, P=101325))
        self.assertEqual(vorn32.props(["T", "P"], T=80, P="1 bar"), (80.0, 1e5))
        for bad in (lambda: vorn32.props("H", T=80), lambda: vorn32.props("H", T=80, P=1e5, H=1.0),
                    lambda: vorn32.props("H", T=80, X=1.0), lambda: vorn32.props("colour", T=80, P=1e5),
                    lambda: vorn32.props("H", T=80, P=1e5, method="newton")):
            self.assertRaises(vorn32.InvalidInputError, bad)


if __name__ == "__main__":
    unittest.main()
