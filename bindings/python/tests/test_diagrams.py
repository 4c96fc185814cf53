"""vorn32.diagrams computes the data of `vorn diagram` and vorn32.plot draws
it: the data is compared, number for number, with what the program hands to
its --json output (the series it draws), checked for its physics,
and the Axes are checked to hold the data.  Needs the program (VORN_CLI,
set by ctest) and matplotlib; skipped without them, failed under CI=true."""

import json
import os
import subprocess
import tempfile
import unittest
import warnings

from support import vorn32

import vorn32.diagrams as diagrams

try:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot
    import vorn32.plot as vplot
except ImportError:  # plotting is optional
    matplotlib = None

CLI = os.environ.get("VORN_CLI")


def cli_series(*args):
    """The data series of `vorn diagram ARGS --json` (the points in the
    units of the axes): {series number: [(x, y), ...]}, in drawing order."""
    done = subprocess.run([CLI, "diagram"] + list(args) + ["--json"], check=True, timeout=120,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    plot = json.loads(done.stdout)
    return {k: [tuple(p) for p in series["points"]] for k, series in enumerate(plot["series"])}


def kpa(line):
    return [(x, P / 1000.0) for x, P in line]


@unittest.skipIf(not CLI, "VORN_CLI (the vorn program to compare with) is not set")
class SameDataAsTheProgram(unittest.TestCase):
    def test_txy(self):
        cases = ((("--P", "101325"), dict(P=101325.0)),
                 (("--P", "500000", "--ar", "0.01", "--points", "21"), dict(P=5.0e5, argon=0.01, points=21)),
                 (("--P", "101325", "--method", "kvalue"), dict(P=101325.0, method="kvalue")))
        for args, kwargs in cases:
            with self.subTest(args=args):
                cli = cli_series("txy", *args)
                data = diagrams.txy_data(**kwargs)
                self.assertEqual(cli[0], data.bubble)
                self.assertEqual(cli[1], data.dew)

    def test_envelope(self):
        for z in ("air", "N2", "0.5,0,0.5"):
            with self.subTest(z=z):
                cli = cli_series("envelope", "--z", z)
                data = diagrams.envelope_data(tuple(float(v) for v in z.split(",")) if "," in z else z)
                self.assertEqual(cli.get(0, []), kpa(data.bubble))
                self.assertEqual(cli.get(1, []), kpa(data.dew))
                self.assertEqual(len(cli.get(2, [])), len(data.closure))
                for a, b in zip(cli.get(2, []), kpa(data.closure)):  # hypot may differ in the last bit
                    self.assertAlmostEqual(a[0], b[0], delta=1e-9 * abs(b[0]))
                    self.assertAlmostEqual(a[1], b[1], delta=1e-9 * abs(b[1]))
                self.assertEqual(cli[3], kpa([data.cricondenbar]))
                if 4 in cli:
                    self.assertEqual(cli[4], kpa([data.cricondentherm]))
                else:  # the program draws one marker for two points within 1 K and 3 %
                    self.assertLess(abs(data.cricondenbar[0] - data.cricondentherm[0]), 1.0)

    def test_reference_envelope(self):
        # the program's series in order: bubble, dew, critical point,
        # cricondenbar, cricondentherm
        for z, fractions in (("air", "air"), ("Ar:0.5,O2:0.5", (0.0, 0.5, 0.5)), ("N2:0.5,Ar:0.5", (0.5, 0.5, 0.0))):
            with self.subTest(z=z):
                cli = cli_series("envelope", "--z", z, "--model", "reference")
                d = diagrams.envelope_data(fractions, model="reference")
                self.assertEqual(d.model, "reference")
                self.assertEqual(d.status, 0)
                self.assertEqual(cli[0], kpa(d.bubble))
                self.assertEqual(cli[1], kpa(d.dew))
                self.assertEqual(cli[2], kpa([d.critical[:2]]))
                self.assertEqual(cli[3], kpa([d.cricondenbar]))
                self.assertEqual(cli[4], kpa([d.cricondentherm]))
                self.assertEqual(len(d.densities), len(d.bubble) + len(d.dew) - 2)
                traced = d.bubble[:-1] + d.dew[1:]
                self.assertGreater(len(traced), 10)
                self.assertLessEqual(max(P for _, P in traced), d.cricondenbar[1] * (1 + 1e-12))
                self.assertLessEqual(max(T for T, _ in traced), d.cricondentherm[0] * (1 + 1e-12))
                self.assertTrue(all(rl > rv for rl, rv in d.densities))
        with self.assertRaises(vorn32.InvalidInputError):
            diagrams.envelope_data("Ar", model="reference")
        with self.assertRaises(vorn32.InvalidInputError):
            diagrams.envelope_data("air", model="ideal")
        self.assertEqual(diagrams.envelope_data("air", step=2.0).model, "legacy")

    def test_th(self):
        cases = ((("--z", "air", "--P", "101325"), dict(z="air", P=101325.0)),
                 (("--z", "O2", "--P", "500000", "--points", "50"), dict(z="O2", P=5.0e5, points=50)),
                 (("--z", "air", "--P", "101325", "--T-min", "70", "--T-max", "120"),
                  dict(z="air", P=101325.0, T_min=70.0, T_max=120.0)),
                 # below the freezing line: states with impossible heat capacities left out
                 (("--z", "air", "--P", "200000", "--T-min", "45", "--T-max", "100"),
                  dict(z="air", P=2.0e5, T_min=45.0, T_max=100.0)))
        for args, kwargs in cases:
            with self.subTest(args=args):
                cli = cli_series("th", *args)
                data = diagrams.th_data(**kwargs)
                self.assertEqual(cli.get(0, []), data.liquid)
                self.assertEqual(cli.get(1, []), data.two_phase)
                self.assertEqual(cli.get(2, []), data.vapour)
                self.assertEqual(cli.get(3, []), [p for p in (data.bubble_point, data.dew_point) if p])
                if kwargs.get("T_min") == 45.0:
                    self.assertGreater(data.flagged, 0)
                    self.assertTrue(all(T > 50.0 for _, T in data.liquid))

    def test_ph_and_ts(self):
        cases = (
            (("ph", "--z", "air", "--T", "80,120,300", "--points", "30"),
             lambda: diagrams.ph_data("air", isotherms=(80.0, 120.0, 300.0), points=30), "isotherms"),
            (("ph", "--z", "0.5,0,0.5", "--P-min", "20000", "--P-max", "5000000", "--points", "20"),
             lambda: diagrams.ph_data((0.5, 0.0, 0.5), P_min=2.0e4, P_max=5.0e6, points=20), "isotherms"),
            (("ts", "--z", "air", "--P", "100000,1000000,3000000", "--points", "40"),
             lambda: diagrams.ts_data("air", isobars=(1e5, 1e6, 3e6), points=40), "isobars"),
            (("ts", "--z", "N2", "--T-min", "70", "--T-max", "150", "--points", "25"),
             lambda: diagrams.ts_data("N2", T_min=70.0, T_max=150.0, points=25), "isobars"),
        )
        for args, compute, lines in cases:
            with self.subTest(args=args):
                cli = cli_series(*args)
                data = compute()
                shown = kpa if args[0] == "ph" else (lambda points: points)  # the program's P axis is in kPa
                self.assertEqual(cli[0], shown(data.bubble))
                self.assertEqual(cli[1], shown(data.dew))
                self.assertEqual(cli[2], shown(data.closure))
                drawn = [cli[k] for k in range(3, len(cli))]
                self.assertEqual(drawn, [shown(line) for _, line in getattr(data, lines).items()])


class Physics(unittest.TestCase):
    def test_txy_bubble_below_dew_and_pure_ends_meet(self):
        d = diagrams.txy_data(P=101325.0)
        self.assertEqual(d.failed, 0)
        for (x, Tb), (y, Td) in zip(d.bubble, d.dew):
            self.assertEqual(x, y)
            self.assertLessEqual(Tb, Td + 1e-6)   # pure ends: one temperature, to the search's tolerance
        # Pure oxygen (x = 0) and pure nitrogen (x = 1): one temperature.
        for k in (0, -1):
            self.assertAlmostEqual(d.bubble[k][1], d.dew[k][1], delta=1e-6)
        with warnings.catch_warnings():   # the incipient phase's composition: not what is compared
            warnings.simplefilter("ignore", vorn32.VornWarning)
            self.assertAlmostEqual(d.bubble[-1][1], vorn32.saturation_temperature("N2", 101325.0, method="legacy").T, delta=1e-9)

    def test_envelope_bubble_pressure_above_dew_pressure(self):
        d = diagrams.envelope_data("air")
        dew = dict(d.dew)
        pairs = [(P, dew[T]) for T, P in d.bubble if T in dew]
        self.assertGreater(len(pairs), 50)
        for Pb, Pd in pairs:
            self.assertGreater(Pb, Pd)
        self.assertEqual(d.cricondenbar[1], max(P for _, P in d.bubble + d.dew))
        self.assertTrue(d.closure)
        for end, line in ((d.closure[0], d.bubble), (d.closure[-1], d.dew)):
            self.assertAlmostEqual(end[0], line[-1][0], delta=1e-9 * end[0])
            self.assertAlmostEqual(end[1], line[-1][1], delta=1e-9 * end[1])

    def test_th_says_where_the_cold_liquids_cp_is_inaccurate(self):
        # air at 1 atm: flagged from 64 K into the phase change (limit 79.6 K
        # for its liquid); oxygen at 10 bar: its liquid starts at 104 K
        air = diagrams.th_data("air", 101325.0, T_min=64.0, points=40)
        self.assertTrue(79.0 < air.inaccurate_cp_up_to < 80.5, air.inaccurate_cp_up_to)
        self.assertIsNone(diagrams.th_data("O2", 1e6, points=40).inaccurate_cp_up_to)

    def test_th_rises_through_the_phase_change(self):
        d = diagrams.th_data("air", 101325.0)
        self.assertIsNotNone(d.bubble_point)
        self.assertIsNotNone(d.dew_point)
        for line in (d.liquid, d.two_phase, d.vapour):
            self.assertGreater(len(line), 10)
            for (h0, T0), (h1, T1) in zip(line, line[1:]):
                self.assertLess(h0, h1)
                self.assertLess(T0, T1)
        self.assertEqual(d.liquid[-1], d.bubble_point)
        self.assertEqual(d.two_phase[-1], d.dew_point)

    def test_ph_dome_and_isotherms(self):
        d = diagrams.ph_data("air", isotherms=(90.0, 300.0), P_min=5.0e4, P_max=2.0e6, points=20)
        dew = dict((P, h) for h, P in d.dew)
        for h, P in d.bubble:
            if P in dew:
                self.assertLess(h, dew[P])    # heat of vaporisation > 0
        # The dome's points are TLVN's: the saturated liquid's enthalpy at one pressure.
        h, P = d.bubble[0]
        with warnings.catch_warnings():   # the incipient phase's composition: not what is compared
            warnings.simplefilter("ignore", vorn32.VornWarning)
            self.assertEqual(h, vorn32.saturation_temperature("air", P, "bubble", method="legacy").liquid.enthalpy)
        # Isotherms are HTVN: 300 K is a gas at every pressure, enthalpy falling with P.
        iso = d.isotherms[300.0]
        self.assertEqual(len(iso), 20)
        self.assertTrue(all(h1 < h0 for (h0, _), (h1, _) in zip(iso, iso[1:])))
        self.assertEqual(iso[0][0], vorn32.state("air", iso[0][1], 300.0).enthalpy)
        self.assertRaises(ValueError, diagrams.ph_data, "air", P_min=1.0e6, P_max=1.0e5)

    def test_ts_isobars_rise_in_entropy(self):
        d = diagrams.ts_data("air", isobars=(1.0e5, 1.0e6), points=30)
        for P, line in d.isobars.items():
            self.assertGreater(len(line), 30)        # with the corners at the bubble and dew points
            for (s0, T0), (s1, T1) in zip(line, line[1:]):
                self.assertLess(T0, T1)
                self.assertLess(s0, s1)              # cp > 0: entropy rises with T at constant P
        self.assertRaises(ValueError, diagrams.ts_data, "air", T_min=100.0, T_max=90.0)


@unittest.skipIf(matplotlib is None, "matplotlib is not installed")
class Plots(unittest.TestCase):
    def lines(self, ax):
        return {line.get_label(): list(zip(line.get_xdata(), line.get_ydata())) for line in ax.lines}

    def test_each_plot_draws_its_data(self):
        cases = (
            (lambda: vplot.txy(P=101325.0), lambda d: {"bubble line (saturated liquid)": d.bubble,
                                                       "dew line (saturated vapour)": d.dew}),
            (lambda: vplot.envelope("air"), lambda d: {"bubble line (saturated liquid)": kpa(d.bubble),
                                                       "dew line (saturated vapour)": kpa(d.dew)}),
            (lambda: vplot.envelope("air", model="reference"),
             lambda d: {"bubble line (saturated liquid), reference model": kpa(d.bubble),
                        "dew line (saturated vapour), reference model": kpa(d.dew),
                        "critical point %.6g kPa at %.5g K" % (d.critical[1] / 1000.0, d.critical[0]):
                            kpa([d.critical[:2]])}),
            (lambda: vplot.th("air", 101325.0), lambda d: {"liquid": d.liquid, "liquid + vapour": d.two_phase,
                                                           "vapour": d.vapour}),
            (lambda: vplot.ph("air", isotherms=(100.0, 200.0), points=20),
             lambda d: {"bubble line (saturated liquid)": kpa(d.bubble), "dew line (saturated vapour)": kpa(d.dew),
                        "T = 100 K": kpa(d.isotherms[100.0]), "T = 200 K": kpa(d.isotherms[200.0])}),
            (lambda: vplot.ts("air", isobars=(1.0e5,), points=20),
             lambda d: {"bubble line (saturated liquid)": d.bubble, "dew line (saturated vapour)": d.dew,
                        "P = 100 kPa": d.isobars[1.0e5]}),
        )
        for draw, expected in cases:
            ax = draw()
            with self.subTest(plot=ax.get_title()):
                self.assertIsInstance(ax, matplotlib.axes.Axes)
                drawn = self.lines(ax)
                for label, points in expected(ax.vorn_data).items():
                    self.assertEqual(drawn[label], points)
                with tempfile.TemporaryDirectory() as work:
                    path = os.path.join(work, "plot.png")
                    ax.figure.savefig(path, dpi=40)
                    with open(path, "rb") as f:
                        self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
                matplotlib.pyplot.close(ax.figure)

    def test_draws_on_given_axes(self):
        figure, (left, right) = matplotlib.pyplot.subplots(1, 2)
        self.assertIs(vplot.txy(points=11, ax=left), left)
        self.assertIs(vplot.th("N2", 101325.0, points=20, ax=right), right)
        self.assertTrue(right.lines)
        matplotlib.pyplot.close(figure)


if __name__ == "__main__":
    unittest.main()
