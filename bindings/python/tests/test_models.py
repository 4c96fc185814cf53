"""The model choice from Python: state and state_batch on both models against
the C library's own vorn_state records, state_at_density round trips, the
derived properties of a State against differences of the state, numpy
broadcasting, the dask path and bad model names."""

import ctypes
import math
import unittest

from support import AIR, NAN, header_enum, vorn32

try:
    import numpy as np
except ImportError:  # the numpy cases are skipped (a failure under CI=true)
    np = None

MODELS = {k: v for k, v in header_enum("VORN_MODEL_").items() if k in ("VORN_MODEL_LEGACY", "VORN_MODEL_REFERENCE")}


def c_state(routine, model, z, a, b):
    """(status, record) of vorn_<routine> on a fresh workspace set to model,
    through the library's C interface directly."""
    dll = ctypes.CDLL(vorn32.library_path())
    dll.vorn_workspace_create.restype = ctypes.c_void_p
    dll.vorn_workspace_destroy.argtypes = [ctypes.c_void_p]
    dll.vorn_workspace_set_model.argtypes = [ctypes.c_void_p, ctypes.c_int32]
    ws = ctypes.c_void_p(dll.vorn_workspace_create())
    try:
        assert dll.vorn_workspace_set_model(ws, model) == 0
        rec = (ctypes.c_double * 80)(*([NAN] * 80))
        status = ctypes.c_int32(-1)
        getattr(dll, "vorn_" + routine)(ws, (ctypes.c_double * 3)(*z), ctypes.byref(ctypes.c_double(a)),
                                        ctypes.byref(ctypes.c_double(b)), rec, ctypes.byref(status))
        return status.value, list(rec)
    finally:
        dll.vorn_workspace_destroy(ws)


def same(a, b):
    return all((x == y) or (x != x and y != y) for x, y in zip(a, b)) and len(a) == len(b)


def overall_density(state):
    """mol/m3 from the phases' molar volumes (dm3/mol)."""
    v = sum(p.fraction * p.molar_volume for p in state.phases)
    return 1000.0 / v


# (composition, P [Pa], T [K]): a gas, a compressed liquid, a split, a pure fluid.
STATES = ((AIR, 101325.0, 300.0), (AIR, 3.0e6, 85.0), (AIR, 101325.0, 80.0),
          ((1.0, 0.0, 0.0), 1.0e6, 100.0))


class Models(unittest.TestCase):
    def test_state_is_the_c_librarys_record_on_each_model(self):
        self.assertEqual(MODELS, {"VORN_MODEL_LEGACY": 0, "VORN_MODEL_REFERENCE": 1})
        self.assertEqual(vorn32.MODELS, {"legacy": 0, "reference": 1})
        for model, routine in (("legacy", "htvn"), ("reference", "state")):
            for z, P, T in STATES:
                with self.subTest(model=model, P=P, T=T):
                    s = vorn32.state(z, P, T, model=model)
                    self.assertEqual(s.model, model)
                    self.assertEqual(s.routine, routine)
                    status, rec = c_state("state", vorn32.MODELS[model], z, P, T)
                    self.assertEqual(status, 0)
                    self.assertTrue(same(s.record, rec))
        self.assertEqual(vorn32.state(AIR, 101325.0, 80.0).record,
                         vorn32.state(AIR, 101325.0, 80.0, model="legacy").record)

    def test_state_at_density_round_trip(self):
        for model in ("legacy", "reference"):
            for z, P, T in STATES:
                with self.subTest(model=model, P=P, T=T):
                    s = vorn32.state(z, P, T, model=model)
                    rho = overall_density(s)
                    t = vorn32.state_at_density(z, T, rho, model=model)
                    self.assertEqual(t.routine, "trho")
                    self.assertEqual(t.model, model)
                    self.assertLessEqual(abs(overall_density(t) / rho - 1.0), 1e-9)
                    self.assertLessEqual(abs(t.P / P - 1.0), 1e-5 if model == "legacy" else 1e-7)
                    self.assertEqual(t.two_phase, s.two_phase)
                    status, rec = c_state("trho", vorn32.MODELS[model], z, T, rho)
                    self.assertEqual(status, 0)
                    self.assertTrue(same(t.record, rec))

    def test_derived_properties(self):
        for model in ("legacy", "reference"):
            for z, P, T in ((AIR, 101325.0, 300.0), (AIR, 3.0e6, 85.0)):
                with self.subTest(model=model, P=P, T=T):
                    s = vorn32.state(z, P, T, model=model)
                    phase = s.phases[0]
                    self.assertLessEqual(abs(s.cp / phase.cp - 1.0), 1e-13)
                    # cp from the enthalpy at T +- dT, the compressibility from the density at P +- dP
                    dT, dP = 1e-4 * T, 1e-5 * P
                    up, dn = (vorn32.state(z, P, T + dT, model=model), vorn32.state(z, P, T - dT, model=model))
                    self.assertLessEqual(abs((up.enthalpy - dn.enthalpy) / (2 * dT) / s.cp - 1.0), 1e-6)
                    up, dn = (vorn32.state(z, P + dP, T, model=model), vorn32.state(z, P - dP, T, model=model))
                    kappa = (overall_density(up) - overall_density(dn)) / (2 * dP) / overall_density(s)
                    self.assertLessEqual(abs(kappa / s.isothermal_compressibility - 1.0), 1e-5)
                    w2 = s.cp / s.cv / (s.molar_mass * overall_density(s) * s.isothermal_compressibility)
                    self.assertLessEqual(abs(s.speed_of_sound ** 2 / w2 - 1.0), 1e-12)
                    self.assertEqual(set(s.derived), {"speed_of_sound", "joule_thomson",
                                                      "isothermal_compressibility", "isobaric_expansivity",
                                                      "cp", "cv"})
            split = vorn32.state(AIR, 101325.0, 80.0, model=model)
            self.assertTrue(split.two_phase)
            self.assertIsNone(split.derived)
            self.assertIsNone(split.speed_of_sound)
            self.assertIsNone(split.cp)

    def test_batches_are_the_single_calls(self):
        z = [s[0] for s in STATES]
        P = [s[1] for s in STATES]
        T = [s[2] for s in STATES]
        for model in ("legacy", "reference"):
            with self.subTest(model=model):
                b = vorn32.state_batch(z, P, T, threads=2, model=model)
                self.assertEqual(b.model, model)
                rho = []
                for i, (zi, Pi, Ti) in enumerate(STATES):
                    one = vorn32.state(zi, Pi, Ti, model=model)
                    self.assertEqual(b[i].record, one.record)
                    self.assertEqual(b[i].model, model)
                    rho.append(overall_density(one))
                d = vorn32.state_at_density_batch(z, T, rho, threads=2, model=model)
                for i, (zi, _, Ti) in enumerate(STATES):
                    self.assertEqual(d[i].record, vorn32.state_at_density(zi, Ti, rho[i], model=model).record)

    def test_batch_derived_is_each_states(self):
        z = [s[0] for s in STATES]
        P = [s[1] for s in STATES]
        T = [s[2] for s in STATES]
        for model in ("legacy", "reference"):
            with self.subTest(model=model):
                b = vorn32.state_batch(z, P, T, model=model)
                d = b.derived(threads=2)
                for i in range(len(STATES)):
                    state = b[i]
                    for key in ("speed_of_sound", "joule_thomson", "isothermal_compressibility",
                                "isobaric_expansivity", "cp", "cv"):
                        want = getattr(state, key)
                        if want is None:
                            self.assertTrue(math.isnan(d[key][i]))
                        else:
                            self.assertEqual(d[key][i], want)
                if np is not None:
                    a = vorn32.state_batch(np.array(z), np.array(P), np.array(T), model=model).derived()
                    np.testing.assert_array_equal(a["cp"], np.array(d["cp"]))

    @unittest.skipIf(np is None, "numpy is not installed (Debian: python3-numpy)")
    def test_broadcasting_on_the_reference_model(self):
        P = np.array([1.0e5, 2.0e5, 5.0e5])
        T = np.array([[250.0], [300.0]])
        b = vorn32.state_batch("air", P, T, model="reference")
        self.assertEqual(b.shape, (2, 3))
        self.assertEqual(b.model, "reference")
        for i in range(2):
            for j in range(3):
                one = vorn32.state("air", float(P[j]), float(T[i, 0]), model="reference")
                self.assertEqual(tuple(b.records[i, j]), one.record)
        self.assertEqual(b[1, 2].model, "reference")
        np.testing.assert_array_equal(b.T, np.broadcast_to(T, (2, 3)))

    @unittest.skipIf(np is None, "numpy is not installed (Debian: python3-numpy)")
    def test_dask_path_on_the_reference_model(self):
        try:
            import dask
            import dask.array as da
            import vorn32.dask as vdask
        except ImportError as error:
            self.skipTest("vorn32.dask needs dask (Debian: python3-dask): %s" % error)
        P = np.linspace(1.0e5, 1.0e6, 7)
        T = np.linspace(150.0, 300.0, 7)
        lazy = vdask.state_batch(da.from_array(np.tile(AIR, (7, 1)), chunks=(3, 3)),
                                 da.from_array(P, chunks=3), da.from_array(T, chunks=3), model="reference")
        with dask.config.set(scheduler="synchronous"):
            got = lazy.compute()
        want = vorn32.state_batch(np.tile(AIR, (7, 1)), P, T, model="reference")
        np.testing.assert_array_equal(got.records, want.records)
        self.assertEqual(got.model, "reference")
        self.assertEqual(got[3].model, "reference")

    def test_saturation_inverse_and_fraction_routines_take_the_model(self):
        """model="reference" on saturation_temperature/pressure, from_enthalpy,
        from_entropy and state_at_vapour_fraction: the C library's record of
        the routine on a reference workspace, bit for bit; round trips between
        them; the batches are the single calls."""
        z, P, T = AIR, 101325.0, 85.0
        p = vorn32.saturation_pressure(z, T, "bubble", model="reference")
        self.assertEqual((p.model, p.routine), ("reference", "psat"))
        t = vorn32.saturation_temperature(z, p.P, "bubble", model="reference")
        self.assertLess(abs(t.T / T - 1.0), 1e-10)
        gas = vorn32.state(z, P, 300.0, model="reference")
        split = vorn32.state(z, P, 80.0, model="reference")
        cases = (("ph", vorn32.from_enthalpy, gas.enthalpy, 300.0), ("ps", vorn32.from_entropy, split.entropy, 80.0))
        for routine, call, target, want in cases:
            with self.subTest(routine=routine):
                got = call(z, P, target, model="reference")
                self.assertEqual(got.routine, routine)
                self.assertLess(abs(got.T / want - 1.0), 1e-9)
                status, record = c_state(routine, MODELS["VORN_MODEL_REFERENCE"], z, P, target)
                self.assertEqual(status, 0)
                self.assertTrue(same(got.record, record))
        q = vorn32.state_at_vapour_fraction(z, 0.5, P=P, model="reference")
        self.assertEqual(q.vapour_fraction, 0.5)
        back = vorn32.state_at_vapour_fraction(z, 0.5, T=q.T, model="reference")
        self.assertLess(abs(back.P / P - 1.0), 1e-9)
        batches = (
            (vorn32.saturation_pressure_batch(z, [T, 90.0], "bubble", model="reference"), [p.record]),
            (vorn32.saturation_temperature_batch(z, [p.P], "bubble", model="reference"), [t.record]),
            (vorn32.state_at_vapour_fraction_batch(z, [0.5], P=P, model="reference"), [q.record]),
            (vorn32.from_enthalpy_batch(z, P, [gas.enthalpy], model="reference"), None),
        )
        for batch, singles in batches:
            with self.subTest(routine=batch.routine):
                self.assertEqual(batch.model, "reference")
                self.assertTrue(all(s == 0 for s in batch.status))
                for k, record in enumerate(singles or []):
                    self.assertTrue(same(batch[k].record, record))
        # the legacy model stays the default, its method as before
        legacy = vorn32.saturation_pressure(z, T, "bubble")
        self.assertEqual((legacy.model, legacy.routine), ("legacy", "psat"))
        self.assertFalse(same(legacy.record, p.record))

    def test_the_liquid_cp_warning_is_the_legacy_models(self):
        """Cold liquid oxygen: "liquid_cp_inaccurate" on the legacy model's
        state and batch, not on the reference model's."""
        import warnings
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            legacy = vorn32.state("O2", 101325.0, 80.0)
        reference = vorn32.state("O2", 101325.0, 80.0, model="reference")
        self.assertIn("liquid_cp_inaccurate", legacy.warnings)
        self.assertNotIn("liquid_cp_inaccurate", reference.warnings)
        batch = vorn32.state_batch("O2", 101325.0, [80.0, 85.0], model="reference")
        self.assertEqual(list(batch.warnings), [0, 0])
        self.assertEqual(vorn32.record_warnings([legacy.record], model="reference"), [0])
        # the transport to read: the legacy model's better method, the reference model's own
        self.assertEqual(legacy.liquid.recommended_transport["viscosity"], "viscosity_kt")
        self.assertEqual(legacy.liquid.viscosity, legacy.liquid.viscosity_kt)
        self.assertEqual(reference.liquid.recommended_transport,
                         {"viscosity": "viscosity_cs", "conductivity": "conductivity_cs"})
        self.assertEqual(reference.liquid.viscosity, reference.liquid.viscosity_cs)
        self.assertEqual(reference.liquid.conductivity, reference.liquid.conductivity_cs)

    def test_bad_model_names_and_unavailable_routines(self):
        for bad in ("Reference", "gerg", 1, None):
            with self.subTest(model=bad):
                with self.assertRaises(ValueError):
                    vorn32.state(AIR, 101325.0, 80.0, model=bad)
                with self.assertRaises(ValueError):
                    vorn32.state_batch(AIR, 101325.0, 80.0, model=bad)
                with self.assertRaises(ValueError):
                    vorn32.state_at_density(AIR, 80.0, 100.0, model=bad)
        with self.assertRaises(ValueError):
            vorn32.state_at_density(AIR, 300.0, -1.0)
        with self.assertRaises(vorn32.VornError) as caught:
            vorn32.state(AIR, 101325.0, 1.0, model="reference")
        self.assertEqual(caught.exception.status, vorn32.Status.INVALID_INPUT)
        self.assertEqual(vorn32.status_message(vorn32.Status.MODEL_NOT_AVAILABLE),
                         "not available on this model")


if __name__ == "__main__":
    unittest.main()
