"""state_at_vapour_fraction and its batch form against the C library's
vorn_pq/vorn_tq: the same records, the argument checks, the failures."""

import unittest

from support import AIR, clib, same_record, vorn32

# (arguments, routine, C arguments)
CASES = (
    (dict(z="air", q=0.5, P=101325.0), "pq", (AIR, 101325.0, 0.5)),
    (dict(z="air", q=0.0, P=2.0e6), "pq", (AIR, 2.0e6, 0.0)),
    (dict(z=(0.5, 0.0, 0.5), q=1.0, P=5.0e5), "pq", ((0.5, 0.0, 0.5), 5.0e5, 1.0)),
    (dict(z="N2", q=0.3, T=80.0), "tq", ((1.0, 0.0, 0.0), 80.0, 0.3)),
    (dict(z="air", q=0.75, T=100.0), "tq", (AIR, 100.0, 0.75)),
)


class VapourFraction(unittest.TestCase):
    def test_the_library_record(self):
        for kwargs, routine, c_args in CASES:
            with self.subTest(**kwargs):
                s = vorn32.state_at_vapour_fraction(**kwargs)
                status, record, _ = clib().call(routine, *c_args)
                self.assertEqual(status, 0)
                self.assertEqual(s.routine, routine)
                self.assertTrue(same_record(list(s.record), record))
                self.assertEqual(s.T, record[1])
                self.assertEqual(s.P, record[0])
                self.assertAlmostEqual(s.vapour_fraction, kwargs["q"], delta=1e-10)

    def test_batch_equals_single_calls(self):
        qs = [0.0, 0.25, 0.5, 1.0, 1e-6]
        for given in ("P", "T"):
            with self.subTest(given=given):
                fixed = {"P": 101325.0} if given == "P" else {"T": 85.0}
                batch = vorn32.state_at_vapour_fraction_batch("air", qs, check=False, **fixed)
                for i, q in enumerate(qs):
                    routine = "pq" if given == "P" else "tq"
                    status, record, _ = clib().call(routine, AIR, fixed[given], q)
                    self.assertEqual(batch.status[i], status)
                    self.assertTrue(same_record(list(batch.records[i]), record) or status != 0)
                self.assertEqual(batch.status[-1], vorn32.Status.FRACTION_JUMP)

    def test_bad_arguments(self):
        for kwargs in (dict(q=1.5, P=1e5), dict(q=-0.1, T=80.0), dict(q=float("nan"), P=1e5),
                       dict(q=0.5), dict(q=0.5, P=1e5, T=80.0), dict(q=0.5, P=-1.0),
                       dict(q=0.5, T=5.0)):
            with self.subTest(**kwargs):
                with self.assertRaises(ValueError):
                    vorn32.state_at_vapour_fraction("air", **kwargs)
        with self.assertRaises(ValueError):
            vorn32.state_at_vapour_fraction_batch("air", [0.5], threads=0)

    def test_failures_carry_their_status(self):
        with self.assertRaises(vorn32.VornError) as e:
            vorn32.state_at_vapour_fraction("air", 1e-6, P=101325.0)
        self.assertEqual(e.exception.status, vorn32.Status.FRACTION_JUMP)
        with self.assertRaises(vorn32.VornError) as e:
            vorn32.state_at_vapour_fraction("N2", 0.5, T=300.0)
        self.assertEqual(e.exception.status, vorn32.Status.FRACTION_NOT_BRACKETED)
        self.assertIn("vapour fraction", vorn32.status_message(vorn32.Status.FRACTION_NOT_CONVERGED))


if __name__ == "__main__":
    unittest.main()
