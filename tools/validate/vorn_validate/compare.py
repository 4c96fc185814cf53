"""The comparison of model and reference values: the compared point, its
deviation and the band it falls in, the runs of points within a band, the
groups the summary is made of, means, the transport methods' verdicts, and
the dense curves' relative deviations.  Works on values already computed;
nothing here calls the library."""

import math

from .names import CS, KINDS, KT, PURE


class Failure:
    """A model call that did not give a usable result (shown in the tables)."""

    def __init__(self, text):
        self.text = text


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


def relative(legacy, reference):
    """100 (legacy / reference - 1), NaN where either is missing or the reference is zero."""
    try:
        return 100.0 * (legacy / reference - 1.0)
    except (TypeError, ZeroDivisionError):
        return float("nan")


def volatility(phase, feed, incipient, i, j):
    """(y_i/x_i)/(y_j/x_j) of a saturation point: the feed is the liquid at a
    bubble point, the vapour at a dew point."""
    x, y = (feed, incipient) if phase == "bubble" else (incipient, feed)
    try:
        return (y[i] / x[i]) / (y[j] / x[j])
    except ZeroDivisionError:
        return None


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


def bands_of(kind):
    bands = KINDS[kind][2]
    return bands if bands is not None else (1.0, 5.0, 10.0)


def mean_abs(points):
    values = [abs(p.deviation) for p in points if p.ok]
    return sum(values) / len(values) if values else None


def transport_comparison(points):
    """The two transport methods compared: per reference scope, phase and
    property, the mean |deviation|, the point of the largest |deviation| and
    the number of points of each method, over the pure fluids and, separately,
    over the pseudo-pure air (whose transport reference is a correlation of
    air itself).  A method is called better when its mean |deviation| is
    lower by more than 1 percentage point.  Returns
    [(scope, phase, property, better method or None, {method: (mean, worst point, points)})]."""
    verdicts = []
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
                verdicts.append((scope_name, phase_name, label, better, stats))
    return verdicts


def saturation_series(points, fluid, region, label, method=None):
    return sorted([p for p in points if p.row["fluid"] == fluid and p.series == "saturation"
                   and p.quantity.region == region and p.quantity.label == label
                   and p.quantity.method == method and p.ok], key=sort_key)

