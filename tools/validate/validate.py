#!/usr/bin/env python3
"""The validation report: the model's values against reference-quality values.

Reads the reference file (reference_eos_values.csv), computes the library's
value for every reference row it can through the vorn32 Python package
(public interface only), and writes

    OUT/validation.md                 the report (summary first)
    OUT/validation/deviations.csv     every compared value, one a line
    OUT/validation/*.png              deviation plots (matplotlib)

The output depends only on the reference file and on the library's results:
fixed formatting, fixed order, no timestamps.  With --compare DIR the text
files written are compared with those under DIR, and the exit status is 1 when
any line differs (the committed report no longer matches the library).

Exit status: 0 done, 1 the comparison found differences or an error occurred,
77 the reference file is missing and CI is not set (a skip for ctest; under
CI=true a missing reference file is an error).
"""

import argparse
import csv
import ctypes
import difflib
import functools
import io
import math
import os
import sys
import tempfile
import warnings

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "bindings", "python"))

import vorn32  # noqa: E402  (the package of this source tree)

REFERENCE_NAME = "reference_eos_values.csv"
# The reference equations' own vapour-liquid equilibria (binaries of the
# argon column among them), beside the reference file.
MODEL_NAME = "reference_model_values.csv"
# Where the reference directory is looked for, relative to the project root:
# the copy in the repository (tools/validate/reference/PROVENANCE.md says
# where it comes from), then the shared directory beside the clone.
REFERENCE_DIRS = (os.path.join("tools", "validate", "reference"),
                  os.path.join("..", "shared", "reference"),
                  os.path.join("..", "..", "shared", "reference"))
SKIP = 77

# ---------------------------------------------------------------------------
# Fluids, regions, quantities
# ---------------------------------------------------------------------------

# Reference fluid name -> (short name used in file names, name in the report).
FLUIDS = {
    "N2": ("n2", "Nitrogen"),
    "Ar": ("ar", "Argon"),
    "O2": ("o2", "Oxygen"),
    "air_ternary": ("air", "Air (N2 0.7812, Ar 0.0093, O2 0.2095; mixture reference)"),
    "N2_O2_binary": ("n2o2", "N2-O2 (0.79, 0.21; mixture reference)"),
    "Air_pseudo_pure_Lemmon2000": ("airpp", "Air (N2 0.7812, Ar 0.0092, O2 0.2096; pseudo-pure reference)"),
}
FLUID_ORDER = tuple(FLUIDS)
PURE = ("N2", "Ar", "O2")
MIXTURES = ("air_ternary", "N2_O2_binary", "Air_pseudo_pure_Lemmon2000")

REGIONS = (
    "saturated liquid",
    "saturated vapour",
    "saturation line",
    "compressed liquid",
    "vapour",
    "supercritical (T > Tc)",
    "dilute gas",
    "two-phase split",
    "bubble point",
    "dew point",
    "molar mass",
)

# Kinds of deviation: how it is formed, its unit, its format, and the three
# bands of the summary.
KINDS = {
    "rel": ("%", "%+.2f", (1.0, 5.0, 10.0)),
    "K": ("K", "%+.3f", (0.1, 0.5, 1.0)),
    "J/mol": ("J/mol", "%+.1f", None),         # banded relative to the reference value
    "mol/mol": ("mol/mol", "%+.4f", (0.001, 0.005, 0.01)),
}

CS = "corresponding states"
KT = "kinetic theory"


class Quantity:
    """One compared property: its label, unit, kind of deviation and where the
    model's value comes from (a function of the model result)."""

    def __init__(self, label, unit, kind, region, value, method=None, weak=False):
        self.label = label
        self.unit = unit
        self.kind = kind
        self.region = region
        self.value = value
        self.method = method
        self.weak = weak

    @property
    def name(self):
        return self.label + (" (%s)" % self.method if self.method else "")


def phase_of(result, name):
    return result.liquid if name == "liquid" else result.vapour


def phase_value(name, attribute):
    return lambda r: getattr(phase_of(r, name), attribute)


def transport(label, unit, region, phase, attribute, weak=False):
    """The corresponding-states and the kinetic-theory value of a transport property."""
    return [Quantity(label, unit, "rel", region, phase_value(phase, attribute + "_cs"), CS, weak),
            Quantity(label, unit, "rel", region, phase_value(phase, attribute + "_kt"), KT, weak)]


def saturation_quantities():
    """Properties of a pure fluid's saturation state (a model result with both phases)."""
    q = {
        "p_sat": [Quantity("vapour pressure", "Pa", "rel", "saturation line", lambda r: r.P)],
        "T_sat": [Quantity("saturation temperature", "K", "K", "saturation line", lambda r: r.T)],
        "rhomolar_liq": [Quantity("density", "mol/dm3", "rel", "saturated liquid",
                                  phase_value("liquid", "molar_density"))],
        "rhomolar_vap": [Quantity("density", "mol/dm3", "rel", "saturated vapour",
                                  phase_value("vapour", "molar_density"))],
        "h_vap": [Quantity("enthalpy of vaporisation", "J/mol", "J/mol", "saturation line",
                           lambda r: r.vapour.enthalpy - r.liquid.enthalpy)],
        "cpmolar_liq": [Quantity("cp", "J/(mol K)", "rel", "saturated liquid", phase_value("liquid", "cp"))],
        "cpmolar_vap": [Quantity("cp", "J/(mol K)", "rel", "saturated vapour", phase_value("vapour", "cp"))],
        "viscosity_liq": transport("viscosity", "Pa s", "saturated liquid", "liquid", "viscosity"),
        "viscosity_vap": transport("viscosity", "Pa s", "saturated vapour", "vapour", "viscosity"),
        "conductivity_liq": transport("thermal conductivity", "W/(m K)", "saturated liquid", "liquid",
                                      "conductivity"),
        "conductivity_vap": transport("thermal conductivity", "W/(m K)", "saturated vapour", "vapour",
                                      "conductivity"),
        "surface_tension": [Quantity("surface tension", "N/m", "rel", "saturation line",
                                     lambda r: r.surface_tension)],
    }
    return q


def single_phase_quantities(region, weak_transport):
    """Properties of a single-phase state at T and P (the model result and the
    phase present in it)."""
    def present(attribute):
        return lambda r: getattr(r.phases[0], attribute)
    q = {
        "rhomolar": [Quantity("density", "mol/dm3", "rel", region, present("molar_density"))],
        "rhomass": [Quantity("mass density", "kg/m3", "rel", region, present("mass_density"))],
        "cpmolar": [Quantity("cp", "J/(mol K)", "rel", region, present("cp"))],
        "cvmolar": [Quantity("cv", "J/(mol K)", "rel", region, present("cv"))],
        "Z": [Quantity("compressibility factor", "1", "rel", region, present("Z"))],
    }
    for key in ("viscosity", "viscosity_mixrule_approx"):
        q[key] = [Quantity("viscosity", "Pa s", "rel", region, present("viscosity_cs"), CS,
                           weak_transport or key.endswith("approx")),
                  Quantity("viscosity", "Pa s", "rel", region, present("viscosity_kt"), KT,
                           weak_transport or key.endswith("approx"))]
    for key in ("conductivity", "conductivity_mixrule_approx"):
        q[key] = [Quantity("thermal conductivity", "W/(m K)", "rel", region, present("conductivity_cs"),
                           CS, key.endswith("approx")),
                  Quantity("thermal conductivity", "W/(m K)", "rel", region, present("conductivity_kt"),
                           KT, key.endswith("approx"))]
    return q


def saturation_point_quantities(region, incipient):
    """Bubble or dew point of a mixture: temperature or pressure, densities and
    the incipient phase's composition."""
    letter = "y" if incipient == "vapour" else "x"
    q = {
        "T_bubble": [Quantity("temperature", "K", "K", region, lambda r: r.T)],
        "T_dew": [Quantity("temperature", "K", "K", region, lambda r: r.T)],
        "p_bubble": [Quantity("pressure", "Pa", "rel", region, lambda r: r.P)],
        "p_dew": [Quantity("pressure", "Pa", "rel", region, lambda r: r.P)],
        "rhomolar_liq": [Quantity("liquid density", "mol/dm3", "rel", region,
                                  phase_value("liquid", "molar_density"))],
        "rhomolar_vap": [Quantity("vapour density", "mol/dm3", "rel", region,
                                  phase_value("vapour", "molar_density"))],
    }
    for i, component in enumerate(("N2", "Ar", "O2")):
        key = "%s_incipient_%s_%s" % (letter, "vap" if incipient == "vapour" else "liq", component)
        q[key] = [Quantity("incipient %s %s" % (letter, component), "mol/mol", "mol/mol", region,
                           (lambda i: lambda r: phase_of(r, incipient).composition[i])(i))]
    return q


def two_phase_quantities():
    region = "two-phase split"
    q = {
        "vapour_fraction_molar": [Quantity("vapour fraction", "mol/mol", "mol/mol", region,
                                           lambda r: r.vapour_fraction)],
        "rhomolar_bulk": [Quantity("overall density", "mol/dm3", "rel", region,
                                   lambda r: r.mass_density / r.molar_mass / 1000.0)],
        "rhomolar_liq": [Quantity("liquid density", "mol/dm3", "rel", region,
                                  phase_value("liquid", "molar_density"))],
        "rhomolar_vap": [Quantity("vapour density", "mol/dm3", "rel", region,
                                  phase_value("vapour", "molar_density"))],
    }
    for i, component in enumerate(("N2", "Ar", "O2")):
        q["x_liq_" + component] = [Quantity("liquid x %s" % component, "mol/mol", "mol/mol", region,
                                            (lambda i: lambda r: r.liquid.composition[i])(i))]
        q["y_vap_" + component] = [Quantity("vapour y %s" % component, "mol/mol", "mol/mol", region,
                                            (lambda i: lambda r: r.vapour.composition[i])(i))]
    return q


ENTHALPY_DIFFERENCE = "hmolar_minus_h(300K,101325Pa)"

# Reference cases that are not property values of a state the model can be
# put in, with the reason given in the report.
NOT_COMPUTED = {
    "mix_const": "constants of the reference mixture model (reducing values, gas constant)",
    "ppair_const": "names of the reference models",
    "pure_crit": "critical points: the library has no routine that returns one",
    "mix_critical": "critical points of mixtures: the library has no routine that returns one",
    "mix_envelope": "cricondentherm and cricondenbar: the library has no phase-envelope routine",
    "pure_check": "a self-check of the reference library",
    "mix_probe": "round trips of the reference library's own flash routines; their values repeat "
                 "other rows (the two-phase split, the bubble and dew points); those at a vapour "
                 "fraction of one half are compared",
}
NOT_COMPUTED_QUANTITIES = {
    "speed_of_sound": "the record carries no speed of sound",
    "gas_constant": "the library's gas constant is not part of its public interface",
    "T_triple": "not a model output; used below as the lower limit of use",
    "phase": "a label; the phase the model finds is shown in the tables",
    "status": "a status row of the reference file",
}


# ---------------------------------------------------------------------------
# Reading the reference file
# ---------------------------------------------------------------------------

def find_reference(explicit):
    if explicit:
        return explicit if os.path.isfile(explicit) else None
    for relative in REFERENCE_DIRS:
        path = os.path.normpath(os.path.join(ROOT, relative, REFERENCE_NAME))
        if os.path.isfile(path):
            return path
    return None


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def read_reference(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    meta = {r["quantity"]: (r["value"], r["unit"]) for r in rows if r["case"] == "meta"}
    meta["reference file"] = (path, "")  # the equilibria of the reference equations lie beside it
    data = []
    for line, r in enumerate(rows, start=2):
        if r["case"] == "meta":
            continue
        r = dict(r)
        r["line"] = line
        r["z"] = tuple(float(r[k]) for k in ("x_N2", "x_Ar", "x_O2"))
        r["T"] = number(r["T_K"])
        r["P"] = number(r["P_Pa"])
        r["number"] = number(r["value"])
        data.append(r)
    return meta, data


def critical_temperatures(data):
    """Critical temperature of each pure fluid, cricondentherm of each mixture
    (the pseudo-pure air takes that of the ternary air), from the file."""
    tc = {}
    for r in data:
        if r["case"] == "pure_crit" and r["quantity"] == "T_crit" and "numerical" in r["input"]:
            tc[r["fluid"]] = r["number"]
        if r["case"] == "mix_envelope" and r["quantity"] == "cricondentherm_T":
            tc[r["fluid"]] = r["number"]
    if "air_ternary" in tc:
        tc.setdefault("Air_pseudo_pure_Lemmon2000", tc["air_ternary"])
    return tc


def triple_points(data):
    return {r["fluid"]: r["number"] for r in data
            if r["case"] == "pure_const" and r["quantity"] == "T_triple"}


# ---------------------------------------------------------------------------
# The model's results
# ---------------------------------------------------------------------------

class Failure:
    """A model call that did not give a usable result (shown in the tables)."""

    def __init__(self, text):
        self.text = text


def call(function, *args, **kwargs):
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            return function(*args, **kwargs)
    except vorn32.VornError as error:
        return Failure("status %d (%s)" % (error.code, error.message))
    except ValueError as error:
        return Failure("rejected: %s" % error)


def state_region(r, result, tc):
    if r["case"] == "anchor_transport":
        return "dilute gas" if "dilute" in r["input"] else "compressed liquid"
    if r["T"] > tc.get(r["fluid"], float("inf")):
        return "supercritical (T > Tc)"
    if isinstance(result, Failure) or result.two_phase:
        return "vapour"
    return "compressed liquid" if result.liquid is not None else "vapour"


class Point:
    """One compared value."""

    def __init__(self, row, quantity, routine, reference, model, note="", series=None, result=None):
        self.row = row
        self.result = result
        self.quantity = quantity
        self.routine = routine
        self.reference = reference
        self.model = model
        self.note = note
        # Points of one series are summarised together: the routine, except
        # that a pure fluid's saturation states from PLVN (at T) and TLVN (at
        # 1 atm) form one series.
        self.series = series or routine

    @property
    def ok(self):
        return isinstance(self.model, float) and math.isfinite(self.model)

    @property
    def deviation(self):
        if not self.ok:
            return None
        if self.quantity.kind == "rel":
            return 100.0 * (self.model - self.reference) / self.reference
        return self.model - self.reference

    @property
    def relative(self):
        """The deviation in per cent of the reference (for banding)."""
        if not self.ok or self.reference == 0.0:
            return None
        return 100.0 * (self.model - self.reference) / self.reference

    def band_value(self):
        """The number compared with the summary's bands."""
        if self.quantity.kind == "J/mol":
            return None if self.relative is None else abs(self.relative)
        d = self.deviation
        return None if d is None else abs(d)


class Model:
    """Evaluates the model once per state and keeps the results."""

    def __init__(self):
        self.cache = {}

    def get(self, key, function, *args):
        if key not in self.cache:
            self.cache[key] = call(function, *args)
        return self.cache[key]

    def state(self, z, P, T):
        return self.get(("htvn", z, P, T), vorn32.state, z, P, T)

    def tlvn(self, z, P, kind):
        return self.get(("tlvn", z, P, kind), functools.partial(vorn32.saturation_temperature, method="legacy"),
                        z, P, kind)

    def plvn(self, z, T, kind):
        return self.get(("plvn", z, T, kind), functools.partial(vorn32.saturation_pressure, method="legacy"),
                        z, T, kind)

    def tsat(self, z, P, kind):
        return self.get(("tsat", z, P, kind), functools.partial(vorn32.saturation_temperature, method="newton"),
                        z, P, kind)

    def psat(self, z, T, kind):
        return self.get(("psat", z, T, kind), functools.partial(vorn32.saturation_pressure, method="newton"),
                        z, T, kind)

    def kvalue(self, z, P, kind):
        function = vorn32.bubble if kind == "bubble" else vorn32.dew
        return self.get((kind, z, P), function, z, P)

    def half_vaporised(self, z, P=None, T=None):
        """The HTVN state with a vapour fraction of one half at the given P
        (the temperature found by bisection between 60 and 140 K) or at the
        given T (the pressure found between 1 kPa and 3 MPa), 80 halvings."""
        key = ("half", z, P, T)
        if key not in self.cache:
            low, high = (60.0, 140.0) if T is None else (1e3, 3e6)
            result = None
            for _ in range(80):
                middle = 0.5 * (low + high)
                result = call(vorn32.state, z, P if T is None else middle, middle if T is None else T)
                if isinstance(result, Failure):
                    break
                # The vapour fraction rises with T at fixed P and falls with P at fixed T.
                if (result.vapour_fraction < 0.5) == (T is None):
                    low = middle
                else:
                    high = middle
            self.cache[key] = result
        return self.cache[key]


def value_of(quantity, result):
    if isinstance(result, Failure):
        return result.text
    try:
        v = quantity.value(result)
    except (AttributeError, IndexError, TypeError):
        v = None
    if v is None:
        return "not in the record"
    return float(v)


def phase_label(result):
    if isinstance(result, Failure):
        return result.text
    if result.routine in ("tlvn", "plvn", "tsat", "psat", "bubble", "dew"):
        return "saturation point"
    if result.two_phase:
        return "two-phase (vapour fraction %.4f)" % result.vapour_fraction
    return "liquid" if result.liquid is not None else "vapour"


def evaluate(data, tc):
    """All compared points, and the rows not compared with their reasons."""
    model = Model()
    points = []
    skipped = []
    saturation = saturation_quantities()
    mix_bubble = saturation_point_quantities("bubble point", "vapour")
    mix_dew = saturation_point_quantities("dew point", "liquid")
    split = two_phase_quantities()
    h300 = {}
    dense_note = {}

    def reference_enthalpy(z):
        if z not in h300:
            h300[z] = model.state(z, 101325.0, 300.0)
        return h300[z]

    for r in data:
        case, q, z = r["case"], r["quantity"], r["z"]
        half = case == "mix_probe" and "Q=0.5" in r["input"] and (
            (r["input"].startswith("PQ") and q in ("T", "rhomolar")) or
            (r["input"].startswith("QT") and q in ("p", "rhomolar")))
        if case in NOT_COMPUTED and q != "molar_mass" and not half:
            skipped.append((r, NOT_COMPUTED[case]))
            continue
        if q in NOT_COMPUTED_QUANTITIES or r["number"] is None:
            if q == "status" and r["value"] != "OK":
                skipped.append((r, "%s: %s" % (r["value"], r["unit"])))
            elif q not in ("phase", "status", "T_triple"):
                skipped.append((r, NOT_COMPUTED_QUANTITIES.get(q, "not a number")))
            continue
        entries = []   # (quantity, routine, result, note[, series])
        if case in ("pure_const", "mix_const", "ppair_const") and q == "molar_mass":
            result = model.state(z, 101325.0, 300.0)
            entries.append((Quantity("molar mass", "kg/mol", "rel", "molar mass",
                                     lambda s: s.molar_mass), "htvn", result, ""))
        elif case == "pure_sat_T":
            result = model.plvn(z, r["T"], "bubble")
            for quantity in saturation[q]:
                entries.append((quantity, "plvn", result, "", "saturation"))
        elif case == "pure_nbp":
            kind = "bubble" if r["input"].startswith("PQ Q=0") else "dew"
            result = model.tlvn(z, r["P"], kind)
            if q == "T_sat":
                quantity = Quantity("normal boiling point (%s)" % kind, "K", "K", "saturation line",
                                    lambda s: s.T)
                entries.append((quantity, "tlvn", result, ""))
                entries.append((quantity, kind, model.kvalue(z, r["P"], kind), ""))
            else:
                for quantity in saturation[q]:
                    entries.append((quantity, "tlvn", result, "at 1 atm", "saturation"))
        elif case in ("pure_gas", "pure_compressed_liquid", "mix_pt_single", "ppair_pt", "anchor_pt",
                      "anchor_transport"):
            result = model.state(z, r["P"], r["T"])
            region = state_region(r, result, tc)
            if case == "anchor_transport" and not isinstance(result, Failure) and "rho=" in r["input"]:
                density = r["input"].split("rho=")[1].split(" (")[0]
                if "mol/dm3" in density:
                    note = "reference at %s; the model's density at this T, P is %s mol/dm3" % (
                        density, g(result.phases[0].molar_density, 5))
                    dense_note[r["line"]] = note
            if q == ENTHALPY_DIFFERENCE and (r["T"], r["P"]) == (300.0, 101325.0):
                skipped.append((r, "h - h(300 K, 1 atm) at 300 K, 1 atm: zero by definition"))
                continue
            if q == ENTHALPY_DIFFERENCE:
                base = reference_enthalpy(z)
                quantity = Quantity("h - h(300 K, 1 atm)", "J/mol", "J/mol", region,
                                    (lambda base: lambda s: s.enthalpy - base.enthalpy)(base))
                entries.append((quantity, "htvn", result if not isinstance(base, Failure) else base, ""))
            else:
                weak = r["fluid"] in ("air_ternary", "N2_O2_binary")
                for quantity in single_phase_quantities(region, weak)[q]:
                    if not isinstance(result, Failure) and result.two_phase:
                        entries.append((quantity, "htvn", Failure("model gives " + phase_label(result)), ""))
                    else:
                        entries.append((quantity, "htvn", result, dense_note.get(r["line"], "")
                                        or ("" if isinstance(result, Failure) else phase_label(result))))
        elif half:
            at_pressure = r["input"].startswith("PQ")
            result = model.half_vaporised(z, P=r["P"]) if at_pressure else model.half_vaporised(z, T=r["T"])
            if q == "rhomolar":
                quantity = Quantity("overall density at vapour fraction 0.5", "mol/dm3", "rel",
                                    "two-phase split", lambda s: s.mass_density / s.molar_mass / 1000.0)
            elif at_pressure:
                quantity = Quantity("temperature at vapour fraction 0.5", "K", "K", "two-phase split",
                                    lambda s: s.T)
            else:
                quantity = Quantity("pressure at vapour fraction 0.5", "Pa", "rel", "two-phase split",
                                    lambda s: s.P)
            entries.append((quantity, "htvn", result, "vapour fraction %.6f" % result.vapour_fraction
                            if not isinstance(result, Failure) else ""))
        elif case == "mix_pt_twophase":
            result = model.state(z, r["P"], r["T"])
            if q == ENTHALPY_DIFFERENCE:
                base = reference_enthalpy(z)
                quantity = Quantity("h - h(300 K, 1 atm)", "J/mol", "J/mol", "two-phase split",
                                    (lambda base: lambda s: s.enthalpy - base.enthalpy)(base))
                entries.append((quantity, "htvn", result, ""))
            else:
                for quantity in split[q]:
                    entries.append((quantity, "htvn", result, ""))
        elif case in ("mix_bubble", "mix_dew", "ppair_bubble", "ppair_dew"):
            kind = "bubble" if case.endswith("bubble") else "dew"
            table = mix_bubble if kind == "bubble" else mix_dew
            for quantity in table[q]:
                entries.append((quantity, "tlvn", model.tlvn(z, r["P"], kind), ""))
                entries.append((quantity, "tsat", model.tsat(z, r["P"], kind), ""))
                entries.append((quantity, kind, model.kvalue(z, r["P"], kind), ""))
        elif case == "anchor_sat_T":
            kind = "bubble" if q == "p_bubble" else "dew"
            table = mix_bubble if kind == "bubble" else mix_dew
            for quantity in table[q]:
                entries.append((quantity, "plvn", model.plvn(z, r["T"], kind), ""))
                entries.append((quantity, "psat", model.psat(z, r["T"], kind), ""))
        else:
            skipped.append((r, "no rule for this row"))
            continue
        for entry in entries:
            quantity, routine, result, note = entry[:4]
            if "ancillary" in r["input"]:
                note = "; ".join(filter(None, (note, "reference from the pseudo-pure model's ancillary "
                                                     "equation, not a phase equilibrium")))
            value = value_of(quantity, result)
            if value == "not in the record":
                skipped.append((r, "%s of a %s: the record carries none" %
                                (quantity.label, phase_label(result))))
                continue
            points.append(Point(r, quantity, routine, r["number"], value, note,
                                entry[4] if len(entry) > 4 else None, result))
    return points, skipped


# ---------------------------------------------------------------------------
# Formatting
# ---------------------------------------------------------------------------

ROUTINE_TEXT = {
    "htvn": "HTVN (T, P)",
    "plvn": "PLVN (T)",
    "tlvn": "TLVN (P)",
    "psat": "vorn_psat (Newton, T)",
    "tsat": "vorn_tsat (Newton, P)",
    "bubble": "BUBBLE (K-value, P)",
    "dew": "DEW (K-value, P)",
}


def g(value, digits=6):
    if value is None:
        return ""
    if isinstance(value, str):
        return value
    return "%.*g" % (digits, value)


def kpa(P):
    if P is None:
        return ""
    return ("%.6g" % (P / 1000.0))


def deviation_text(p):
    if not p.ok:
        return "n/a"
    unit, fmt, _ = KINDS[p.quantity.kind]
    text = fmt % p.deviation
    return "%s %s" % (text, unit)


def span(values, unit, digits=4):
    lo, hi = min(values), max(values)
    if g(lo, digits) == g(hi, digits):
        return "%s %s" % (g(lo, digits), unit)
    return "%s–%s %s" % (g(lo, digits), g(hi, digits), unit)


# What locates a reference point in the summary: the temperature on a pure
# fluid's saturation line, the pressure at a bubble or dew point found at P
# (the temperature where it was found at T), both elsewhere.
def state_text(points, region=None):
    Ts = [p.row["T"] for p in points if p.row["T"] is not None]
    Ps = [p.row["P"] / 1000.0 for p in points if p.row["P"] is not None]
    parts = []
    show_T = region not in ("bubble point", "dew point") or points[0].routine in ("plvn", "psat")
    show_P = region not in ("saturated liquid", "saturated vapour", "saturation line") and \
        not (region in ("bubble point", "dew point") and points[0].routine in ("plvn", "psat"))
    if Ts and show_T:
        parts.append(span(Ts, "K"))
    if Ps and show_P:
        parts.append(span(Ps, "kPa"))
    return ", ".join(parts)


def runs(points, band):
    """Maximal runs of consecutive points (in the order of T, then P) whose
    deviation is within the band."""
    out, current = [], []
    for p in points:
        v = p.band_value()
        if v is not None and v <= band:
            current.append(p)
        else:
            if current:
                out.append(current)
            current = []
    if current:
        out.append(current)
    return out


def worst(points):
    valid = [p for p in points if p.ok]
    if not valid:
        return None
    return max(valid, key=lambda p: p.band_value())


def sort_key(p):
    return (p.row["T"] if p.row["T"] is not None else -1.0, p.row["P"] if p.row["P"] is not None else -1.0)


def group(points):
    """{(fluid, region, quantity name, series): [points sorted by T, P]}."""
    groups = {}
    for p in points:
        groups.setdefault((p.row["fluid"], p.quantity.region, p.quantity.name, p.series), []).append(p)
    for key in groups:
        groups[key].sort(key=sort_key)
    return groups


def band_names(kind):
    unit, _, bands = KINDS[kind]
    if bands is None:
        return ("1 %", "5 %", "10 %")
    return tuple("%s %s" % (g(b), unit) for b in bands)


def bands_of(kind):
    bands = KINDS[kind][2]
    return bands if bands is not None else (1.0, 5.0, 10.0)


def markdown_table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join("---" for _ in header) + "|"]
    for row in rows:
        lines.append("| " + " | ".join(cell.replace("|", "\\|") for cell in row) + " |")
    return lines


# ---------------------------------------------------------------------------
# The report
# ---------------------------------------------------------------------------

def mean_abs(points):
    values = [abs(p.deviation) for p in points if p.ok]
    return sum(values) / len(values) if values else None


def short_fluid(fluid):
    return {"air_ternary": "air", "N2_O2_binary": "N2-O2",
            "Air_pseudo_pure_Lemmon2000": "air pseudo-pure"}.get(fluid, fluid)


def transport_comparison(points):
    """Rows of the method comparison: per phase and property, the mean and the
    largest |deviation| of each method over the pure fluids and, separately,
    over the pseudo-pure air (whose transport reference is a correlation of
    air itself).  A method is called better when its mean |deviation| is
    lower by more than 1 percentage point."""
    rows, verdicts = [], []
    scopes = (("pure fluids", PURE), ("air (pseudo-pure reference)", ("Air_pseudo_pure_Lemmon2000",)))
    phases = (("liquid", ("saturated liquid", "compressed liquid")),
              ("vapour and gas", ("saturated vapour", "vapour", "supercritical (T > Tc)", "dilute gas")))
    for scope_name, fluids in scopes:
        for phase_name, regions in phases:
            for label in ("viscosity", "thermal conductivity"):
                stats = {}
                for method in (CS, KT):
                    valid = [p for p in points if p.ok and p.row["fluid"] in fluids
                             and p.quantity.region in regions and p.quantity.label == label
                             and p.quantity.method == method]
                    if valid:
                        stats[method] = (mean_abs(valid), max(valid, key=lambda p: abs(p.deviation)),
                                         len(valid))
                if len(stats) < 2:
                    continue
                difference = stats[CS][0] - stats[KT][0]
                better = KT if difference > 1.0 else CS if difference < -1.0 else None
                cells = [scope_name, phase_name, label, str(stats[CS][2])]
                for method in (CS, KT):
                    m, w, _ = stats[method]
                    cells.append("%.1f %%" % m)
                    cells.append("%+.1f %% (%s, %s K)" % (w.deviation, short_fluid(w.row["fluid"]),
                                                          g(w.row["T"], 4)))
                cells.append("**%s**" % better if better else "no clear difference")
                rows.append(cells)
                verdicts.append((scope_name, phase_name, label, better, stats))
    return rows, verdicts


def saturation_series(points, fluid, region, label, method=None):
    return sorted([p for p in points if p.row["fluid"] == fluid and p.series == "saturation"
                   and p.quantity.region == region and p.quantity.label == label
                   and p.quantity.method == method and p.ok], key=sort_key)


def below_triple_point(data, triple):
    """The model's saturated liquid at the reference file's states below a
    triple point (where the file has no values): [(fluid, T, result)]."""
    out = []
    for r in data:
        if r["case"] == "pure_sat_T" and r["quantity"] == "status" and "below triple point" in r["unit"]:
            out.append((r["fluid"], r["T"], call(vorn32.saturation_pressure, r["z"], r["T"], "bubble", method="legacy")))
    return sorted(out, key=lambda item: (PURE.index(item[0]), item[1]))


LINE_ENDS = (("N2", (1.0, 0.0, 0.0)), ("Ar", (0.0, 1.0, 0.0)), ("O2", (0.0, 0.0, 1.0)),
             ("air_ternary", vorn32.AIR))


def saturation_line_ends(tc):
    """Where PLVN stops returning a saturation point as T rises towards the
    critical region: per fluid and kind, the last temperature with a result
    before the first failure, on a grid of 0.25 K from Tc - 10 K refined to
    0.01 K.  Returns [(fluid, kind, last T, first failing T, failure text)]."""
    out = []
    for fluid, z in LINE_ENDS:
        start = tc[fluid] - 10.0
        for kind in ("bubble", "dew"):
            last, failure = None, None
            for step in (0.25, 0.01):
                T = start if last is None else last
                failure = None
                for i in range(1, 200):
                    trial = round(T + i * step, 2)
                    result = call(vorn32.saturation_pressure, z, trial, kind, method="legacy")
                    if isinstance(result, Failure):
                        failure = (trial, result.text)
                        break
                    last = trial
                if last is None or failure is None:
                    break
            out.append((fluid, kind, last, failure))
    return out


def line_end_table(ends, tc):
    rows = []
    for fluid, kind, last, failure in ends:
        rows.append([short_fluid(fluid), kind, g(last) if last is not None else "none",
                     "%s K: %s" % (g(failure[0]), failure[1].split(" (")[0]) if failure else "none up to the grid end",
                     "%s K (%s)" % (g(tc[fluid], 6), "critical temperature" if fluid in PURE else "cricondentherm"),
                     "%+.2f K" % (last - tc[fluid]) if last is not None else ""])
    return markdown_table(["fluid", "PLVN", "last T with a result / K", "first failure",
                           "reference", "last T − reference"], rows)


def validity_check():
    """The library's warnings of a record, as a function from a record and
    the routine that wrote it to [(name, message)] of the warnings it raises
    (vorn_bubble_dew_warnings for BUBBLE and DEW, vorn_record_warnings for the
    others); None when the library has no such check."""
    lib = ctypes.CDLL(vorn32.library_path())
    try:
        check, name, message = lib.vorn_record_warnings, lib.vorn_warning_name, lib.vorn_warning_message
    except AttributeError:
        return None
    kvalue_check = getattr(lib, "vorn_bubble_dew_warnings", check)
    for f in (check, kvalue_check):
        f.restype, f.argtypes = ctypes.c_uint32, [ctypes.POINTER(ctypes.c_double)]
    for f in (name, message):
        f.restype, f.argtypes = ctypes.c_char_p, [ctypes.c_uint32]

    def warnings_of(record, routine):
        function = kvalue_check if routine in ("bubble", "dew") else check
        bits = function((ctypes.c_double * vorn32.RECORD_FIELDS)(*record))
        return [(name(1 << i).decode("utf-8", "replace"), message(1 << i).decode("utf-8", "replace"))
                for i in range(32) if bits & (1 << i)]
    return warnings_of


def warnings_section(points, frozen):
    """Which model states of the report carry which warning of the validity
    check, and which flagged regions the reference file does not reach."""
    warnings_of = validity_check()
    if warnings_of is None:
        return []
    states = {}      # id of the result -> (result, [points], [warnings])
    for p in points:
        if p.result is None or isinstance(p.result, Failure):
            continue
        entry = states.setdefault(id(p.result), (p.result, [], warnings_of(p.result.record, p.result.routine)))
        entry[1].append(p)
    flagged = {}
    for result, pts, found in states.values():
        for name, message in found:
            flagged.setdefault((name, message), []).append((result, pts))
    lines = ["### Warnings of the validity check", "",
             "`vorn_record_warnings` flags records that are not physical, and liquids whose heat "
             "capacity lies outside the model's validated accuracy (`liquid_cp_inaccurate`); "
             "`vorn_bubble_dew_warnings` adds, for BUBBLE and DEW, the pressures where their "
             "correlation departs from the equation-of-state routines. Of the %d model states "
             "behind this report (each computed once, with the reference's inputs), %d carry a "
             "warning:" % (len(states), len({id(r) for v in flagged.values() for r, _ in v})), ""]
    for fluid, T, result in frozen:
        if not isinstance(result, Failure):
            for name, message in warnings_of(result.record, result.routine):
                flagged.setdefault((name, message), []).append((result, []))
    rows = []
    for (name, message), items in sorted(flagged.items()):
        where = {}
        for result, pts in items:
            key = (pts[0].row["fluid"] if pts else next(f for f, T, r in frozen if r is result),
                   result.routine)
            where.setdefault(key, []).append(result.T)
        places = "; ".join("%s %s: %d (%s)" % (short_fluid(f), routine.upper(), len(Ts), span(Ts, "K"))
                           for (f, routine), Ts in sorted(where.items(), key=lambda i: (
                               FLUID_ORDER.index(i[0][0]), i[0][1])))
        compared = [p for _, pts in items for p in pts if p.ok]
        shown = []
        for kind in ("rel", "K", "J/mol"):
            values = [p for p in compared if p.quantity.kind == kind]
            if values:
                w = max(values, key=lambda p: abs(p.deviation))
                shown.append("largest %s (%s %s %s)" % (deviation_text(w), short_fluid(w.row["fluid"]),
                                                        w.quantity.name, state_text([w])))
        if name == "composition_out_of_range":
            offsets = [abs(sum(phase.composition) - 1.0) for result, _ in items for phase in result.phases]
            fractions = [x for result, _ in items for phase in result.phases for x in phase.composition]
            shown.append("mole fractions %s to %s; sums of a phase's fractions off 1 by up to %.2g"
                         % (g(min(fractions), 6), g(max(fractions), 6), max(offsets)))
        unreferenced = sum(1 for _, pts in items if not pts)
        if unreferenced:
            shown.append("%d state%s without a reference value" % (unreferenced, "s" if unreferenced > 1 else ""))
        rows.append([name, message, str(len(items)), places, "; ".join(shown)])
    if rows:
        lines.extend(markdown_table(["warning", "meaning", "states", "fluid, routine: states (T)",
                                     "deviations at these states"], rows))
    else:
        lines.append("None of them carries a warning.")
    lines.append("")
    names = {}
    for i in range(32):
        name = ctypes.CDLL(vorn32.library_path()).vorn_warning_name
        name.restype, name.argtypes = ctypes.c_char_p, [ctypes.c_uint32]
        text = name(1 << i)
        if text:
            names[text.decode()] = i
    missing = sorted(n for n in names if n not in {name for name, _ in flagged}
                     and not any(n == w for _, _, r in frozen if not isinstance(r, Failure)
                                 for w, _ in warnings_of(r.record, r.routine)))
    if missing:
        lines.append("No reference state reaches the regions flagged %s: the reference file "
                     "does not cover them, and this report says nothing about the model there." %
                     ", ".join("`%s`" % n for n in missing))
        lines.append("")
    big = sorted([p for p in points if p.ok and p.quantity.kind == "rel" and abs(p.deviation) > 20.0
                  and p.result is not None and not isinstance(p.result, Failure)
                  and not warnings_of(p.result.record, p.result.routine) and not p.quantity.weak],
                 key=lambda p: -abs(p.deviation))
    if big:
        lines.append("Of the other inaccuracies, the largest deviations of this report carry no "
                     "warning (%s); where these are transport values, the front ends mark the "
                     "other method's value as the one to use (see below)." % "; ".join(
                         "%s %s %s %+.0f %% at %s" % (short_fluid(p.row["fluid"]), p.quantity.region,
                                                      p.quantity.name, p.deviation, state_text([p]))
                         for p in big[:4]))
        lines.append("")
    return lines


def not_to_use(points, triple, tc, frozen):
    """Lines of the "where not to use" list, from the numbers."""
    lines = []
    tp = ", ".join("%s %s K" % (f, g(triple[f], 5)) for f in PURE if f in triple)
    model_there = []
    for fluid, T, result in frozen:
        if isinstance(result, Failure):
            model_there.append("%s %s K: %s" % (fluid, g(T, 4), result.text))
        else:
            model_there.append("%s at %s K gives %s kPa and a liquid cp of %s J/(mol K)" % (
                fluid, g(T, 4), g(result.P / 1000.0, 4), g(result.liquid.cp, 4)))
    nbp = [p for p in points if p.series == "saturation" and p.routine == "tlvn"
           and p.quantity.label == "cp" and p.quantity.region == "saturated liquid"
           and p.row["fluid"] in {f for f, _, _ in frozen}]
    lines.append("- **Below the triple points** (%s): the liquid would be solid, and the model has "
                 "no solid phase. It still returns numbers down to %.1f K (the equation of state "
                 "extrapolated); the reference file has none there%s. The model has no freezing "
                 "line for mixtures either: nothing tells when a cold liquid mixture would freeze."
                 % (tp, vorn32.temperature_window()[0],
                    (": %s, against %s J/(mol K) in the reference at the normal boiling point" %
                     ("; ".join(model_there), "; ".join(g(p.reference, 4) for p in nbp)))
                    if model_there else ""))
    for fluid in PURE:
        cp = saturation_series(points, fluid, "saturated liquid", "cp")
        bad = [p for p in cp if abs(p.deviation) > 5.0 and p.row["T"] < tc.get(fluid, 0.0) - 20.0]
        if not bad:
            continue
        good = [p for p in cp if abs(p.deviation) <= 2.0 and p.row["T"] > bad[-1].row["T"]]
        text = ", ".join("%+.0f %% at %s K" % (p.deviation, g(p.row["T"], 4)) for p in bad)
        limit = good[0].row["T"] if good else bad[-1].row["T"]
        if good:
            text += "; within 2 %% from %s K up" % g(limit, 4)
        compressed = [p for p in points if p.row["fluid"] == fluid and p.quantity.label == "cp"
                      and p.quantity.region == "compressed liquid" and p.ok and abs(p.deviation) > 5.0]
        for p in compressed:
            text += "; compressed liquid %+.0f %% at %s K, %s MPa" % (p.deviation, g(p.row["T"], 4),
                                                                    g(p.row["P"] / 1e6, 4))
        lines.append("- **%s liquid heat capacity below %s K**: saturated liquid %s. Liquid "
                     "enthalpy and entropy differences of the cold liquid (subcooling duties, "
                     "THVN/TSVN with a cold liquid feed) inherit this."
                     % (FLUIDS[fluid][1], g(limit, 4), text))
    mixture_cp = [p for p in points if p.row["fluid"] in MIXTURES and p.quantity.label == "cp"
                  and p.quantity.region == "compressed liquid" and p.ok and abs(p.deviation) > 5.0]
    if mixture_cp:
        lines.append("- **Liquid air heat capacity** (compressed liquid, use with care): %s." % ", ".join(
            "%+.1f %% (%s, %s K, %s MPa)" % (p.deviation, short_fluid(p.row["fluid"]),
                                             g(p.row["T"], 4), g(p.row["P"] / 1e6, 4))
            for p in sorted(mixture_cp, key=sort_key)))
    near = []
    for fluid in PURE:
        limit = tc.get(fluid, 0.0) - 10.0
        for p in points:
            if (p.row["fluid"] == fluid and p.series == "saturation" and p.ok
                    and p.row["T"] is not None and p.row["T"] >= limit and p.quantity.kind == "rel"
                    and abs(p.deviation) > 10.0):
                near.append(p)
    if near:
        lines.append("- **Within about 10 K of the critical point** the saturation properties drift: "
                     "%s." % "; ".join("%s %s %s%s %+.0f %% at %s K" % (
                         short_fluid(p.row["fluid"]), p.quantity.region.replace("saturated ", ""),
                         p.quantity.label, " (%s)" % p.quantity.method if p.quantity.method else "",
                         p.deviation, g(p.row["T"], 4)) for p in sorted(near, key=lambda p: (
                             PURE.index(p.row["fluid"]), p.quantity.name))))
    cs = [p for p in points if p.row["fluid"] in PURE and p.quantity.label == "viscosity"
          and p.quantity.method == CS and p.ok and p.quantity.region in ("saturated liquid",
                                                                          "compressed liquid")]
    if cs:
        lines.append("- **Liquid viscosity by corresponding states** (field 21, and field 28 of a "
                     "system with liquid) deviates by %+.0f to %+.0f %% for the pure liquids; use the "
                     "kinetic-theory value (field 35) for liquids (see below)." %
                     (max(p.deviation for p in cs), min(p.deviation for p in cs)))
    failed = sorted([p for p in points if not p.ok], key=lambda p: (FLUID_ORDER.index(p.row["fluid"]),
                                                                    sort_key(p)))
    if failed:
        lines.append("- **Reference states where the model's routine fails**: %s." % "; ".join(
            "%s %s %s by %s at %s (%s)" % (short_fluid(p.row["fluid"]),
                                           p.quantity.region, p.quantity.label, p.routine.upper(),
                                           state_text([p]), p.model.split(" (")[0]) for p in failed))
    return lines


def headline(points):
    """A few numbers for the opening paragraph."""
    out = []
    items = (
        ("vapour pressure of N2, Ar, O2 (70–120 K)", "%",
         lambda p: p.row["fluid"] in PURE and p.quantity.label == "vapour pressure"),
        ("saturated-liquid density of N2, Ar, O2", "%",
         lambda p: p.row["fluid"] in PURE and p.quantity.label == "density"
         and p.quantity.region == "saturated liquid"),
        ("saturated-vapour density of N2, Ar, O2", "%",
         lambda p: p.row["fluid"] in PURE and p.quantity.label == "density"
         and p.quantity.region == "saturated vapour"),
        ("enthalpy of vaporisation of N2, Ar, O2", "J/mol",
         lambda p: p.row["fluid"] in PURE and p.quantity.label == "enthalpy of vaporisation"),
        ("bubble and dew temperatures of air and N2-O2 by TLVN (0.1–2 MPa)", "K",
         lambda p: p.row["fluid"] in MIXTURES and p.quantity.label == "temperature"
         and p.routine == "tlvn"),
        ("bubble and dew temperatures of air and N2-O2 by BUBBLE/DEW (0.1–2 MPa)", "K",
         lambda p: p.row["fluid"] in MIXTURES and p.quantity.label == "temperature"
         and p.routine in ("bubble", "dew")),
        ("bubble and dew pressures of air by PLVN (70–130 K)", "%",
         lambda p: p.row["fluid"] in MIXTURES and p.quantity.label == "pressure" and p.routine == "plvn"),
        ("bubble and dew temperatures of air and N2-O2 by vorn_tsat, the Newton routine (0.1–2 MPa)", "K",
         lambda p: p.row["fluid"] in MIXTURES and p.quantity.label == "temperature"
         and p.routine == "tsat"),
        ("bubble and dew pressures of air by vorn_psat, the Newton routine (70–130 K)", "%",
         lambda p: p.row["fluid"] in MIXTURES and p.quantity.label == "pressure" and p.routine == "psat"),
        ("liquid density of air and N2-O2 at bubble points and in the compressed liquid", "%",
         lambda p: p.row["fluid"] in MIXTURES and p.quantity.label in ("density", "liquid density")
         and p.quantity.region in ("bubble point", "compressed liquid") and p.routine not in ("tsat", "psat")),
        ("gas and supercritical density (all fluids)", "%",
         lambda p: p.quantity.label == "density" and p.quantity.region in
         ("vapour", "supercritical (T > Tc)")),
        ("gas and supercritical cp (all fluids)", "%",
         lambda p: p.quantity.label == "cp" and p.quantity.region in ("vapour", "supercritical (T > Tc)")),
    )
    for text, unit, select in items:
        chosen = [p for p in points if select(p) and p.ok]
        if not chosen:
            continue
        w = max(chosen, key=lambda p: abs(p.deviation))
        fmt = "%.2f" if unit != "J/mol" else "%.0f"
        out.append("- %s: mean |deviation| %s %s, largest %s %s (%s at %s K), %d points." %
                   (text[0].upper() + text[1:], fmt % mean_abs(chosen), unit,
                    ("%+" + fmt[1:]) % w.deviation, unit, short_fluid(w.row["fluid"]),
                    g(w.row["T"], 5), len(chosen)))
    return out


# The properties of the summary tables, in their order (label, method);
# the detail tables have every compared quantity.
SUMMARY_PROPERTIES = (
    ("vapour pressure", None), ("normal boiling point (bubble)", None),
    ("normal boiling point (dew)", None), ("temperature", None), ("pressure", None),
    ("density", None), ("liquid density", None), ("vapour density", None), ("overall density", None),
    ("vapour fraction", None), ("temperature at vapour fraction 0.5", None),
    ("pressure at vapour fraction 0.5", None), ("cp", None), ("cv", None), ("enthalpy of vaporisation", None),
    ("h - h(300 K, 1 atm)", None), ("surface tension", None),
    ("viscosity", CS), ("viscosity", KT), ("thermal conductivity", CS), ("thermal conductivity", KT),
    ("incipient y N2", None), ("incipient x N2", None), ("liquid x N2", None), ("vapour y N2", None),
)
SERIES_TEXT = {"saturation": "PLVN, TLVN", "htvn": "HTVN", "plvn": "PLVN", "tlvn": "TLVN",
               "psat": "vorn_psat", "tsat": "vorn_tsat", "bubble": "BUBBLE", "dew": "DEW"}


def summary_tables(groups):
    """The band tables: one for the pure fluids, one for the mixtures."""
    out = []
    order = {(label, method): i for i, (label, method) in enumerate(SUMMARY_PROPERTIES)}
    for title, fluids in (("Pure fluids", PURE), ("Air and N2-O2", MIXTURES)):
        keys = {}
        for (fluid, region, name, series), pts in groups.items():
            q = pts[0].quantity
            if fluid in fluids and (q.label, q.method) in order and not q.weak:
                keys[(region, name, series)] = (REGIONS.index(region), order[(q.label, q.method)],
                                                SERIES_TEXT[series])
        header = ["region", "property", "routine"] + [
            FLUIDS[f][1] if f in PURE else ("air" if f == "air_ternary" else "N2-O2" if f == "N2_O2_binary"
                                            else "air, pseudo-pure reference") for f in fluids]
        rows = []
        for region, name, series in sorted(keys, key=lambda k: keys[k]):
            cells = [region, name, SERIES_TEXT[series]]
            for fluid in fluids:
                pts = groups.get((fluid, region, name, series))
                cells.append(summary_cell(pts) if pts and not pts[0].quantity.weak else "")
            rows.append(cells)
        out.append("#### %s" % title)
        out.append("")
        out.extend(markdown_table(header, rows))
        out.append("")
    return out


def summary_cell(points):
    """The bands met, up to the first one that holds at every point, and the
    largest deviation; a single point gives its deviation."""
    kind = points[0].quantity.kind
    region = points[0].quantity.region
    valid = [p for p in points if p.ok]
    if not valid:
        return "fails: " + points[0].model
    if len(points) == 1:
        p = points[0]
        return "%s (%s)" % (deviation_text(p), state_text([p], None))
    parts = []
    w = worst(valid)
    for name, band in zip(band_names(kind), bands_of(kind)):
        found = runs(valid, band)
        if len(found) == 1 and len(found[0]) == len(valid):
            parts.append("≤%s throughout" % name)
            break
        parts.append("≤%s: %s" % (name, "; ".join(state_text(run, region) for run in found) or "nowhere"))
    parts.append("largest %s at %s" % (deviation_text(w), state_text([w], region)))
    for p in points:
        if not p.ok:
            parts.append("**fails at %s** (%s)" % (state_text([p], region), p.model.split(" (")[0]))
    return "; ".join(parts)


def detail_tables(groups):
    out = []
    for fluid in FLUID_ORDER:
        keys = sorted([k for k in groups if k[0] == fluid],
                      key=lambda k: (REGIONS.index(k[1]), k[2], k[3]))
        if not keys:
            continue
        out.append("### %s" % FLUIDS[fluid][1])
        out.append("")
        for region in REGIONS:
            rk = [k for k in keys if k[1] == region]
            if not rk:
                continue
            out.append("#### %s: %s" % (FLUIDS[fluid][0].upper() if fluid in PURE
                                        else short_fluid(fluid), region))
            out.append("")
            rows = []
            for k in rk:
                for p in groups[k]:
                    q = p.quantity
                    rows.append([q.name + (" ¹" if q.weak else ""), ROUTINE_TEXT[p.routine],
                                 g(p.row["T"]), kpa(p.row["P"]), q.unit, g(p.reference), g(p.model),
                                 deviation_text(p), p.note])
            out.extend(markdown_table(["property", "routine", "T / K", "P / kPa", "unit", "reference",
                                       "model", "deviation", "note"], rows))
            out.append("")
    return out


def write_csv(f, points):
    """Every compared value, one a line, in the order of the detail tables."""
    w = csv.writer(f, lineterminator="\n")
    w.writerow(["fluid", "region", "property", "method", "routine", "T_K", "P_Pa", "unit",
                "reference", "model", "deviation", "deviation_unit", "reference_line"])
    for p in sorted(points, key=lambda p: (FLUID_ORDER.index(p.row["fluid"]),
                                           REGIONS.index(p.quantity.region), p.quantity.name,
                                           p.routine) + sort_key(p)):
        q = p.quantity
        w.writerow([p.row["fluid"], q.region, q.label, q.method or "", p.routine,
                    g(p.row["T"], 12), g(p.row["P"], 12), q.unit, g(p.reference, 12),
                    g(p.model, 10), "" if not p.ok else "%.6g" % p.deviation, KINDS[q.kind][0],
                    p.row["line"]])


def provenance(meta, data):
    version = meta.get("coolprop_version", ("?", ""))[0]
    air_models = {r["quantity"]: r["value"] for r in data if r["case"] == "ppair_const"}
    return (
        "The reference values (`tools/validate/reference/%s`, about 750 values; "
        "`tools/validate/reference/PROVENANCE.md`) were computed, as its provenance states, with the open-source library CoolProp %s (its high-accuracy "
        "Helmholtz-energy backend): Span et al. (2000) for nitrogen, Tegeler et al. (1999) for "
        "argon, Schmidt & Wagner (1985) for oxygen, the mixture model with the binary parameters "
        "of Gernert (2013); viscosity and thermal conductivity of the pure fluids by Lemmon & "
        "Jacobsen (2004), surface tension by Mulero et al. (2012); the rows of pseudo-pure air use "
        "that library's air model (%s) and air transport correlations (%s). The mixture transport values "
        "are that library's own rough mixing rule and are weak evidence (marked ¹). They are what "
        "the real fluids do, as well as the best equations known describe them; this library's "
        "model is a fixed, older correlation, is not expected to match them, and nothing in the "
        "library was changed to match them." % (REFERENCE_NAME, version, air_models.get("EOS", "?"),
                                                 air_models.get("viscosity model", "?")))


PT_REGIONS = ("compressed liquid", "vapour", "supercritical (T > Tc)", "dilute gas", "two-phase split")
PLOT_SETS = (
    # (file suffix, title, [(regions, label, series)])
    ("saturation", "saturation states (PLVN at T; TLVN at 1 atm)", [
        (("saturation line",), "vapour pressure", ("saturation",)),
        (("saturation line",), "enthalpy of vaporisation", ("saturation",)),
        (("saturation line",), "surface tension", ("saturation",)),
        (("saturated liquid",), "density", ("saturation",)),
        (("saturated vapour",), "density", ("saturation",)),
        (("saturated liquid",), "cp", ("saturation",)),
        (("saturated vapour",), "cp", ("saturation",)),
        (("saturated liquid",), "viscosity", ("saturation",)),
        (("saturated vapour",), "viscosity", ("saturation",)),
        (("saturated liquid",), "thermal conductivity", ("saturation",)),
        (("saturated vapour",), "thermal conductivity", ("saturation",)),
    ]),
    ("bubble_dew", "bubble and dew points", [
        (("bubble point",), "temperature", ("tlvn", "tsat", "bubble")),
        (("dew point",), "temperature", ("tlvn", "tsat", "dew")),
        (("bubble point",), "pressure", ("plvn", "psat")),
        (("dew point",), "pressure", ("plvn", "psat")),
        (("bubble point",), "liquid density", ("tlvn", "tsat", "bubble")),
        (("dew point",), "vapour density", ("tlvn", "tsat", "dew")),
        (("bubble point",), "incipient y N2", ("tlvn", "tsat", "bubble")),
        (("dew point",), "incipient x N2", ("tlvn", "tsat", "dew")),
    ]),
    ("states", "states at given T and P (HTVN)", [
        (PT_REGIONS, "density", ("htvn",)),
        (PT_REGIONS, "cp", ("htvn",)),
        (PT_REGIONS, "h - h(300 K, 1 atm)", ("htvn",)),
        (PT_REGIONS, "viscosity", ("htvn",)),
        (PT_REGIONS, "thermal conductivity", ("htvn",)),
    ]),
)


def plot_panels(points, fluid, panels):
    used = []
    for regions, label, series in panels:
        chosen = [p for p in points if p.row["fluid"] == fluid and p.quantity.region in regions
                  and p.quantity.label == label and p.series in series and p.ok]
        if chosen:
            used.append((regions, label, chosen))
    # A set of single states is drawn only where a fluid has several.
    if panels is PLOT_SETS[2][2] and max((len({(p.row["T"], p.row["P"]) for p in c})
                                          for _, _, c in used), default=0) < 3:
        return []
    return used


REGION_COLOURS = ("tab:blue", "tab:orange", "tab:green", "tab:purple", "tab:brown")


def series_style(p, regions):
    """Legend text, marker, colour and whether the marker is filled, for the
    series a point belongs to: colour by transport method (or by region, or
    by routine), marker by routine."""
    parts = []
    if len(regions) > 1:
        parts.append(p.quantity.region)
    if p.routine in ("bubble", "dew"):
        parts.append(p.routine.upper() + " (K-value)")
    elif p.routine == "tlvn":
        parts.append("TLVN" if p.series != "saturation" else "TLVN, 1 atm")
    elif p.routine == "plvn":
        parts.append("PLVN")
    elif p.routine in ("tsat", "psat"):
        parts.append("vorn_%s (Newton)" % p.routine)
    if p.quantity.method:
        parts.append(p.quantity.method)
    if p.quantity.weak:
        parts.append("weak ref.")
    if len(regions) > 1:
        colour = REGION_COLOURS[PT_REGIONS.index(p.quantity.region)]
        marker = "^" if p.quantity.method == KT else "o"
    else:
        colour = {"bubble": "tab:orange", "dew": "tab:orange", "tsat": "tab:green",
                  "psat": "tab:green"}.get(p.routine, "tab:blue")
        if p.quantity.method == KT:
            colour = "tab:red"
        marker = {"bubble": "s", "dew": "s", "tsat": "D", "psat": "D"}.get(p.routine, "o")
        if p.series == "saturation" and p.routine == "tlvn":
            marker = "*"
        elif p.quantity.method == KT:
            marker = "^"
    filled = p.routine not in ("bubble", "dew", "tsat", "psat") and p.quantity.method != KT
    return ", ".join(parts), marker, colour, filled


def plots(points, directory):
    """Deviation plots; returns the list of (file, fluid, title) written."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    written = []
    for suffix, title, panels in PLOT_SETS:
        for fluid in FLUID_ORDER:
            used = plot_panels(points, fluid, panels)
            if not used:
                continue
            columns = 3 if len(used) > 4 else 2
            rows = (len(used) + columns - 1) // columns
            fig, axes = plt.subplots(rows, columns, figsize=(4.2 * columns, 3.0 * rows), squeeze=False)
            for ax in axes.flat[len(used):]:
                ax.axis("off")
            for ax, (regions, label, chosen) in zip(axes.flat, used):
                series = {}
                for p in sorted(chosen, key=sort_key):
                    series.setdefault(series_style(p, regions), []).append(p)
                for (name, marker, colour, filled), pts in sorted(series.items()):
                    line = ax.plot([p.row["T"] for p in pts], [p.deviation for p in pts],
                                   marker=marker, color=colour, linewidth=0.8,
                                   linestyle="-" if len(regions) == 1 and len(pts) > 1 else "none",
                                   markersize=10 if marker == "*" else 6, label=name)[0]
                    if not filled:
                        line.set_markerfacecolor("none")
                ax.axhline(0.0, color="black", linewidth=0.8)
                unit = KINDS[chosen[0].quantity.kind][0]
                ax.set_title(label if len(regions) > 1 else "%s, %s" % (label, regions[0]), fontsize=9)
                ax.set_xlabel("T / K", fontsize=8)
                ax.set_ylabel("deviation / %s" % unit, fontsize=8)
                ax.tick_params(labelsize=7)
                ax.grid(True, linewidth=0.3)
                if len(series) > 1 or len(regions) > 1:
                    ax.legend(fontsize=6)
            fig.suptitle("%s: model − reference, %s" % (FLUIDS[fluid][1], title), fontsize=10)
            fig.tight_layout(rect=(0, 0, 1, 0.95))
            name = "%s_%s.png" % (FLUIDS[fluid][0], suffix)
            fig.savefig(os.path.join(directory, name), dpi=90, metadata={"Software": None})
            plt.close(fig)
            written.append((name, fluid, title))
    return written


def plot_files(points):
    """The names plots() writes, without drawing (for --no-plots)."""
    out = []
    for suffix, title, panels in PLOT_SETS:
        for fluid in FLUID_ORDER:
            if plot_panels(points, fluid, panels):
                out.append(("%s_%s.png" % (FLUIDS[fluid][0], suffix), fluid, title))
    return out


def reference_model_section(points):
    """The states at given T and P again on the reference equations of state
    (vorn_state, model "reference"), beside the legacy model's deviations from
    the same reference values: densities, heat capacities, the
    compressibility factor, the two-phase splits, and the viscosity and
    conductivity of the corresponding-states slot, which on the reference
    model holds its own transport. The kinetic-theory slot is the legacy
    method on either model, and the reference enthalpies have their own zero,
    so neither is repeated here."""
    states = {}

    def reference_state(r):
        key = (tuple(r["z"]), r["P"], r["T"])
        if key not in states:
            states[key] = call(functools.partial(vorn32.state, model="reference"), r["z"], r["P"], r["T"])
        return states[key]

    rows = {}
    for p in points:
        q = p.quantity
        if p.routine != "htvn" or q.method == KT or q.kind == "J/mol" or q.label == "molar mass" or not p.ok:
            continue
        if "at vapour fraction" in q.label:  # states at a vapour fraction, not at the row's T and P
            continue
        result = reference_state(p.row)
        single = q.region != "two-phase split"
        if isinstance(result, Failure) or (single and result.two_phase) or \
                (not single and not result.two_phase):
            value = None
        else:
            value = value_of(q, result)
        other = Point(p.row, q, "state", p.reference, value if isinstance(value, float) else None)
        key = (FLUID_ORDER.index(p.row["fluid"]), q.region, q.name)
        rows.setdefault(key, (q, [], []))
        rows[key][1].append(p)
        rows[key][2].append(other)

    # Deviations below these are rounding of two implementations of the same
    # equations: shown as a bound, so that the page does not follow the last
    # digits of a solver's tolerance.
    floors = {"rel": 1e-6, "K": 1e-6, "mol/mol": 1e-8}

    def shown(value, q):
        unit = KINDS[q.kind][0]
        if value < floors[q.kind]:
            return "< %g %s" % (floors[q.kind], unit)
        return "%.3g %s" % (value, unit)

    def stats(group, q):
        devs = [abs(x.deviation) for x in group if x.deviation is not None]
        if not devs:
            return "—", "—"
        return shown(sum(devs) / len(devs), q), shown(max(devs), q)

    table = []
    for key in sorted(rows):
        q, legacy, reference = rows[key]
        failed = sum(1 for x in reference if x.deviation is None)
        table.append([FLUIDS[FLUID_ORDER[key[0]]][1], q.region, q.name, str(len(legacy))] +
                     list(stats(legacy, q)) + list(stats(reference, q)) + [str(failed) if failed else ""])
    lines = ["### The reference equations of state beside the legacy model", ""]
    lines.append("The same states at the reference T and P on the library's second model "
                 "(`vorn_state` on a workspace set to the reference model: the reference "
                 "equations of state of the three fluids and their mixture model). The reference "
                 "values' mixtures use other binary parameters than the reference model's, so "
                 "for mixtures the second model is not expected to agree exactly. The viscosity and "
                 "conductivity \"(corresponding states)\" rows compare the record's "
                 "corresponding-states fields, which on the reference model hold its own transport "
                 "(the pure fluids' and air's correlations, extended corresponding states for "
                 "other mixtures); the kinetic-theory fields are the legacy method on both models "
                 "and are left out, as are the enthalpies, which have their own zero on the "
                 "reference model. Mean "
                 "and largest |deviation| per fluid, region and quantity; \"not one phase\" "
                 "counts the states the reference model splits (or does not) unlike the "
                 "reference.")
    lines.append("")
    lines.extend(markdown_table(["fluid", "region", "quantity", "states", "legacy mean",
                                 "legacy largest", "reference mean", "reference largest",
                                 "not one phase"], table))
    lines.append("")
    return lines


def model_reference(reference_path):
    """The vapour-liquid equilibria of reference_model_values.csv beside the
    reference file: [(kind "QT"/"PQ", phase "bubble"/"dew", z, given, {quantity: value})]."""
    path = os.path.join(os.path.dirname(reference_path), MODEL_NAME)
    if not os.path.isfile(path):
        return []
    groups = {}
    with open(path, newline="", encoding="utf-8") as f:
        for r in csv.DictReader(f):
            if r["kind"] not in ("c_vle_QT", "c_vle_PQ"):
                continue
            z = tuple(float(r[c]) for c in ("x_N2", "x_Ar", "x_O2"))
            kind = r["kind"][-2:]
            given = float(r["T_K"] if kind == "QT" else r["P_Pa"])
            key = (kind, r["phase"], z, given)
            groups.setdefault(key, {})[r["quantity"]] = float(r["value"])
    return [key + (values,) for key, values in sorted(groups.items(), key=lambda kv: (kv[0][2], kv[0][0], kv[0][1]))]


def model_splits(reference_path):
    """The two-phase splits at given T and P of reference_model_values.csv:
    [(z, T, P, {quantity: value})]."""
    path = os.path.join(os.path.dirname(reference_path), MODEL_NAME)
    if not os.path.isfile(path):
        return []
    groups = {}
    with open(path, newline="", encoding="utf-8") as f:
        for r in csv.DictReader(f):
            if r["kind"] != "d_TPflash" or r["phase"] != "twophase":
                continue
            key = (tuple(float(r[c]) for c in ("x_N2", "x_Ar", "x_O2")), float(r["T_K"]), float(r["P_Pa"]))
            groups.setdefault(key, {})[r["quantity"]] = float(r["value"])
    return [key + (values,) for key, values in sorted(groups.items())]


def two_phase_splits(splits):
    """The section on two-phase splits: HTVN at the reference equations' T
    and P against their split."""
    if not splits:
        return []
    names = ("N2", "Ar", "O2")
    rows = []
    for z, T, P, values in splits:
        result = call(vorn32.state, z, P, T)
        mixture = "N2/Ar/O2 " + "/".join(g(v, 4) for v in z)
        if isinstance(result, Failure) or result.liquid is None or result.vapour is None:
            rows.append([mixture, g(T, 5), g(P / 1000.0, 6), "—", "—", "—", "—", "—",
                         result.text if isinstance(result, Failure) else "one phase"])
            continue
        dx = max(abs(result.liquid.composition[i] - values.get("x_" + c, 0.0)) for i, c in enumerate(names))
        dy = max(abs(result.vapour.composition[i] - values.get("y_" + c, 0.0)) for i, c in enumerate(names))
        rows.append([mixture, g(T, 5), g(P / 1000.0, 6),
                     "%.4f (ref. %.4f)" % (result.vapour_fraction, values["vapor_fraction"]),
                     "%.4f" % dx, "%.4f" % dy,
                     "%+.2f %%" % (100.0 * (result.liquid.molar_density * 1000.0 / values["rho_liq"] - 1.0)),
                     "%+.2f %%" % (100.0 * (result.vapour.molar_density * 1000.0 / values["rho_vap"] - 1.0)),
                     ", ".join(result.warnings) or "none"])
    lines = ["### Two-phase splits", ""]
    lines.append("HTVN at the temperature and pressure of the reference equations' own two-phase "
                 "splits (`%s`): the vapour fraction, the largest |model − reference| of the liquid "
                 "(x) and vapour (y) mole fractions, and the deviations of the phase densities." %
                 MODEL_NAME)
    lines.append("")
    lines.extend(markdown_table(["mixture", "T / K", "P / kPa", "vapour fraction", "x", "y",
                                 "liquid density", "vapour density", "warnings"], rows))
    lines.append("")
    return lines


# The light and the heavy component of each binary, for its relative volatility.
BINARY_PAIRS = {(True, True, False): (0, 1, "N2-Ar"), (False, True, True): (1, 2, "Ar-O2"),
                (True, False, True): (0, 2, "N2-O2")}


def column_binaries(vle):
    """The section on bubble and dew points of the binaries and ternaries of
    the reference equations (the argon column's Ar-O2 and N2-Ar among them),
    by both methods of the saturation routines: the legacy searches (PLVN at
    T, TLVN at P) and the Newton routines (vorn_psat, vorn_tsat)."""
    if not vle:
        return []
    names = ("N2", "Ar", "O2")
    rows = []
    for kind, phase, z, given, values in vle:
        incipient = "y" if phase == "bubble" else "x"
        ref_comp = [values.get("%s_%s" % (incipient, c)) for c in names]
        ref_comp = [0.0 if v is None else v for v in ref_comp]
        pair = BINARY_PAIRS.get(tuple(v > 0.0 for v in z))
        mixture = ("%s %s" % (pair[2], "/".join(g(v, 4) for v in z if v > 0.0))) if pair else \
            "N2/Ar/O2 %s" % "/".join(g(v, 4) for v in z)
        where = "%s K" % g(given, 6) if kind == "QT" else "%s kPa" % g(given / 1000.0, 6)
        for method in ("legacy", "newton", "reference"):
            # the reference model's own points: the same routines on that model
            options = {"model": "reference"} if method == "reference" else {"method": method}
            suffix = " (reference model)" if method == "reference" else ""
            if kind == "QT":
                routine = ("PLVN" if method == "legacy" else "vorn_psat") + suffix
                result = call(functools.partial(vorn32.saturation_pressure, **options), z, given, phase)
                ref = values.get("P_" + phase)
            else:
                routine = ("TLVN" if method == "legacy" else "vorn_tsat") + suffix
                result = call(functools.partial(vorn32.saturation_temperature, **options), z, given, phase)
                ref = values.get("T_" + phase)
            if isinstance(result, Failure):
                rows.append([mixture, phase, where, routine, "—", "—", "—", result.text])
                continue
            if kind == "QT":
                dev = "%+.2f %%" % (100.0 * (result.P / ref - 1.0))
            else:
                dev = "%+.3f K" % (result.T - ref)
            comp = result.incipient.composition
            dcomp = max(abs(a - b) for a, b in zip(comp, ref_comp))
            alpha = "—"
            if pair:
                i, j, _ = pair
                feed = z
                model_alpha = _volatility(phase, feed, comp, i, j)
                ref_alpha = _volatility(phase, feed, ref_comp, i, j)
                if model_alpha and ref_alpha:
                    alpha = "%s (ref. %s, %+.1f %%)" % (g(model_alpha, 4), g(ref_alpha, 4),
                                                        100.0 * (model_alpha / ref_alpha - 1.0))
            rows.append([mixture, phase, where, routine, dev, "%.4f" % dcomp, alpha,
                         ", ".join(result.warnings) or "none"])
    lines = ["### Binaries of the argon column, both saturation methods and both models", ""]
    lines.append("Bubble and dew points of the reference equations themselves (`%s`, their "
                 "vapour-liquid equilibria; the Lemmon et al. (2000) mixture model) against the "
                 "model's, by the legacy searches (PLVN at the reference T, TLVN at the reference P) "
                 "and by the Newton routines (vorn_psat, vorn_tsat, the front ends' default), and "
                 "the same routines on the library's reference model (its own equilibrium on the "
                 "reference equations: these rows check it against the reference values). "
                 "Deviation: of the saturation pressure (relative) or temperature (K); incipient: "
                 "the largest |model − reference| of the incipient phase's mole fractions; "
                 "relative volatility of the binary, light over heavy component, "
                 "α = (y_light/x_light)/(y_heavy/x_heavy); warnings: the library's flags on the "
                 "record." % MODEL_NAME)
    lines.append("")
    lines.extend(markdown_table(["mixture", "point", "at", "routine", "deviation", "incipient",
                                 "relative volatility", "warnings"], rows))
    lines.append("")
    return lines


def _volatility(phase, feed, incipient, i, j):
    """(y_i/x_i)/(y_j/x_j) of a saturation point: the feed is the liquid at a
    bubble point, the vapour at a dew point."""
    x, y = (feed, incipient) if phase == "bubble" else (incipient, feed)
    try:
        return (y[i] / x[i]) / (y[j] / x[j])
    except ZeroDivisionError:
        return None


# ---------------------------------------------------------------------------
# Dense curves: the legacy model against the library's reference model
# ---------------------------------------------------------------------------

# (fluid of the report, composition, lowest and highest temperature of the
# saturation curves / K, lowest temperature of the isobars / K).  The
# saturation curves stop short of the critical point (air: of the end of the
# legacy bubble line); the isobars start above the triple point.
CURVE_FLUIDS = (
    ("N2", "N2", 64.0, 125.0, 64.0),
    ("Ar", "Ar", 84.0, 149.5, 84.0),
    ("O2", "O2", 60.0, 153.0, 60.0),
    ("air_ternary", "air", 66.0, 128.0, 66.0),
)
CURVE_PRESSURES = (101325.0, 1e6, 5e6)
CURVE_POINTS = 60
ISOBAR_T_MAX = 300.0
CURVE_PANELS = ("saturation pressure", "saturated density", "saturated cp", "saturated viscosity",
                "density", "cp", "viscosity")


class Curve:
    """One dense curve: the legacy model's relative deviation (%) from the
    reference model over temperature, NaN where either gives no value."""

    def __init__(self, fluid, panel, label, T, deviation, style, phases=None):
        self.fluid, self.panel, self.label = fluid, panel, label
        self.T, self.deviation, self.style = T, deviation, style
        self.phases = phases or [None] * len(T)    # on isobars: "liquid" or "vapour" at each T

    @property
    def finite(self):
        return [(T, d) for T, d in zip(self.T, self.deviation) if math.isfinite(d)]


def _relative(legacy, reference):
    try:
        return 100.0 * (legacy / reference - 1.0)
    except (TypeError, ZeroDivisionError):
        return float("nan")


def _grid(low, high, n):
    return [low + (high - low) * i / (n - 1) for i in range(n)]


def dense_curves():
    """The legacy model's deviations from the reference model (model
    "reference": the reference equations of state of N2, Ar and O2, their
    mixture model for air) over temperature: on the saturation line by
    vorn_psat on both models, and on isobars by vorn_state on both models.
    Viscosity: both legacy methods against the reference model's own
    transport (its corresponding-states slot)."""
    curves = []
    legacy_sat = functools.partial(vorn32.saturation_pressure, method="newton")
    reference_sat = functools.partial(vorn32.saturation_pressure, model="reference")
    reference_state = functools.partial(vorn32.state, model="reference")
    for fluid, z, low, high, isobar_low in CURVE_FLUIDS:
        pure = fluid in PURE
        Ts = _grid(low, high, CURVE_POINTS)
        sat = {}
        for kind in (("bubble",) if pure else ("bubble", "dew")):
            sat[kind] = [(call(legacy_sat, z, T, kind), call(reference_sat, z, T, kind)) for T in Ts]

        def on_line(kind, value):
            return [float("nan") if isinstance(a, Failure) or isinstance(b, Failure)
                    else _relative(value(a), value(b)) for a, b in sat[kind]]

        liquid_kind, vapour_kind = ("bubble", "bubble") if pure else ("bubble", "dew")
        for kind in sat:
            curves.append(Curve(fluid, "saturation pressure", "vapour pressure" if pure else kind + " pressure",
                                Ts, on_line(kind, lambda s: s.P), ("tab:blue" if kind == "bubble" else "tab:red", "-")))
        for panel, attribute in (("saturated density", "molar_density"), ("saturated cp", "cp")):
            curves.append(Curve(fluid, panel, "liquid" + ("" if pure else " (bubble point)"), Ts,
                                on_line(liquid_kind, lambda s: getattr(s.liquid, attribute)), ("tab:blue", "-")))
            curves.append(Curve(fluid, panel, "vapour" + ("" if pure else " (dew point)"), Ts,
                                on_line(vapour_kind, lambda s: getattr(s.vapour, attribute)), ("tab:red", "-")))
        for phase, kind, colour in (("liquid", liquid_kind, "tab:blue"), ("vapour", vapour_kind, "tab:red")):
            for method, field, line in ((CS, "viscosity_cs", "-"), (KT, "viscosity_kt", "--")):
                curves.append(Curve(fluid, "saturated viscosity", "%s, legacy %s" % (phase, method), Ts,
                                    [float("nan") if isinstance(a, Failure) or isinstance(b, Failure)
                                     else _relative(getattr(getattr(a, phase), field),
                                                    getattr(b, phase).viscosity_cs) for a, b in sat[kind]],
                                    (colour, line)))
        Ts = _grid(isobar_low, ISOBAR_T_MAX, CURVE_POINTS)
        colours = ("tab:blue", "tab:orange", "tab:green")
        for P, colour in zip(CURVE_PRESSURES, colours):
            states, phases = [], []
            for T in Ts:
                a, b = call(vorn32.state, z, P, T), call(reference_state, z, P, T)
                one = not (isinstance(a, Failure) or isinstance(b, Failure) or a.two_phase or b.two_phase
                           or (a.liquid is None) != (b.liquid is None))
                states.append((a.phases[0], b.phases[0]) if one else None)
                phases.append(None if not one else "liquid" if a.liquid is not None else "vapour")
            where = "%s kPa" % g(P / 1000.0, 4)

            def along(value, reference_value=None):
                reference_value = reference_value or value
                return [float("nan") if s is None else _relative(value(s[0]), reference_value(s[1]))
                        for s in states]

            curves.append(Curve(fluid, "density", where, Ts, along(lambda p: p.molar_density), (colour, "-"),
                                phases))
            curves.append(Curve(fluid, "cp", where, Ts, along(lambda p: p.cp), (colour, "-"), phases))
            for method, field, line in ((CS, "viscosity_cs", "-"), (KT, "viscosity_kt", "--")):
                curves.append(Curve(fluid, "viscosity", "%s, legacy %s" % (where, method), Ts,
                                    along(lambda p, f=field: getattr(p, f), lambda p: p.viscosity_cs),
                                    (colour, line), phases))
    return curves


def _segments(curve):
    """Lists of (T, deviation) between gaps and phase changes (a jump of the
    deviation where an isobar crosses the saturation line is not drawn as a line)."""
    out, current, last = [], [], None
    for T, d, phase in zip(curve.T, curve.deviation, curve.phases):
        if current and (not math.isfinite(d) or phase != last):
            out.append(current)
            current = []
        if math.isfinite(d):
            current.append((T, d))
        last = phase
    if current:
        out.append(current)
    return out


def dense_plot_files(curves):
    return [("%s_legacy_vs_reference_model.png" % FLUIDS[fluid][0], fluid,
             "dense curves: legacy against the reference model")
            for fluid in FLUID_ORDER if any(c.fluid == fluid for c in curves)]


def dense_plots(curves, directory):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    written = dense_plot_files(curves)
    for name, fluid, title in written:
        fig, axes = plt.subplots(2, 4, figsize=(17.0, 7.0), squeeze=False)
        axes = list(axes.flat)
        axes[-1].axis("off")
        for ax, panel in zip(axes, CURVE_PANELS):
            for c in (c for c in curves if c.fluid == fluid and c.panel == panel):
                colour, line = c.style
                for i, segment in enumerate(_segments(c)):
                    ax.plot([t for t, _ in segment], [d for _, d in segment], color=colour, linestyle=line,
                            linewidth=1.0, label=c.label if i == 0 else None)
            ax.axhline(0.0, color="black", linewidth=0.8)
            # Deviations of several tens of per cent beside ones below 1 %:
            # linear within ±5 %, logarithmic beyond, so that both trends show.
            low, high = ax.get_ylim()
            if high - low > 60.0:
                ax.set_yscale("symlog", linthresh=5.0, linscale=1.5)
            ax.set_title(panel if panel.startswith("saturat") else "%s on isobars (single phase)" % panel,
                         fontsize=9)
            ax.set_xlabel("T / K", fontsize=8)
            ax.set_ylabel("legacy − reference model / %", fontsize=8)
            ax.tick_params(labelsize=7)
            ax.grid(True, linewidth=0.3)
            ax.legend(fontsize=6)
        fig.suptitle("%s: legacy model against the reference model (%d temperatures per curve; not "
                     "the reference file's values)" % (FLUIDS[fluid][1], CURVE_POINTS), fontsize=10)
        fig.tight_layout(rect=(0, 0, 1, 0.95))
        fig.savefig(os.path.join(directory, name), dpi=80, metadata={"Software": None})
        plt.close(fig)
    return written


def dense_curves_section(curves):
    """The page's account of the dense curves: per curve the temperatures
    with a value, and the smallest and largest deviation with their T."""
    if not curves:
        return []
    rows = []
    for c in curves:
        pts = c.finite
        if not pts:
            rows.append([FLUIDS[c.fluid][1].split(" (")[0], c.panel, c.label, "0", "—", "—", "—"])
            continue
        low, high = min(pts, key=lambda p: p[1]), max(pts, key=lambda p: p[1])
        rows.append([FLUIDS[c.fluid][1].split(" (")[0], c.panel, c.label, str(len(pts)),
                     "%s–%s K" % (g(pts[0][0], 4), g(pts[-1][0], 4)),
                     "%+.2f %% (%s K)" % (low[1], g(low[0], 4)), "%+.2f %% (%s K)" % (high[1], g(high[0], 4))])
    lines = ["### The legacy model against the reference model, dense curves", ""]
    lines.append("Not the reference file's points: the legacy model's relative deviation from the "
                 "library's own reference model (model \"reference\": the reference equations of state "
                 "of N2, Ar and O2, and their mixture model for air, \"air\" of the library) at %d "
                 "temperatures per curve, to show each deviation's trend. Saturation line: vorn_psat "
                 "on both models at T (air: bubble-point liquid, dew-point vapour); isobars at %s kPa: "
                 "vorn_state on both models at T up to %g K, where both give the same single phase "
                 "(two-phase states and states one model splits are left out). Viscosity: each legacy "
                 "method against the reference model's own transport. The plots are "
                 "`validation/*_legacy_vs_reference_model.png`." %
                 (CURVE_POINTS, ", ".join(g(P / 1000.0, 4) for P in CURVE_PRESSURES), ISOBAR_T_MAX))
    lines.append("")
    lines.extend(markdown_table(["fluid", "curve", "series", "points", "T", "lowest deviation",
                                 "highest deviation"], rows))
    lines.append("")
    return lines


def report(meta, data, points, skipped, figures, tc, triple, curves=()):
    groups = group(points)
    lines = ["# Validation: how accurate the model is, and where", ""]
    lines.append("Generated by `scripts/validate.sh` from the reference file; do not edit by hand "
                 "(`ctest -R validation` fails when this page no longer matches what the library "
                 "computes). Deviations are model − reference: relative (%) for densities, heat "
                 "capacities, pressures, surface tension and transport; in K for saturation "
                 "temperatures; in J/mol for enthalpy differences; in mol/mol for compositions and "
                 "phase fractions.")
    lines.append("")
    lines.append(provenance(meta, data))
    lines.append("")
    n_rows = len(data)
    compared_rows = len({p.row["line"] for p in points})
    lines.append("Of the %d rows of the file (meta rows aside), %d are compared (%d model values, "
                 "some rows with two routines or two transport methods); the others are listed "
                 "under [Not compared](#not-compared)." % (n_rows, compared_rows, len(points)))
    lines.append("")
    lines.append("## Summary")
    lines.append("")
    lines.extend(headline(points))
    lines.append("")
    lines.append("### Where not to use the model")
    lines.append("")
    lines.extend(not_to_use(points, triple, tc, below_triple_point(data, triple)))
    lines.append("- **Mixture transport** is checked only against the reference library's rough "
                 "mixing rule (weak evidence) and, for air, against the pseudo-pure air correlation "
                 "at four states; treat mixture transport values as estimates.")
    lines.append("")
    lines.append("### Where the model's saturation lines end")
    lines.append("")
    lines.append("PLVN (saturation pressure at T) returns no saturation point above these "
                 "temperatures (scanned upwards from 10 K below the reference's critical "
                 "temperature or cricondentherm, in steps of 0.25 K, then 0.01 K); a bubble or dew "
                 "point of the real fluid above them cannot be computed:")
    lines.append("")
    lines.extend(line_end_table(saturation_line_ends(tc), tc))
    lines.append("")
    frozen = below_triple_point(data, triple)
    lines.extend(warnings_section(points, frozen))
    lines.append("### Which transport method to use")
    lines.append("")
    lines.append("The record carries every transport property twice: by corresponding states "
                 "(fields 21–24, mixture viscosity field 28) and by kinetic theory (fields 35–38, "
                 "mixture viscosity field 39). Mean and largest |deviation| over the reference "
                 "points of each phase:")
    lines.append("")
    rows, verdicts = transport_comparison(points)
    lines.extend(markdown_table(["reference", "phase", "property", "points", "CS mean", "CS largest",
                                 "KT mean", "KT largest", "better"], rows))
    lines.append("")
    for scope, phase, label, better, stats in verdicts:
        if scope != "pure fluids":
            continue
        subject = "%s %s" % (phase[0].upper() + phase[1:], label)
        if better:
            w = stats[better][1]
            lines.append("- %s: use **%s** (mean |deviation| %.1f %% against %.1f %%; its largest, "
                         "%+.1f %%, is for %s at %s K)." %
                         (subject, better, stats[better][0], stats[CS if better == KT else KT][0],
                          w.deviation, short_fluid(w.row["fluid"]), g(w.row["T"], 4)))
        else:
            lines.append("- %s: the two methods are about equally good (mean |deviation| %.1f %% "
                         "by corresponding states, %.1f %% by kinetic theory)." %
                         (subject, stats[CS][0], stats[KT][0]))
    lines.append("- The system viscosity of a two-phase record (field 28) is the corresponding-states "
                 "value; field 39 is the kinetic-theory one.")
    lines.append("")
    lines.extend(column_binaries(model_reference(meta["reference file"][0])))
    lines.extend(two_phase_splits(model_splits(meta["reference file"][0])))
    lines.append("### Accuracy by fluid and region")
    lines.append("")
    lines.append("Each cell lists, band by band, the temperatures (saturation states; PLVN points "
                 "of air), pressures (bubble and dew points found at P) or states over which the "
                 "deviation stays within the band, up to the first band that holds at every "
                 "reference point, then the largest deviation. A range is a run of consecutive "
                 "reference points ordered by temperature: between them the deviation is not "
                 "known, outside them it is larger. Bands: 1 %, 5 %, 10 % for relative deviations "
                 "and for enthalpy differences (relative to the reference difference); 0.1 K, "
                 "0.5 K, 1 K for temperatures; 0.001, 0.005, 0.01 mol/mol for compositions. A "
                 "cell with one reference state gives its deviation. Reference points: pure "
                 "fluids on the saturation line at 70–120 K and 1 atm, compressed liquid at "
                 "5 MPa, gas at 300 K and 1 atm; air and N2-O2 at 0.1–2 MPa on the bubble and "
                 "dew lines and at 80–300 K, 0.1–5 MPa in single phase. Mass density, "
                 "compressibility factor, molar mass and the weak mixture-transport values are "
                 "in the detail tables only.")
    lines.append("")
    lines.extend(summary_tables(groups))
    lines.extend(reference_model_section(points))
    lines.extend(dense_curves_section(curves))
    if figures:
        lines.append("## Deviation plots")
        lines.append("")
        for name, fluid, title in figures:
            lines.append("![%s, %s](validation/%s)" % (FLUIDS[fluid][1], title, name))
            lines.append("")
    lines.append("## Deviations by fluid and region")
    lines.append("")
    lines.append("Routines: HTVN at the reference T and P; PLVN at the reference T (bubble-point "
                 "search; for a pure fluid both phases); TLVN at the reference P; vorn_psat and "
                 "vorn_tsat, the Newton saturation routines (the front ends' default), beside PLVN "
                 "and TLVN at the same T or P; BUBBLE/DEW, the K-value model, at the reference P. "
                 "Enthalpy differences are formed from HTVN's system enthalpy (field 25) at the state and at 300 K, 101.325 kPa. ¹ weak "
                 "evidence: the reference value comes from a rough mixing rule. All values are in "
                 "`validation/deviations.csv` too.")
    lines.append("")
    lines.extend(detail_tables(groups))
    lines.append("## Not compared")
    lines.append("")
    reasons = {}
    for r, reason in skipped:
        reasons.setdefault(reason, []).append(r)
    rows = []
    for reason in sorted(reasons):
        rs = reasons[reason]
        cases = sorted({"%s/%s" % (r["case"], r["quantity"]) for r in rs})
        shown = ", ".join(cases[:6]) + (", …" if len(cases) > 6 else "")
        rows.append([str(len(rs)), reason, shown])
    lines.extend(markdown_table(["rows", "reason", "case/quantity"], rows))
    lines.append("")
    lines.append("## Reproducing")
    lines.append("")
    lines.append("`./scripts/validate.sh` builds the library, runs `tools/validate/validate.py` on "
                 "`tools/validate/reference/%s` (a clone holds everything it needs) and rewrites this page, `validation/deviations.csv` and "
                 "the plots (matplotlib, Debian package python3-matplotlib, with the system "
                 "interpreter /usr/bin/python3). The test `validation.report` regenerates the text "
                 "into a temporary directory and fails when a line differs from the committed one." %
                 REFERENCE_NAME)
    lines.append("")
    return "\n".join(lines)


def compare(written, against):
    """Lines that differ between the files written and those under `against`."""
    failures = []
    for relative, path in written:
        committed = os.path.join(against, relative)
        new = open(path, encoding="utf-8").read().splitlines()
        if not os.path.isfile(committed):
            failures.append("%s: no committed file" % committed)
            continue
        old = open(committed, encoding="utf-8").read().splitlines()
        if new != old:
            diff = list(difflib.unified_diff(old, new, "committed/" + relative, "library/" + relative,
                                             n=0, lineterm=""))
            failures.append("\n".join(diff[:80]) + ("\n..." if len(diff) > 80 else ""))
    return failures


def write_whole(path, text):
    """Writes a file whole or not at all (a temporary file renamed over it)."""
    directory = os.path.dirname(path) or "."
    fd, temporary = tempfile.mkstemp(dir=directory, prefix=".tmp-", suffix=os.path.basename(path))
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.unlink(temporary)
        raise


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Compare the library's values with the reference-quality values and write the "
                    "validation report: validation.md, validation/deviations.csv and the deviation "
                    "plots validation/*.png (matplotlib).")
    parser.add_argument("--reference", metavar="CSV",
                        help="the reference file (default: %s in %s, relative to the project root)"
                        % (REFERENCE_NAME, " or ".join(REFERENCE_DIRS)))
    parser.add_argument("--out", metavar="DIR", default=os.path.join(ROOT, "docs"),
                        help="directory to write validation.md and validation/ into (default: the "
                             "project's docs/)")
    parser.add_argument("--no-plots", action="store_true",
                        help="write the text files only (the page still names the plots)")
    parser.add_argument("--check", action="store_true",
                        help="write the text files into a temporary directory and compare them with "
                             "those under --against; exit status 1 when a line differs")
    parser.add_argument("--against", metavar="DIR", default=os.path.join(ROOT, "docs"),
                        help="the committed report for --check (default: the project's docs/)")
    args = parser.parse_args(argv)

    path = find_reference(args.reference)
    if path is None:
        where = args.reference or " or ".join(os.path.normpath(os.path.join(ROOT, d)) for d in REFERENCE_DIRS)
        message = "validate: reference file %s not found (looked for %s)" % (REFERENCE_NAME, where)
        if os.environ.get("CI", "").lower() == "true":
            print(message + "; CI=true: this is an error", file=sys.stderr)
            return 1
        print(message + "; skipped", file=sys.stderr)
        return SKIP

    meta, data = read_reference(path)
    tc = critical_temperatures(data)
    triple = triple_points(data)
    points, skipped = evaluate(data, tc)
    if not points:
        print("validate: no reference row could be compared (%s)" % path, file=sys.stderr)
        return 1

    if args.check:
        with tempfile.TemporaryDirectory(prefix="vorn-validation-") as out:
            written = write_report(out, True, meta, data, points, skipped, tc, triple)
            failures = compare(written, args.against)
        if failures:
            print("validate: the committed report (%s) no longer matches what the library computes.\n"
                  "If the change of results is intended, run ./scripts/validate.sh and commit "
                  "docs/validation.md and docs/validation/." % args.against, file=sys.stderr)
            for f in failures:
                print(f, file=sys.stderr)
            return 1
        print("validate: %d values compared; the committed report matches" % len(points))
        return 0
    write_report(os.path.abspath(args.out), args.no_plots, meta, data, points, skipped, tc, triple)
    print("validate: %d values compared; wrote %s" % (len(points), os.path.join(args.out, "validation.md")))
    return 0


def write_report(out, no_plots, meta, data, points, skipped, tc, triple):
    """Writes the report under `out`; returns the text files as (relative, path)."""
    pictures = os.path.join(out, "validation")
    os.makedirs(pictures, exist_ok=True)
    figures = plot_files(points) if no_plots else plots(points, pictures)
    curves = dense_curves()
    figures = figures + (dense_plot_files(curves) if no_plots else dense_plots(curves, pictures))
    csv_path = os.path.join(pictures, "deviations.csv")
    text = io.StringIO()
    write_csv(text, points)
    write_whole(csv_path, text.getvalue())
    md_path = os.path.join(out, "validation.md")
    write_whole(md_path, report(meta, data, points, skipped, figures, tc, triple, curves))
    return [("validation.md", md_path), (os.path.join("validation", "deviations.csv"), csv_path)]


if __name__ == "__main__":
    sys.exit(main())
