"""Compositions are checked as the command line checks them: mole fractions
>= 0 that add up to 1 within 1e-4 (per cent typed by mistake is a ValueError
naming the sum), no unordered collections, mappings by component name; raw=True
hands a composition to the library as it is."""

import unittest
import warnings

from support import AIR, same_record, vorn32

try:
    import numpy as np
except ImportError:  # the numpy cases are optional
    np = None

P, T = 101325.0, 80.0
PERCENT = (78.12, 0.93, 20.95)


def every_call(z, **kw):
    """Every single-state call on composition z."""
    return (
        ("state", lambda: vorn32.state(z, P, T, **kw)),
        ("from_enthalpy", lambda: vorn32.from_enthalpy(z, P, 3000.0, **kw)),
        ("from_entropy", lambda: vorn32.from_entropy(z, P, -29.6, **kw)),
        ("saturation_temperature", lambda: vorn32.saturation_temperature(z, P, "dew", **kw)),
        ("saturation_pressure", lambda: vorn32.saturation_pressure(z, T, **kw)),
        ("bubble", lambda: vorn32.bubble(z, P, **kw)),
        ("dew", lambda: vorn32.dew(z, P, **kw)),
    )


class Sums(unittest.TestCase):
    REJECTED = (
        # (composition, the sum the message names)
        (PERCENT, "100"),
        ((0.5, 0.5, 0.1), "1.1"),
        ((0.7812, 0.0093, 0.2093), "0.9998"),
        ((1.2255, 0.99905, 0.964), "3.18855"),
    )

    def test_a_sum_off_one_is_a_value_error_naming_it_in_every_call(self):
        for z, total in self.REJECTED:
            for name, call in every_call(z):
                with self.subTest(z=z, call=name):
                    with self.assertRaises(ValueError) as caught:
                        call()
                    text = str(caught.exception)
                    self.assertIn("add up to " + total, text)
                    self.assertIn("not per cent", text)
                    self.assertIn("raw=True", text)
        with self.assertRaises(ValueError) as caught:
            vorn32.state(PERCENT, P, T)
        self.assertIn("(0.7812, 0.0093, 0.2095)", str(caught.exception))  # the fractions meant

    def test_within_the_tolerance_is_accepted_as_given(self):
        for z in ((0.78, 0.01, 0.21), (0.7812, 0.0093, 0.20949), (1.0, 0.0, 0.00009)):
            s = vorn32.state(z, P, 300.0)
            self.assertEqual(s.vapour.composition, z)  # not normalised

    def test_negative_and_non_finite_fractions_stay_value_errors(self):
        for z in ((0.6, -0.1, 0.5), (float("nan"), 0.0, 1.0), (0.0, 0.0, 0.0)):
            with self.assertRaises(ValueError):
                vorn32.state(z, P, T)

    def test_raw_passes_the_composition_as_it_is(self):
        # the library's legacy acceptance: the record of the C routine
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", vorn32.VornWarning)
            s = vorn32.state(PERCENT, P, T, raw=True)
            self.assertAlmostEqual(s.enthalpy, -288068.4, delta=1.0)
            self.assertAlmostEqual(s.molar_mass, 2.896, delta=0.001)
            self.assertIn("composition_out_of_range", s.warnings)
            for name, call in every_call((0.5, 0.5, 0.1), raw=True):
                with self.subTest(call=name):
                    try:
                        call()
                    except vorn32.VornError:
                        pass  # the library may fail on it; Python did not refuse it
        self.assertEqual(vorn32.composition(PERCENT, raw=True), PERCENT)
        with self.assertRaises(ValueError):  # raw still needs numbers >= 0
            vorn32.composition((-1.0, 0.5, 1.5), raw=True)


class Forms(unittest.TestCase):
    def test_a_set_is_a_type_error(self):
        for z in ({0.78, 0.01, 0.21}, frozenset((0.78, 0.01, 0.21)), {"N2": 1.0}.keys()):
            with self.subTest(z=z):
                with self.assertRaises(TypeError) as caught:
                    vorn32.state(z, P, T)
                self.assertIn("order", str(caught.exception))
                with self.assertRaises(TypeError):
                    vorn32.state_batch([AIR, z], P, T)

    def test_a_mapping_by_component_name(self):
        cases = (
            ({"N2": 0.7812, "Ar": 0.0093, "O2": 0.2095}, AIR),
            ({"o2": 0.2095, "n2": 0.7812, "ar": 0.0093}, AIR),  # any order and case
            ({"nitrogen": 0.79, "oxygen": 0.21}, (0.79, 0.0, 0.21)),  # a key left out is 0
        )
        for mapping, expected in cases:
            with self.subTest(mapping=mapping):
                self.assertEqual(vorn32.composition(mapping), expected)
                self.assertTrue(same_record(vorn32.state(mapping, P, T).record,
                                            vorn32.state(expected, P, T).record))
        for bad in ({"N2": 0.79, "CO2": 0.21}, {"N2": 0.5, "n2": 0.5}, {"N2": "0.79", "O2": 0.21},
                    {"N2": 79.0, "O2": 21.0}):
            with self.subTest(bad=bad):
                with self.assertRaises(ValueError):
                    vorn32.composition(bad)


class Batches(unittest.TestCase):
    def test_a_point_off_one_names_its_index(self):
        with self.assertRaises(ValueError) as caught:
            vorn32.state_batch([AIR, AIR, PERCENT], P, T)
        self.assertIn("point 2", str(caught.exception))
        self.assertIn("add up to 100", str(caught.exception))
        # raw: the library's answer per point
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", vorn32.VornWarning)
            b = vorn32.state_batch([AIR, PERCENT], P, T, raw=True, check=False)
        self.assertEqual(list(b.status), [0, 0])
        # invalid values stay the library's status 1 for their point
        b = vorn32.state_batch([AIR, (-1.0, 0.5, 1.5)], P, T, check=False)
        self.assertEqual(list(b.status), [0, vorn32.Status.INVALID_INPUT])

    @unittest.skipIf(np is None, "numpy is not installed")
    def test_arrays_are_checked_too(self):
        z = np.array([AIR, AIR, PERCENT, AIR])
        with self.assertRaises(ValueError) as caught:
            vorn32.dew_batch(z, P)
        self.assertIn("point 2", str(caught.exception))
        grid = np.broadcast_to(np.array(AIR), (4, 5, 3))
        self.assertEqual(vorn32.state_batch(grid, P, T).status.shape, (4, 5))


if __name__ == "__main__":
    unittest.main()
