"""The library's values for the report, through the vorn32 Python package
(public interface only, and the C library's validity check): the model's
result at every reference state, the saturation lines' ends, the warnings of
the states, the reference equations' binaries and splits on both models, the
states again on the reference model, and the dense curves of the legacy model
against the reference model.  The only module of the tool that calls the
library; everything it returns is plain values and results for compare,
report and plot."""

import ctypes
import functools
import warnings

import vorn32

from .compare import Curve, Failure, Point, relative
from .names import CS, CURVE_FLUIDS, CURVE_POINTS, CURVE_PRESSURES, FLUID_ORDER, ISOBAR_T_MAX, KT, PURE
from .quantities import (ENTHALPY_DIFFERENCE, NOT_COMPUTED, NOT_COMPUTED_QUANTITIES, Quantity,
                         saturation_point_quantities, saturation_quantities, single_phase_quantities,
                         two_phase_quantities)
from .load import model_reference, model_splits
from .text import g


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


def below_triple_point(data):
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


def warning_names():
    """The names of the library's warnings, in the order of their bits."""
    name = ctypes.CDLL(vorn32.library_path()).vorn_warning_name
    name.restype, name.argtypes = ctypes.c_char_p, [ctypes.c_uint32]
    return [text.decode() for text in (name(1 << i) for i in range(32)) if text]


class Checks:
    """The validity check of the report's model states: the warnings of each
    state, checked once, and the names of every warning the library has."""

    def __init__(self, warnings_of, results, names):
        self.names = names
        self._found = {}
        for result in results:
            if id(result) not in self._found:
                self._found[id(result)] = (result, warnings_of(result.record, result.routine))

    def of(self, result):
        """[(name, message)] of the warnings a model state of the report carries."""
        return self._found[id(result)][1]


def checks(points, frozen):
    """The Checks of the points' model states and of those below the triple
    points; None when the library has no validity check."""
    warnings_of = validity_check()
    if warnings_of is None:
        return None
    results = [p.result for p in points if p.result is not None and not isinstance(p.result, Failure)]
    results += [result for _, _, result in frozen if not isinstance(result, Failure)]
    return Checks(warnings_of, results, warning_names())


def on_reference_model(points):
    """The states at given T and P again on the reference equations of state
    (vorn_state, model "reference"), beside the legacy model's deviations from
    the same reference values: densities, heat capacities, the
    compressibility factor, the two-phase splits, and the viscosity and
    conductivity of the corresponding-states slot, which on the reference
    model holds its own transport. The kinetic-theory slot is the legacy
    method on either model, and the reference enthalpies have their own zero,
    so neither is repeated here.  Returns {(index of the fluid, region,
    quantity name): (quantity, [legacy points], [reference-model points])},
    a reference-model point without a value where that model fails or does
    not give the reference's number of phases."""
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
    return rows


def split_states(splits):
    """HTVN at the T and P of the reference equations' own two-phase splits:
    [(z, T, P, {quantity: reference value}, result)]."""
    return [(z, T, P, values, call(vorn32.state, z, P, T)) for z, T, P, values in splits]


# The saturation routines of the binaries' section: the legacy searches, the
# Newton routines, and the same routines on the reference model.
BINARY_METHODS = ("legacy", "newton", "reference")


def column_binaries(vle):
    """The bubble and dew points of the reference equations' own vapour-liquid
    equilibria (the argon column's Ar-O2 and N2-Ar among them) by both methods
    of the saturation routines, the legacy searches (PLVN at T, TLVN at P) and
    the Newton routines (vorn_psat, vorn_tsat), and by those on the reference
    model: [(kind, phase, z, given, {quantity: value}, [(method, result)])]."""
    out = []
    for kind, phase, z, given, values in vle:
        found = []
        for method in BINARY_METHODS:
            # the reference model's own points: the same routines on that model
            options = {"model": "reference"} if method == "reference" else {"method": method}
            routine = vorn32.saturation_pressure if kind == "QT" else vorn32.saturation_temperature
            found.append((method, call(functools.partial(routine, **options), z, given, phase)))
        out.append((kind, phase, z, given, values, found))
    return out


# ---------------------------------------------------------------------------
# Dense curves: the legacy model against the library's reference model
# ---------------------------------------------------------------------------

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
                    else relative(value(a), value(b)) for a, b in sat[kind]]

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
                                     else relative(getattr(getattr(a, phase), field),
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
                return [float("nan") if s is None else relative(value(s[0]), reference_value(s[1]))
                        for s in states]

            curves.append(Curve(fluid, "density", where, Ts, along(lambda p: p.molar_density), (colour, "-"),
                                phases))
            curves.append(Curve(fluid, "cp", where, Ts, along(lambda p: p.cp), (colour, "-"), phases))
            for method, field, line in ((CS, "viscosity_cs", "-"), (KT, "viscosity_kt", "--")):
                curves.append(Curve(fluid, "viscosity", "%s, legacy %s" % (where, method), Ts,
                                    along(lambda p, f=field: getattr(p, f), lambda p: p.viscosity_cs),
                                    (colour, line), phases))
    return curves


class Results:
    """Everything the report shows that comes from the library: the compared
    points and the rows not compared, the states below the triple points,
    the saturation lines' ends, the validity check's warnings, the binaries
    and splits of the reference equations, the states on the reference
    model, the dense curves and the lowest temperature the model accepts."""

    def __init__(self, points, skipped, frozen, line_ends, checks, binaries, splits, on_reference,
                 curves, lowest_temperature):
        self.points, self.skipped, self.frozen = points, skipped, frozen
        self.line_ends, self.checks = line_ends, checks
        self.binaries, self.splits, self.on_reference = binaries, splits, on_reference
        self.curves, self.lowest_temperature = curves, lowest_temperature


def results(meta, data, tc, points, skipped):
    """The Results of the compared points and of the rest of the report
    (the reference equations' file beside the reference file)."""
    frozen = below_triple_point(data)
    path = meta["reference file"][0]
    return Results(points, skipped, frozen, saturation_line_ends(tc), checks(points, frozen),
                   column_binaries(model_reference(path)), split_states(model_splits(path)),
                   on_reference_model(points), dense_curves(), vorn32.temperature_window()[0])
