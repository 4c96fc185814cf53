"""Tests of the validation report's generator: the check catches a committed
figure that no longer matches, the output does not change from run to run,
the dense curves against the reference model are dense, and a missing
reference file is a skip, or an error under CI=true.

Run by ctest (validation.generator) with VORN32_LIBRARY naming the library.
Exit status 77 (a skip for ctest) when the reference file is missing, except
under CI=true, where that is a failure.
"""

import csv
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import warnings

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "validate.py")

import validate  # noqa: E402,F401  (the command: puts the source tree's vorn32 on the path)
import vorn32  # noqa: E402
from vorn_validate import compute, load, names, plot, report  # noqa: E402

REFERENCE = load.find_reference(None)
COMMITTED = os.path.join(load.ROOT, "docs")


def run(*args, env=None):
    environment = dict(os.environ)
    environment.update(env or {})
    return subprocess.run([sys.executable, "-B", GENERATOR] + list(args), env=environment,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)


class Check(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="vorn-validation-test-")
        self.copy = os.path.join(self.directory, "docs")
        shutil.copytree(COMMITTED, self.copy)

    def tearDown(self):
        shutil.rmtree(self.directory)

    def edit(self, relative, old, new):
        path = os.path.join(self.copy, relative)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))

    def first_deviation(self):
        """The first relative deviation of the CSV (a committed figure) and its line."""
        with open(os.path.join(self.copy, "validation", "deviations.csv"), encoding="utf-8") as f:
            for line in f.read().splitlines()[1:]:
                cells = next(csv.reader([line]))
                if cells[-2] == "%" and cells[-3] and "," + cells[-3] + "," in line:
                    return line, cells[-3]
        self.fail("no relative deviation in deviations.csv")

    def test_the_committed_report_matches(self):
        result = run("--check", "--against", self.copy)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_changed_figure_on_the_page_fails_the_check(self):
        # The same figure as a table shows it: one digit off.
        with open(os.path.join(self.copy, "validation.md"), encoding="utf-8") as f:
            text = f.read()
        start = text.index("## Deviations by fluid and region")
        row = next(line for line in text[start:].splitlines() if line.startswith("| density |"))
        figure = row.split(" | ")[7]          # the deviation column, e.g. "-0.30 %"
        changed = figure[:-3] + ("1" if figure[-3] != "1" else "2") + figure[-2:]
        self.edit("validation.md", row, row.replace(figure, changed))
        result = run("--check", "--against", self.copy)
        self.assertEqual(result.returncode, 1)
        self.assertIn("no longer matches", result.stderr)
        self.assertIn(changed, result.stderr)

    def test_a_changed_value_in_the_csv_fails_the_check(self):
        line, deviation = self.first_deviation()
        self.edit(os.path.join("validation", "deviations.csv"), line,
                  line.replace("," + deviation + ",", ",%.6g," % (float(deviation) * 1.001)))
        result = run("--check", "--against", self.copy)
        self.assertEqual(result.returncode, 1)
        self.assertIn("deviations.csv", result.stderr)

    def test_a_missing_committed_file_fails_the_check(self):
        os.unlink(os.path.join(self.copy, "validation.md"))
        result = run("--check", "--against", self.copy)
        self.assertEqual(result.returncode, 1)
        self.assertIn("no committed file", result.stderr)


class Output(unittest.TestCase):
    def test_two_runs_write_the_same_text(self):
        directory = tempfile.mkdtemp(prefix="vorn-validation-test-")
        try:
            texts = []
            for name in ("a", "b"):
                out = os.path.join(directory, name)
                result = run("--no-plots", "--out", out)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(os.path.join(out, "validation.md"), "rb") as f:
                    page = f.read()
                with open(os.path.join(out, "validation", "deviations.csv"), "rb") as f:
                    texts.append((page, f.read()))
                # whole files only: no temporary file left behind
                self.assertEqual(sorted(os.listdir(os.path.join(out, "validation"))), ["deviations.csv"])
            self.assertEqual(texts[0], texts[1])
        finally:
            shutil.rmtree(directory)

    def test_every_model_value_in_the_csv_is_finite_or_a_stated_failure(self):
        with open(os.path.join(COMMITTED, "validation", "deviations.csv"), encoding="utf-8") as f:
            rows = list(csv.DictReader(f))
        self.assertGreater(len(rows), 500)
        for line in rows:
            model = line["model"]
            try:
                value = float(model)
            except ValueError:
                self.assertTrue(model.startswith("status "), line)
                continue
            self.assertTrue(value == value and abs(value) != float("inf"), line)


class Mapping(unittest.TestCase):
    """Model values of the report against direct calls of the package: each
    compared property is read from the right routine, phase, field and method."""

    CASES = (
        # (fluid, region, property, method, routine, T, P, the model value by a direct call)
        ("O2", "saturated liquid", "cp", "", "plvn", 70.0, None,
         lambda: vorn32.saturation_pressure("O2", 70.0, method="legacy").liquid.cp),
        ("N2", "saturated liquid", "viscosity", names.CS, "tlvn", None, 101325.0,
         lambda: vorn32.saturation_temperature("N2", 101325.0, method="legacy").liquid.viscosity_cs),
        ("N2", "saturated liquid", "viscosity", names.KT, "plvn", 80.0, None,
         lambda: vorn32.saturation_pressure("N2", 80.0, method="legacy").liquid.viscosity_kt),
        ("Ar", "saturated vapour", "thermal conductivity", names.KT, "plvn", 100.0, None,
         lambda: vorn32.saturation_pressure("Ar", 100.0, method="legacy").vapour.conductivity_kt),
        ("Ar", "saturation line", "enthalpy of vaporisation", "", "plvn", 110.0, None,
         lambda: (lambda s: s.vapour.enthalpy - s.liquid.enthalpy)(vorn32.saturation_pressure("Ar", 110.0, method="legacy"))),
        ("O2", "saturation line", "surface tension", "", "plvn", 90.0, None,
         lambda: vorn32.saturation_pressure("O2", 90.0, method="legacy").surface_tension),
        ("N2", "compressed liquid", "density", "", "htvn", 80.0, 5e6,
         lambda: vorn32.state("N2", 5e6, 80.0).liquid.molar_density),
        ("Ar", "supercritical (T > Tc)", "cv", "", "htvn", 300.0, 101325.0,
         lambda: vorn32.state("Ar", 101325.0, 300.0).vapour.cv),
        ("air_ternary", "dew point", "temperature", "", "dew", None, 1e6,
         lambda: vorn32.dew("air", 1e6).T),
        ("air_ternary", "bubble point", "incipient y N2", "", "tlvn", None, 3e5,
         lambda: vorn32.saturation_temperature("air", 3e5, "bubble", method="legacy").vapour.composition[0]),
        # the Newton routines beside the legacy searches (at 130 K PLVN fails, vorn_psat does not)
        ("air_ternary", "dew point", "temperature", "", "tsat", None, 1e6,
         lambda: vorn32.saturation_temperature("air", 1e6, "dew", method="newton").T),
        ("air_ternary", "bubble point", "pressure", "", "psat", 130.0, None,
         lambda: vorn32.saturation_pressure("air", 130.0, "bubble", method="newton").P),
        ("air_ternary", "dew point", "pressure", "", "plvn", 100.0, None,
         lambda: vorn32.saturation_pressure("air", 100.0, "dew", method="legacy").P),
        ("air_ternary", "two-phase split", "vapour fraction", "", "htvn", 80.0, 101325.0,
         lambda: vorn32.state("air", 101325.0, 80.0).vapour_fraction),
        ("air_ternary", "compressed liquid", "h - h(300 K, 1 atm)", "", "htvn", 80.0, 1e6,
         lambda: vorn32.state("air", 1e6, 80.0).enthalpy - vorn32.state("air", 101325.0, 300.0).enthalpy),
    )

    @classmethod
    def setUpClass(cls):
        with open(os.path.join(COMMITTED, "validation", "deviations.csv"), encoding="utf-8") as f:
            cls.rows = list(csv.DictReader(f))

    def row(self, fluid, region, label, method, routine, T, P):
        found = [r for r in self.rows if (r["fluid"], r["region"], r["property"], r["method"],
                                          r["routine"]) == (fluid, region, label, method, routine)
                 and (T is None or float(r["T_K"]) == T) and (P is None or float(r["P_Pa"]) == P)]
        self.assertEqual(len(found), 1, (fluid, region, label, method, routine, T, P))
        return found[0]

    def test_model_values_come_from_the_stated_routine_and_field(self):
        for fluid, region, label, method, routine, T, P, direct in self.CASES:
            with self.subTest(fluid=fluid, region=region, property=label, method=method):
                row = self.row(fluid, region, label, method, routine, T, P)
                expected = direct()
                self.assertEqual(row["model"], "%.10g" % expected)
                reference = float(row["reference"])
                deviation = (100.0 * (expected - reference) / reference if row["deviation_unit"] == "%"
                             else expected - reference)
                self.assertEqual(row["deviation"], "%.6g" % deviation)


class Warnings(unittest.TestCase):
    """The report's account of the validity check agrees with the check itself."""

    def test_flagged_states_of_the_report_are_those_the_check_flags(self):
        warnings_of = compute.validity_check()
        self.assertIsNotNone(warnings_of, "the library has no vorn_record_warnings")
        with open(os.path.join(COMMITTED, "validation.md"), encoding="utf-8") as f:
            page = f.read()
        section = page[page.index("### Warnings of the validity check"):]
        section = section[:section.index("\n### ")]
        cases = (
            # (state by a direct call, warning it must carry, text of the report's row)
            (lambda: vorn32.saturation_temperature("Ar", 101325.0, "dew", method="legacy"), "composition_out_of_range",
             "Ar TLVN: 1 (87.26 K)"),
            (lambda: vorn32.saturation_pressure("Ar", 70.0, method="legacy"), "below_triple_point", "Ar PLVN: 2 (70–80 K)"),
        )
        for state, warning, text in cases:
            with self.subTest(warning=warning):
                result = state()
                names = [name for name, _ in warnings_of(result.record, result.routine)]
                self.assertIn(warning, names)
                row = next(line for line in section.splitlines() if line.startswith("| %s |" % warning))
                self.assertIn(text, row)
        # A state of the report that is plainly physical carries none, and the
        # report says the region of a warning nobody reaches is not covered.
        self.assertEqual(warnings_of(vorn32.state("N2", 101325.0, 300.0).record, "htvn"), [])
        self.assertIn("`impossible_heat_capacity`", section)


class FromAClone(unittest.TestCase):
    def test_the_reference_files_are_in_the_repository(self):
        here = os.path.join(load.ROOT, "tools", "validate", "reference")
        self.assertEqual(os.path.dirname(REFERENCE), os.path.normpath(here))
        self.assertTrue(os.path.isfile(os.path.join(here, load.MODEL_NAME)))
        with open(os.path.join(here, "PROVENANCE.md"), encoding="utf-8") as f:
            provenance = f.read()
        for name in (load.REFERENCE_NAME, load.MODEL_NAME):
            self.assertIn(name, provenance)

    def test_argon_column_binaries_by_both_methods_and_models(self):
        vle = load.model_reference(REFERENCE)
        lines = report.column_binaries(compute.column_binaries(vle))
        rows = [line.split(" | ") for line in lines if line.startswith("| ") and " | " in line][2:]
        by = {}
        for cells in rows:
            by.setdefault(cells[0].lstrip("| ").split(" ")[0], set()).add(cells[3])
        on_reference = {"vorn_psat (reference model)", "vorn_tsat (reference model)"}
        for binary in ("Ar-O2", "N2-Ar"):
            self.assertEqual(by.get(binary), ({"PLVN", "vorn_psat", "TLVN", "vorn_tsat"} | on_reference)
                             & by.get(binary, set()))
            self.assertTrue({"vorn_psat", "vorn_tsat"} & by[binary], binary)
            self.assertTrue({"PLVN", "TLVN"} & by[binary], binary)
            self.assertTrue(on_reference & by[binary], binary)
        # The reference model's rows are its own points: within rounding of the reference values.
        for cells in rows:
            if cells[3] in on_reference:
                self.assertIn(cells[4], ("+0.00 %", "-0.00 %", "+0.000 K", "-0.000 K"), cells)
        # A Newton row's deviation is the routine's own: Ar-O2 5/95 bubble pressure at its T.
        kind, phase, z, T, values = next(v for v in vle if v[2] == (0.0, 0.05, 0.95))
        self.assertEqual((kind, phase), ("QT", "bubble"))
        P = vorn32.saturation_pressure(z, T, "bubble", method="newton").P
        row = next(cells for cells in rows if cells[0].endswith("Ar-O2 0.05/0.95") and cells[3] == "vorn_psat")
        self.assertEqual(row[4], "%+.2f %%" % (100.0 * (P / values["P_bubble"] - 1.0)))


class DenseCurves(unittest.TestCase):
    """The legacy model against the reference model over temperature: every
    curve dense enough to show a trend, each panel drawn for every fluid, a
    value equal to the direct calls, and the page listing every curve."""

    @classmethod
    def setUpClass(cls):
        cls.curves = compute.dense_curves()

    def test_each_curve_has_at_least_40_finite_points(self):
        self.assertTrue(self.curves)
        for c in self.curves:
            with self.subTest(fluid=c.fluid, panel=c.panel, series=c.label):
                self.assertGreaterEqual(len(c.finite), 40)
        for fluid, *_ in names.CURVE_FLUIDS:
            self.assertEqual({c.panel for c in self.curves if c.fluid == fluid}, set(names.CURVE_PANELS))

    def test_a_curve_value_is_the_two_models_by_direct_calls(self):
        cases = (
            # (fluid, panel, series, index of the temperature, legacy / reference model by direct calls)
            ("O2", "saturated cp", "liquid", 10,
             lambda T: vorn32.saturation_pressure("O2", T).liquid.cp /
             vorn32.saturation_pressure("O2", T, model="reference").liquid.cp),
            ("air_ternary", "viscosity", "1000 kPa, legacy kinetic theory", 50,
             lambda T: vorn32.state("air", 1e6, T).phases[0].viscosity_kt /
             vorn32.state("air", 1e6, T, model="reference").phases[0].viscosity_cs),
        )
        for fluid, panel, label, i, direct in cases:
            with self.subTest(fluid=fluid, panel=panel, series=label), warnings.catch_warnings():
                warnings.simplefilter("ignore", vorn32.VornWarning)
                c = next(c for c in self.curves if (c.fluid, c.panel, c.label) == (fluid, panel, label))
                self.assertAlmostEqual(c.deviation[i], 100.0 * (direct(c.T[i]) - 1.0), places=9)

    def test_the_page_lists_every_curve_with_its_points(self):
        with open(os.path.join(COMMITTED, "validation.md"), encoding="utf-8") as f:
            page = f.read()
        section = page[page.index("### The legacy model against the reference model, dense curves"):]
        for c in self.curves:
            row = "| %s | %s | %s | %d |" % (names.FLUIDS[c.fluid][1].split(" (")[0], c.panel, c.label,
                                             len(c.finite))
            self.assertIn(row, section)
        for name, _, _ in plot.dense_plot_files(self.curves):
            self.assertIn("(validation/%s)" % name, page)


class MissingReference(unittest.TestCase):
    def test_missing_reference_is_a_skip_outside_ci(self):
        result = run("--check", "--reference", "/nonexistent/reference_eos_values.csv", env={"CI": ""})
        self.assertEqual(result.returncode, load.SKIP)
        self.assertIn("skipped", result.stderr)

    def test_missing_reference_fails_under_ci(self):
        result = run("--check", "--reference", "/nonexistent/reference_eos_values.csv", env={"CI": "true"})
        self.assertEqual(result.returncode, 1)
        self.assertIn("CI=true", result.stderr)


if __name__ == "__main__":
    if REFERENCE is None:
        if os.environ.get("CI", "").lower() == "true":
            print("test_validate: the reference file is missing (CI=true: a failure)", file=sys.stderr)
            sys.exit(1)
        print("test_validate: the reference file is missing; skipped", file=sys.stderr)
        sys.exit(load.SKIP)
    unittest.main(verbosity=2)
