"""The report's text: the page validation.md (summary first, then the
sections, the summary and detail tables and what was not compared) and the
table of every compared value, deviations.csv.  Formats what compute found
and compare worked out; nothing here calls the library."""

import csv

from .compare import (Failure, bands_of, group, mean_abs, runs, saturation_series, sort_key,
                      transport_comparison, volatility, worst)
from .load import MODEL_NAME, REFERENCE_NAME
from .names import (CS, CURVE_POINTS, CURVE_PRESSURES, FLUID_ORDER, FLUIDS, ISOBAR_T_MAX, KINDS, KT,
                    MIXTURES, PURE, REGIONS, short_fluid)
from .text import deviation_text, g, kpa, markdown_table, span, state_text


ROUTINE_TEXT = {
    "htvn": "HTVN (T, P)",
    "plvn": "PLVN (T)",
    "tlvn": "TLVN (P)",
    "psat": "vorn_psat (Newton, T)",
    "tsat": "vorn_tsat (Newton, P)",
    "bubble": "BUBBLE (K-value, P)",
    "dew": "DEW (K-value, P)",
}


def band_names(kind):
    unit, _, bands = KINDS[kind]
    if bands is None:
        return ("1 %", "5 %", "10 %")
    return tuple("%s %s" % (g(b), unit) for b in bands)


def transport_rows(verdicts):
    """Rows of the method comparison from compare.transport_comparison: per
    scope, phase and property, the mean and the largest |deviation| of each
    method and the better one."""
    rows = []
    for scope_name, phase_name, label, better, stats in verdicts:
        cells = [scope_name, phase_name, label, str(stats[CS][2])]
        for method in (CS, KT):
            m, w, _ = stats[method]
            cells.append("%.1f %%" % m)
            cells.append("%+.1f %% (%s, %s K)" % (w.deviation, short_fluid(w.row["fluid"]),
                                                  g(w.row["T"], 4)))
        cells.append("**%s**" % better if better else "no clear difference")
        rows.append(cells)
    return rows


def line_end_table(ends, tc):
    rows = []
    for fluid, kind, last, failure in ends:
        rows.append([short_fluid(fluid), kind, g(last) if last is not None else "none",
                     "%s K: %s" % (g(failure[0]), failure[1].split(" (")[0]) if failure else "none up to the grid end",
                     "%s K (%s)" % (g(tc[fluid], 6), "critical temperature" if fluid in PURE else "cricondentherm"),
                     "%+.2f K" % (last - tc[fluid]) if last is not None else ""])
    return markdown_table(["fluid", "PLVN", "last T with a result / K", "first failure",
                           "reference", "last T − reference"], rows)


def warnings_section(points, frozen, checks):
    """Which model states of the report carry which warning of the validity
    check (compute.Checks; None when the library has none), and which flagged
    regions the reference file does not reach."""
    if checks is None:
        return []
    states = {}      # id of the result -> (result, [points], [warnings])
    for p in points:
        if p.result is None or isinstance(p.result, Failure):
            continue
        entry = states.setdefault(id(p.result), (p.result, [], checks.of(p.result)))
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
            for name, message in checks.of(result):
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
    missing = sorted(n for n in checks.names if n not in {name for name, _ in flagged}
                     and not any(n == w for _, _, r in frozen if not isinstance(r, Failure)
                                 for w, _ in checks.of(r)))
    if missing:
        lines.append("No reference state reaches the regions flagged %s: the reference file "
                     "does not cover them, and this report says nothing about the model there." %
                     ", ".join("`%s`" % n for n in missing))
        lines.append("")
    big = sorted([p for p in points if p.ok and p.quantity.kind == "rel" and abs(p.deviation) > 20.0
                  and p.result is not None and not isinstance(p.result, Failure)
                  and not checks.of(p.result) and not p.quantity.weak],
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


def not_to_use(points, triple, tc, frozen, lowest_temperature):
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
                 % (tp, lowest_temperature,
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


def reference_model_section(rows):
    """The states at given T and P again on the reference equations of state,
    beside the legacy model's deviations from the same reference values
    (compute.on_reference_model: which quantities, and why those)."""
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


def two_phase_splits(splits):
    """The section on two-phase splits: HTVN at the reference equations' T
    and P against their split (compute.split_states)."""
    if not splits:
        return []
    names = ("N2", "Ar", "O2")
    rows = []
    for z, T, P, values, result in splits:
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
def column_binaries(binaries):
    """The section on bubble and dew points of the binaries and ternaries of
    the reference equations (the argon column's Ar-O2 and N2-Ar among them),
    by both methods of the saturation routines: the legacy searches (PLVN at
    T, TLVN at P) and the Newton routines (vorn_psat, vorn_tsat), and by
    those on the reference model (compute.column_binaries)."""
    if not binaries:
        return []
    names = ("N2", "Ar", "O2")
    rows = []
    for kind, phase, z, given, values, found in binaries:
        incipient = "y" if phase == "bubble" else "x"
        ref_comp = [values.get("%s_%s" % (incipient, c)) for c in names]
        ref_comp = [0.0 if v is None else v for v in ref_comp]
        pair = BINARY_PAIRS.get(tuple(v > 0.0 for v in z))
        mixture = ("%s %s" % (pair[2], "/".join(g(v, 4) for v in z if v > 0.0))) if pair else \
            "N2/Ar/O2 %s" % "/".join(g(v, 4) for v in z)
        where = "%s K" % g(given, 6) if kind == "QT" else "%s kPa" % g(given / 1000.0, 6)
        for method, result in found:
            suffix = " (reference model)" if method == "reference" else ""
            if kind == "QT":
                routine = ("PLVN" if method == "legacy" else "vorn_psat") + suffix
                ref = values.get("P_" + phase)
            else:
                routine = ("TLVN" if method == "legacy" else "vorn_tsat") + suffix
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
                model_alpha = volatility(phase, feed, comp, i, j)
                ref_alpha = volatility(phase, feed, ref_comp, i, j)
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


def page(meta, data, tc, triple, results, figures):
    """validation.md: the reference file's meta rows and rows, its critical
    and triple points, the library's values (compute.Results) and the
    pictures [(file, fluid, title)]."""
    points, skipped, frozen = results.points, results.skipped, results.frozen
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
    lines.extend(not_to_use(points, triple, tc, frozen, results.lowest_temperature))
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
    lines.extend(line_end_table(results.line_ends, tc))
    lines.append("")
    lines.extend(warnings_section(points, frozen, results.checks))
    lines.append("### Which transport method to use")
    lines.append("")
    lines.append("The record carries every transport property twice: by corresponding states "
                 "(fields 21–24, mixture viscosity field 28) and by kinetic theory (fields 35–38, "
                 "mixture viscosity field 39). Mean and largest |deviation| over the reference "
                 "points of each phase:")
    lines.append("")
    verdicts = transport_comparison(points)
    lines.extend(markdown_table(["reference", "phase", "property", "points", "CS mean", "CS largest",
                                 "KT mean", "KT largest", "better"], transport_rows(verdicts)))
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
    lines.extend(column_binaries(results.binaries))
    lines.extend(two_phase_splits(results.splits))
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
    lines.extend(reference_model_section(results.on_reference))
    lines.extend(dense_curves_section(results.curves))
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

