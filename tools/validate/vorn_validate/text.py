"""Formatting shared by the report and the computations' notes: numbers,
deviations, the states a set of points spans, markdown tables."""

from .names import KINDS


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


def markdown_table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join("---" for _ in header) + "|"]
    for row in rows:
        lines.append("| " + " | ".join(cell.replace("|", "\\|") for cell in row) + " |")
    return lines
