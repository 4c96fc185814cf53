"""Tests of the validation tool's pieces on small fixtures, without the
library: the modules' one-way imports (only compute calls the library), the
reading of the reference files, and the statistics and summary cells of the
comparison.

Run by ctest (validation.package) with Python 3 alone: nothing here loads
the library or matplotlib.
"""

import ast
import math
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGE = os.path.join(HERE, "vorn_validate")

from vorn_validate import compare, load, plot, report  # noqa: E402
from vorn_validate.names import CS, KT  # noqa: E402
from vorn_validate.quantities import Quantity  # noqa: E402

# The modules in the order of their imports: each may import only those
# before it.
ORDER = ("names", "text", "load", "quantities", "compare", "compute", "plot", "report", "__main__")


def imports(module):
    """(the package's modules, the other top-level modules, those of them
    imported when the module is) that a module imports anywhere in it."""
    with open(os.path.join(PACKAGE, module + ".py"), encoding="utf-8") as f:
        tree = ast.parse(f.read())
    own, other = set(), set()
    at_load = {alias.name.split(".")[0] for node in tree.body if isinstance(node, ast.Import)
               for alias in node.names}
    at_load |= {node.module.split(".")[0] for node in tree.body
                if isinstance(node, ast.ImportFrom) and node.level == 0}
    for node in ast.walk(tree):
        if isinstance(node, ast.ImportFrom) and node.level == 1:
            if node.module:
                own.add(node.module)
            else:
                own.update(alias.name for alias in node.names)
        elif isinstance(node, ast.ImportFrom):
            other.add(node.module.split(".")[0])
        elif isinstance(node, ast.Import):
            other.update(alias.name.split(".")[0] for alias in node.names)
    return own, other, at_load


class Layers(unittest.TestCase):
    def test_every_module_is_in_the_order(self):
        found = {name[:-3] for name in os.listdir(PACKAGE) if name.endswith(".py")} - {"__init__"}
        self.assertEqual(found, set(ORDER))

    def test_modules_import_only_those_before_them_and_only_compute_calls_the_library(self):
        for i, module in enumerate(ORDER):
            with self.subTest(module=module):
                own, other, at_load = imports(module)
                self.assertLessEqual(own, set(ORDER[:i]))
                library = {"vorn32", "ctypes"} & other
                self.assertEqual(library, {"vorn32", "ctypes"} if module == "compute" else set())
                # matplotlib only inside the drawing functions (a run without plots needs none)
                self.assertNotIn("matplotlib", at_load)

    def test_importing_everything_but_compute_loads_neither_the_library_nor_matplotlib(self):
        self.assertEqual(plot.plot_files([]), [])
        self.assertNotIn("vorn32", sys.modules)
        self.assertNotIn("matplotlib", sys.modules)


def point(deviation=None, kind="rel", reference=2.0, model=None, T=None, P=None, fluid="N2",
          region="saturated liquid", label="density", method=None, routine="plvn"):
    """A compared point whose model value is `model`, or the one that gives
    `deviation` (per cent of the reference for "rel", absolute otherwise)."""
    if model is None:
        model = reference * (1.0 + deviation / 100.0) if kind == "rel" else reference + deviation
    q = Quantity(label, "1", kind, region, None, method)
    return compare.Point({"fluid": fluid, "T": T, "P": P, "line": 2}, q, routine, reference, model)


FAILED = "status 3 (no convergence)"


class Deviations(unittest.TestCase):
    def test_deviation_and_band_value_by_kind(self):
        cases = (
            # (kind, reference, model, deviation, band value, ok)
            ("rel", 2.0, 2.1, 5.0, 5.0, True),
            ("rel", 2.0, 1.9, -5.0, 5.0, True),
            ("K", 90.0, 89.75, -0.25, 0.25, True),
            ("mol/mol", 0.5, 0.503, 0.003, 0.003, True),
            # an enthalpy difference: the deviation in J/mol, banded in per cent of the reference
            ("J/mol", -1000.0, -990.0, 10.0, 1.0, True),
            ("J/mol", 0.0, 5.0, 5.0, None, True),
            ("rel", 2.0, FAILED, None, None, False),
            ("rel", 2.0, float("nan"), None, None, False),
            ("K", 90.0, float("inf"), None, None, False),
        )
        for kind, reference, model, deviation, band, ok in cases:
            with self.subTest(kind=kind, reference=reference, model=model):
                p = point(kind=kind, reference=reference, model=model)
                self.assertEqual(p.ok, ok)
                for got, expected in ((p.deviation, deviation), (p.band_value(), band)):
                    if expected is None:
                        self.assertIsNone(got)
                    else:
                        self.assertAlmostEqual(got, expected, places=9)

    def test_relative_and_volatility_of_missing_values(self):
        self.assertAlmostEqual(compare.relative(1.1, 1.0), 10.0, places=9)
        for legacy, reference in ((1.0, 0.0), (None, 1.0), (1.0, None)):
            self.assertTrue(math.isnan(compare.relative(legacy, reference)))
        # bubble point: the feed is the liquid; dew point: the feed is the vapour
        feed, incipient = (0.0, 0.5, 0.5), (0.0, 0.6, 0.4)
        self.assertAlmostEqual(compare.volatility("bubble", feed, incipient, 1, 2), (0.6 / 0.5) / (0.4 / 0.5))
        self.assertAlmostEqual(compare.volatility("dew", feed, incipient, 1, 2), (0.5 / 0.6) / (0.5 / 0.4))
        self.assertIsNone(compare.volatility("bubble", (0.0, 0.5, 0.5), incipient, 0, 1))


class Statistics(unittest.TestCase):
    def test_runs_within_a_band(self):
        cases = (
            # (deviations in order, band, lengths of the runs); None: a failed point
            ((0.5, 0.9, 1.0, 0.2), 1.0, (4,)),          # the band's edge is within it
            ((0.5, 3.0, 0.2, 0.3), 1.0, (1, 2)),
            ((0.5, None, 0.2), 1.0, (1, 1)),            # a failure ends a run
            ((3.0, -4.0), 1.0, ()),
            ((-0.5, -0.9), 1.0, (2,)),                  # by |deviation|
        )
        for deviations, band, lengths in cases:
            with self.subTest(deviations=deviations):
                # absolute deviations from a zero reference: exactly the numbers above
                points = [point(d, kind="K", reference=0.0) if d is not None else point(model=FAILED)
                          for d in deviations]
                found = compare.runs(points, band)
                self.assertEqual(tuple(len(r) for r in found), lengths)
                for run in found:
                    self.assertTrue(all(p.ok for p in run))

    def test_worst_mean_and_group(self):
        points = [point(0.5, T=90.0), point(-2.0, T=70.0), point(model=FAILED, T=80.0), point(1.0, T=None)]
        self.assertIs(compare.worst(points), points[1])
        self.assertIsNone(compare.worst([point(model=FAILED)]))
        self.assertAlmostEqual(compare.mean_abs(points), (0.5 + 2.0 + 1.0) / 3)
        self.assertIsNone(compare.mean_abs([point(model=FAILED)]))
        groups = compare.group(points + [point(0.1, T=70.0, region="saturated vapour")])
        self.assertEqual(sorted(groups), [("N2", "saturated liquid", "density", "plvn"),
                                          ("N2", "saturated vapour", "density", "plvn")])
        # sorted by T, a point without T first
        self.assertEqual([p.row["T"] for p in groups[("N2", "saturated liquid", "density", "plvn")]],
                         [None, 70.0, 80.0, 90.0])

    def test_the_better_transport_method(self):
        def transport(deviation, method, region="saturated liquid", label="viscosity", fluid="N2"):
            return point(deviation, T=80.0, fluid=fluid, region=region, label=label, method=method)
        points = [
            # liquid viscosity: kinetic theory lower on average by 12 points
            transport(10.0, CS), transport(-20.0, CS), transport(2.0, KT), transport(-4.0, KT),
            # vapour viscosity: within 1 point, no verdict either way
            transport(1.0, CS, "saturated vapour"), transport(-1.5, KT, "vapour"),
            # liquid conductivity by one method only: not compared
            transport(3.0, CS, label="thermal conductivity"),
            # not a pure fluid of the reference: outside both scopes
            transport(50.0, CS, fluid="air_ternary"), transport(0.0, KT, fluid="air_ternary"),
            # a failed point counts in neither mean
            point(model=FAILED, T=80.0, region="saturated liquid", label="viscosity", method=KT),
        ]
        verdicts = compare.transport_comparison(points)
        self.assertEqual([v[:4] for v in verdicts], [("pure fluids", "liquid", "viscosity", KT),
                                                     ("pure fluids", "vapour and gas", "viscosity", None)])
        stats = verdicts[0][4]
        self.assertAlmostEqual(stats[CS][0], 15.0)
        self.assertAlmostEqual(stats[KT][0], 3.0)
        self.assertIs(stats[CS][1], points[1])
        self.assertEqual((stats[CS][2], stats[KT][2]), (2, 2))
        rows = report.transport_rows(verdicts)
        self.assertEqual(rows[0], ["pure fluids", "liquid", "viscosity", "2", "15.0 %", "-20.0 % (N2, 80 K)",
                                   "3.0 %", "-4.0 % (N2, 80 K)",
                                   "**%s**" % KT])
        self.assertEqual(rows[1][-1], "no clear difference")


class SummaryCells(unittest.TestCase):
    def test_cells(self):
        sat = "saturated liquid"
        cases = (
            # (points, cell)
            ([point(0.5, T=70.0), point(-0.2, T=80.0), point(0.8, T=90.0)],
             "≤1 % throughout; largest +0.80 % at 90 K"),
            ([point(0.5, T=70.0), point(3.0, T=80.0), point(0.2, T=90.0), point(7.0, T=100.0)],
             "≤1 %: 70 K; 90 K; ≤5 %: 70–90 K; ≤10 % throughout; largest +7.00 % at 100 K"),
            ([point(20.0, T=70.0), point(30.0, T=80.0)],
             "≤1 %: nowhere; ≤5 %: nowhere; ≤10 %: nowhere; largest +30.00 % at 80 K"),
            # the failure is named after the bands of the valid points
            ([point(0.5, T=70.0), point(model=FAILED, T=85.0), point(-0.4, T=90.0)],
             "≤1 % throughout; largest +0.50 % at 70 K; **fails at 85 K** (status 3)"),
            ([point(model=FAILED, T=70.0), point(model=FAILED, T=80.0)], "fails: " + FAILED),
            # one point: its deviation and state
            ([point(0.25, kind="K", reference=90.0, T=300.0, P=101325.0, region=sat)],
             "+0.250 K (300 K, 101.3 kPa)"),
            # bubble points found at P: located by pressure; K bands
            ([point(0.05, kind="K", reference=80.0, T=80.0, P=1e5, region="bubble point", routine="tlvn"),
              point(0.3, kind="K", reference=90.0, T=90.0, P=2e5, region="bubble point", routine="tlvn")],
             "≤0.1 K: 100 kPa; ≤0.5 K throughout; largest +0.300 K at 200 kPa"),
        )
        for points, cell in cases:
            with self.subTest(cell=cell):
                self.assertEqual(report.summary_cell(points), cell)


# A reference file in the repository's layout: meta rows first, then states.
REFERENCE_CSV = """case,fluid,x_N2,x_Ar,x_O2,input,T_K,P_Pa,quantity,value,unit
meta,-,nan,nan,nan,,,,coolprop_version,8.0.0,
pure_crit,N2,1,0,0,"critical (numerical, superancillary)",126.192,3395800.4,T_crit,126.192,K
pure_crit,N2,1,0,0,critical (tabulated),126.2,3395800.4,T_crit,126.2,K
pure_const,N2,1,0,0,const,,,T_triple,63.151,K
pure_sat_T,N2,1,0,0,QT Q=0,70,,p_sat,38562.0,Pa
pure_sat_T,O2,0,0,1,QT Q=0,50,,status,FAILED,below triple point
mix_envelope,air_ternary,0.7812,0.0093,0.2095,build_phase_envelope,132.87,3846469.5,cricondentherm_T,132.87,K
"""

MODEL_CSV = """set,kind,fluid,x_N2,x_Ar,x_O2,T_K,rho_molm3,P_Pa,q,phase,quantity,value,unit
shown,meta,Nitrogen,1,0,0,,,,,,gas_constant,8.31451,J/(mol K)
shown,c_vle_QT,mixture,0,0.5,0.5,90,,,0,bubble,P_bubble,150000,Pa
shown,c_vle_QT,mixture,0,0.5,0.5,90,,,0,bubble,y_Ar,0.6,mol/mol
shown,c_vle_PQ,mixture,0.5,0.5,0,,,101325,1,dew,T_dew,80,K
shown,c_vle_QT,mixture,0,0.5,0.5,85,,,1,dew,P_dew,90000,Pa
shown,d_TPflash,mixture,0.7812,0.0093,0.2095,80,,101325,,twophase,vapor_fraction,0.58,mol/mol
shown,d_TPflash,mixture,0.7812,0.0093,0.2095,80,,101325,,twophase,x_N2,0.65,mol/mol
shown,d_TPflash,mixture,0.7812,0.0093,0.2095,300,,101325,,gas,Z,0.9998,1
"""


class Loading(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="vorn-validation-package-")
        self.reference = os.path.join(self.directory, load.REFERENCE_NAME)
        for name, text in ((load.REFERENCE_NAME, REFERENCE_CSV), (load.MODEL_NAME, MODEL_CSV)):
            with open(os.path.join(self.directory, name), "w", encoding="utf-8") as f:
                f.write(text)

    def tearDown(self):
        shutil.rmtree(self.directory)

    def test_rows_numbers_and_lines(self):
        meta, data = load.read_reference(self.reference)
        self.assertEqual(meta["coolprop_version"], ("8.0.0", ""))
        self.assertEqual(meta["reference file"], (self.reference, ""))
        self.assertEqual(len(data), 6)
        # the line numbers of the file (the header is line 1, the meta row line 2)
        self.assertEqual([r["line"] for r in data], [3, 4, 5, 6, 7, 8])
        sat = data[3]
        self.assertEqual((sat["z"], sat["T"], sat["P"], sat["number"]), ((1.0, 0.0, 0.0), 70.0, None, 38562.0))
        self.assertIsNone(data[4]["number"])               # a status row: not a number
        self.assertEqual(data[4]["value"], "FAILED")

    def test_critical_and_triple_points(self):
        _, data = load.read_reference(self.reference)
        # the numerical critical point, not the tabulated one; the pseudo-pure
        # air takes the ternary air's cricondentherm
        self.assertEqual(load.critical_temperatures(data), {
            "N2": 126.192, "air_ternary": 132.87, "Air_pseudo_pure_Lemmon2000": 132.87})
        self.assertEqual(load.triple_points(data), {"N2": 63.151})

    def test_the_reference_equations_results_beside_the_file(self):
        vle = load.model_reference(self.reference)
        # grouped by point, ordered by composition, then kind, then phase
        self.assertEqual([v[:4] for v in vle], [
            ("QT", "bubble", (0.0, 0.5, 0.5), 90.0), ("QT", "dew", (0.0, 0.5, 0.5), 85.0),
            ("PQ", "dew", (0.5, 0.5, 0.0), 101325.0)])
        self.assertEqual(vle[0][4], {"P_bubble": 150000.0, "y_Ar": 0.6})
        self.assertEqual(load.model_splits(self.reference),
                         [((0.7812, 0.0093, 0.2095), 80.0, 101325.0, {"vapor_fraction": 0.58, "x_N2": 0.65})])
        os.unlink(os.path.join(self.directory, load.MODEL_NAME))
        self.assertEqual((load.model_reference(self.reference), load.model_splits(self.reference)), ([], []))

    def test_find_reference(self):
        self.assertEqual(load.find_reference(self.reference), self.reference)
        self.assertIsNone(load.find_reference(os.path.join(self.directory, "missing.csv")))
        # by default the repository's copy beside the tool, never a directory outside the clone
        self.assertEqual(load.REFERENCE_DIR, os.path.join(HERE, "reference"))
        self.assertEqual(os.path.dirname(os.path.dirname(HERE)), load.ROOT)


if __name__ == "__main__":
    unittest.main(verbosity=2)
