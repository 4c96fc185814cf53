"""The data of the phase diagrams, computed as the command-line program's
`vorn diagram` computes them (the same points, searches and rules for what is
left out), without drawing anything: `vorn32.plot` draws them with
matplotlib, and a user may plot or tabulate them any other way.

Every function returns a small object whose lines are lists of (x, y) pairs
in SI units (K, Pa, J/mol, mol/mol), in the order they are drawn.

    >>> d = vorn32.diagrams.txy_data(P=101325.0)
    >>> d.bubble[:2]          # [(x_N2, T [K]), ...] of the saturated liquid
"""

import ctypes
import math

from ._batch import _run_batch, state_batch
from ._inputs import composition as _composition, triple_points
from ._library import ENVELOPE_POINTS, library as _library
from ._state import field_index
from ._status import InvalidInputError, Status, _error, _warning_table

__all__ = ["TxyData", "EnvelopeData", "ThData", "PhData", "TsData", "txy_data", "envelope_data", "th_data",
           "ph_data", "ts_data", "PH_ISOTHERMS", "TS_ISOBARS", "envelope_start", "diagram_doubts", "DRAWN_IN_DOUBT"]

# A routine that finished while a density search on its way failed still
# wrote a complete record.
_FINISHED = (Status.OK, Status.NO_LIQUID_ROOT, Status.NO_VAPOUR_ROOT)
# Field 34 is never used: a record prefilled with NaN tells whether the
# routine reached the record builder.
_SENTINEL = 33


class _Data:
    def __repr__(self):
        parts = ", ".join("%s=%s" % (k, ("<%d points>" % len(v)) if isinstance(v, list) else
                          ("<%d lines>" % len(v)) if isinstance(v, dict) else repr(v))
                          for k, v in vars(self).items())
        return "<vorn32.diagrams.%s %s>" % (type(self).__name__, parts)


class TxyData(_Data):
    """T-x-y data: `bubble` [(x_N2, T [K])] of the saturated liquid, `dew`
    [(y_N2, T [K])] of the saturated vapour, `failed` the number of points
    left out because they did not converge,
    `P` [Pa], `argon` [mol/mol], `method` ("eos" or "kvalue")."""


class EnvelopeData(_Data):
    """Phase-envelope data: `bubble` and `dew` [(T [K], P [Pa])] as traced,
    `closure` the interpolated curve from the bubble line's end to the dew
    line's end (no search converges there), `cricondenbar` and
    `cricondentherm` (T, P) of the computed points, `T_start` [K], `ended_by`
    the warning bits of the points that ended a line, the composition `z`
    and the `model` ("legacy" or "reference").

    On the reference model (`vorn_envelope`) the line runs through the
    critical point: `bubble` ends and `dew` starts at `critical` (T [K],
    P [Pa], rho [mol/m3], solved from the conditions of criticality; None
    when the tracing stopped short of it), `closure` is empty, the
    cricondenbar and cricondentherm are the line's solved extremes (None
    when the line stopped short), `densities` [(rho_liquid, rho_vapour)
    [mol/m3]] of every traced point in order (bubble side, then dew side),
    `status` 0, or 80 when the tracing stopped short (the points so far
    are kept)."""


class ThData(_Data):
    """Temperature-enthalpy data at one pressure: `liquid`, `two_phase`,
    `vapour` [(h [J/mol], T [K])], `bubble_point` and `dew_point` (h, T) from
    TLVN or None (when there is no two-phase region), `failed` and `flagged`
    (states left out for a warning, `DRAWN_IN_DOUBT`), `inaccurate_cp_up_to`
    the warmest state drawn whose liquid carries "liquid_cp_inaccurate" (its
    cp, and the slope of the line with it, more than 10 % off; None when no
    state does), and the inputs `z`, `P` [Pa], `T_min`, `T_max` [K]."""


class PhData(_Data):
    """Pressure-enthalpy data: `bubble` and `dew` [(h [J/mol], P [Pa])] of
    the saturation dome (TLVN; points that do not converge or carry a
    warning of `DRAWN_IN_DOUBT` end a line), `closure` the straight piece
    joining their ends, `isotherms` {T [K]: [(h, P)]} (HTVN), `failed` and
    `flagged` (isotherm states left out), and the inputs `z`, `P_min`,
    `P_max` [Pa]."""


class TsData(_Data):
    """Temperature-entropy data: `bubble` and `dew` [(s [J/(mol K)], T [K])]
    of the saturation dome, `closure`, `isobars` {P [Pa]: [(s, T)]} (HTVN),
    `failed`, `flagged`, and the inputs `z`, `T_min`, `T_max` [K], `P_min`
    [Pa]."""


# Warnings that put what a diagram draws of a point (temperature, pressure,
# enthalpy, the feed's composition) in doubt; `vorn diagram` leaves such
# points out. The composition warnings concern the phases' own compositions,
# which no diagram draws.
DRAWN_IN_DOUBT = ("impossible_heat_capacity", "below_triple_point", "near_critical", "inverted_phases")
_doubt_bits = None


def _warning_bit(name):
    """The bit of the warning of this stable name (0 if the library has none)."""
    return next((bit for bit, known, _ in _warning_table() if known == name), 0)


def diagram_doubts(bits):
    """The bits of `bits` (vorn_record_warnings) that leave a point out of a diagram."""
    global _doubt_bits
    if _doubt_bits is None:
        _doubt_bits = sum(bit for bit, name, _ in _warning_table() if name in DRAWN_IN_DOUBT)
    return int(bits) & _doubt_bits


def _results(batch):
    """(ok, record, warnings) per point, as `vorn diagram` judges a result:
    ok when the record is written and the status 0 (also 56 or 57 for the
    routines other than the K-value ones); warnings 0 where not ok."""
    finished = (Status.OK,) if batch.routine in ("bubble", "dew") else _FINISHED
    out = []
    warnings = batch.warnings
    for k in range(batch.size):
        record = tuple(float(v) for v in batch.records[k])
        ok = not math.isnan(record[_SENTINEL]) and int(batch.status[k]) in finished
        out.append((ok, record, int(warnings[k]) if ok else 0))
    return out


def _converged(result):
    """A point a line goes through: computed, and without a warning that
    puts what is drawn of it in doubt."""
    ok, _, warnings = result
    return ok and not diagram_doubts(warnings)


def _saturation(routine, z, values, L, threads):
    """TLVN (values: pressures) or PLVN (values: temperatures) of one
    composition at each value, L = 1 bubble, 0 dew."""
    if not values:
        return []
    return _results(_run_batch(routine, z, list(values), None, threads, False, ("z", "value"), L=L))


def txy_data(P=101325.0, argon=0.0, points=51, method="eos", threads=0):
    """Bubble and dew temperatures of the mixtures (x, argon, 1 - argon - x)
    for `points` values of x from 0 to 1 - argon at pressure P [Pa], by TLVN
    (method "eos") or by the K-value BUBBLE/DEW ("kvalue")."""
    if method not in ("eos", "kvalue"):
        raise ValueError('method must be "eos" or "kvalue", got %r' % (method,))
    n = max(int(points), 2)
    top = 1.0 - argon
    mixtures = []
    for k in range(n):
        x = top if k == n - 1 else top * k / (n - 1)
        mixtures.append((x, argon, 0.0 if k == n - 1 else 1.0 - argon - x))
    if method == "eos":
        rb = _results(_run_batch("tlvn", mixtures, P, None, threads, False, ("z", "P"), L=1.0))
        rd = _results(_run_batch("tlvn", mixtures, P, None, threads, False, ("z", "P"), L=0.0))
    else:
        rb = _results(_run_batch("bubble", mixtures, P, None, threads, False, ("z", "P")))
        rd = _results(_run_batch("dew", mixtures, P, None, threads, False, ("z", "P")))
    T = field_index("temperature")
    d = TxyData()
    d.P, d.argon, d.method = float(P), float(argon), method
    d.bubble = [(z[0], r[1][T]) for z, r in zip(mixtures, rb) if _converged(r)]
    d.dew = [(z[0], r[1][T]) for z, r in zip(mixtures, rd) if _converged(r)]
    d.failed = sum(1 for r in rb + rd if not r[0])
    d.flagged = 2 * n - len(d.bubble) - len(d.dew) - d.failed
    return d


def envelope_start(z):
    """The envelope's first temperature [K]: 64 K, or the lowest triple
    point of the components present (the library's, `triple_points()`) when
    that is higher: the library's below_triple_point rule, so air (with its
    0.93 % argon) is drawn from 64 K and a pure fluid from its triple point."""
    present = [triple for fraction, triple in zip(_composition(z), triple_points()) if fraction > 0.0]
    return max(64.0, min(present) if present else 0.0)


def _trace_line(z, T0, L, step, threads, ended_by):
    """One line of the envelope: PLVN on the temperature grid from T0 until
    the first failure (that interval again ten times finer), then TLVN
    upwards in pressure in steps of 0.5 % of the pressure reached."""
    high = _library().vorn_temperature_high()
    T_, P_ = field_index("temperature"), field_index("pressure")
    line = []

    def walk(routine, xs):
        for attempt in range(2):
            if not xs:
                break
            res = _saturation(routine, z, xs, L, threads)
            k = 0
            while k < len(res) and _converged(res[k]):
                line.append((res[k][1][T_], res[k][1][P_]))
                k += 1
            if k < len(res):
                ended_by[0] |= diagram_doubts(res[k][2])
            if k == len(res) or attempt == 1:
                break
            if k > 0:
                start = xs[k - 1]
            else:
                start = 0.0 if routine == "plvn" else (line[-1][1] if line else 0.0)
            if not start > 0.0:
                break
            width = xs[k] - start
            xs = [start + width * j / 10.0 for j in range(1, 10)]

    temps = []
    T = T0
    while T < high:
        temps.append(T)
        T += step
    walk("plvn", temps)
    if not line:
        return line
    P_last = line[-1][1]
    dP = 0.005 * P_last
    before = len(line)
    walk("tlvn", [P_last + dP * j for j in range(1, 401)])
    # TLVN may land on a temperature below the line's own: keep a point only
    # while the line goes on from where it was (temperatures within 2 steps).
    for k in range(before, len(line)):
        if abs(line[k][0] - line[k - 1][0]) > 2.0 * step:
            del line[k:]
            break
    return line


def _closure(bubble, dew, T_range, lnP_range):
    """A cubic from the bubble line's end to the dew line's end, leaving and
    arriving in the lines' end directions, in (T, ln P) scaled by the ranges."""
    if len(bubble) < 2 or len(dew) < 2:
        return []

    def scaled(p):
        return (p[0] / T_range, math.log(p[1]) / lnP_range)

    def unit(x, y):
        n = math.hypot(x, y)
        return (x / n, y / n) if n > 0.0 else (0.0, 0.0)

    a, a0 = scaled(bubble[-1]), scaled(bubble[-2])
    b, b0 = scaled(dew[-1]), scaled(dew[-2])
    chord = math.hypot(b[0] - a[0], b[1] - a[1])
    if not chord > 0.0:
        return []
    ta = unit(a[0] - a0[0], a[1] - a0[1])
    tb = unit(b0[0] - b[0], b0[1] - b[1])
    steps = 40
    curve = []
    for k in range(steps + 1):
        t = k / steps
        h00, h10 = 2 * t * t * t - 3 * t * t + 1, t * t * t - 2 * t * t + t
        h01, h11 = -2 * t * t * t + 3 * t * t, t * t * t - t * t
        x = h00 * a[0] + h10 * chord * ta[0] + h01 * b[0] + h11 * chord * tb[0]
        y = h00 * a[1] + h10 * chord * ta[1] + h01 * b[1] + h11 * chord * tb[1]
        curve.append((x * T_range, math.exp(y * lnP_range)))
    return curve


def _reference_envelope(z):
    """The reference model's envelope of z from vorn_envelope, drawn as
    `vorn diagram envelope --model reference` draws it."""
    lib = _library()
    n = ENVELOPE_POINTS
    arrays = [(ctypes.c_double * n)() for _ in range(4)]
    dew = (ctypes.c_int32 * n)()
    critical, bar, therm = (ctypes.c_double * 3)(), (ctypes.c_double * 2)(), (ctypes.c_double * 2)()
    count, status = ctypes.c_int32(0), ctypes.c_int32(-1)
    ws = lib.vorn_workspace_create()
    if not ws:
        raise MemoryError("vorn_workspace_create failed")
    try:
        lib.vorn_envelope(ws, 1, (ctypes.c_double * 3)(*z), n, arrays[0], arrays[1], arrays[2], arrays[3], dew,
                          ctypes.byref(count), critical, bar, therm, ctypes.byref(status))
    finally:
        lib.vorn_workspace_destroy(ws)
    if status.value not in (Status.OK, Status.NEWTON_NOT_CONVERGED):  # or the tracing stopped short
        raise _error(status.value, "envelope")
    T, P, rho_l, rho_v = arrays
    d = EnvelopeData()
    d.z, d.model, d.status = z, "reference", status.value
    k = range(count.value)
    d.critical = (critical[0], critical[1], critical[2]) if math.isfinite(critical[0]) else None
    d.bubble = [(T[i], P[i]) for i in k if not dew[i]]
    d.dew = [(T[i], P[i]) for i in k if dew[i]]
    if d.critical and d.bubble and d.dew:  # the two sides meet at the critical point
        d.bubble.append(d.critical[:2])
        d.dew.insert(0, d.critical[:2])
    d.densities = [(rho_l[i], rho_v[i]) for i in k]
    d.closure = []
    d.cricondenbar = (bar[0], bar[1]) if math.isfinite(bar[0]) else None
    d.cricondentherm = (therm[0], therm[1]) if math.isfinite(therm[0]) else None
    d.T_start = T[0] if count.value else None
    d.ended_by = 0
    return d


def envelope_data(z="air", T_min=0.0, step=0.5, threads=0, model="legacy"):
    """The phase envelope of composition z in the P-T plane: bubble (L = 1)
    and dew (L = 0) lines from `T_min` [K] (0: `envelope_start(z)`) upwards
    in `step` kelvin by PLVN, continued by TLVN in pressure, joined by an
    interpolated closure; cricondenbar and cricondentherm of the computed
    points.  model="reference": the reference equations of state's own
    envelope (`vorn_envelope`) from the bubble point at 1e5 Pa through the
    critical point to the dew point at 1e5 Pa, its critical point,
    cricondenbar and cricondentherm solved (T_min, step and threads are not
    used); a pure fluid, which has none, raises InvalidInputError."""
    if model not in ("legacy", "reference"):
        raise InvalidInputError('model must be "legacy" or "reference", got %r' % (model,))
    z = _composition(z)
    if model == "reference":
        return _reference_envelope(z)
    step = step if step > 0.0 else 0.5
    low = _library().vorn_temperature_low()
    d = EnvelopeData()
    d.z = z
    d.model = "legacy"
    d.T_start = T_min if T_min > 0.0 else envelope_start(z)
    if not d.T_start > low:
        d.T_start = math.floor(low) + 1.0
    ended_by = [0]
    d.bubble = _trace_line(z, d.T_start, 1.0, step, threads, ended_by)
    d.dew = _trace_line(z, d.T_start, 0.0, step, threads, ended_by)
    d.ended_by = ended_by[0]
    d.cricondenbar = d.cricondentherm = (0.0, 0.0)
    T_lo, T_hi, P_lo, P_hi = 1e300, 0.0, 1e300, 0.0
    for line in (d.bubble, d.dew):
        for p in line:
            if p[1] > d.cricondenbar[1]:
                d.cricondenbar = p
            if p[0] > d.cricondentherm[0]:
                d.cricondentherm = p
            T_lo, T_hi = min(T_lo, p[0]), max(T_hi, p[0])
            P_lo, P_hi = min(P_lo, p[1]), max(P_hi, p[1])
    d.closure = (_closure(d.bubble, d.dew, T_hi - T_lo, math.log(P_hi / P_lo))
                 if T_hi > T_lo and P_hi > P_lo else [])
    return d


def th_data(z="air", P=101325.0, T_min=0.0, T_max=0.0, points=200, threads=0):
    """Temperature against the system's molar enthalpy (HTVN) at pressure P
    [Pa] from `T_min` to `T_max` [K] (0: 15 K below the bubble point, 25 K
    above the dew point, by TLVN), `points` temperatures plus points of their
    own inside the phase change; the pieces joined at the saturation points."""
    z = _composition(z)
    low, high = _library().vorn_temperature_low(), _library().vorn_temperature_high()
    T_, h_, L_ = field_index("temperature"), field_index("mixture_enthalpy"), field_index("liquid_fraction")
    rb = _saturation("tlvn", z, [P], 1.0, threads)[0]
    rd = _saturation("tlvn", z, [P], 0.0, threads)[0]
    two_phase = _converged(rb) and _converged(rd)
    Tb = rb[1][T_] if two_phase else 0.0
    Td = rd[1][T_] if two_phase else 0.0
    T_min = T_min if T_min > 0.0 else (Tb - 15.0 if two_phase else 70.0)
    T_max = T_max if T_max > 0.0 else (Td + 25.0 if two_phase else 160.0)
    T_min = max(T_min, low + 0.01)
    T_max = min(T_max, high - 0.01)
    if not T_max > T_min:
        raise ValueError("the temperature range of the diagram is empty (%.5g K to %.5g K)" % (T_min, T_max))
    n = max(int(points), 10)
    temps = [T_min + (T_max - T_min) * k / (n - 1) for k in range(n)]
    if two_phase:  # the phase change gets its own points
        for k in range(1, n // 2):
            T = Tb + (Td - Tb) * k / (n // 2)
            if T_min < T < T_max:
                temps.append(T)
    temps.sort()
    res = _results(state_batch(z, P, temps, threads=threads, check=False))
    d = ThData()
    d.z, d.P, d.T_min, d.T_max = z, float(P), T_min, T_max
    d.liquid, d.two_phase, d.vapour = [], [], []
    d.failed = 0
    d.flagged = 0
    d.inaccurate_cp_up_to = None
    cp_bit = _warning_bit("liquid_cp_inaccurate")
    for T, result in zip(temps, res):
        ok, record, bits = result
        if not ok:
            d.failed += 1
            continue
        if not _converged(result):
            d.flagged += 1
            continue
        aL = record[L_]
        (d.liquid if aL == 1.0 else d.vapour if aL == 0.0 else d.two_phase).append((record[h_], T))
        if bits & cp_bit:
            d.inaccurate_cp_up_to = T
    d.bubble_point = d.dew_point = None
    if two_phase:
        b, e = (rb[1][h_], Tb), (rd[1][h_], Td)
        if T_min < Tb < T_max:
            d.liquid.append(b)
            d.two_phase.insert(0, b)
            d.bubble_point = b
        if T_min < Td < T_max:
            d.two_phase.append(e)
            d.vapour.insert(0, e)
            d.dew_point = e
        for line in (d.liquid, d.two_phase, d.vapour):
            line.sort(key=lambda p: p[1])   # stable, as the program's sort of distinct temperatures
    if not two_phase and d.liquid and d.vapour and d.liquid[-1][1] < d.vapour[0][1]:
        d.liquid.append(d.vapour[0])  # above the critical region the states join continuously
    return d


# The isotherms of the P-h diagram [K] and the isobars of the T-s diagram [Pa]
# that `vorn diagram ph` and `ts` draw when none are given.
PH_ISOTHERMS = (70.0, 80.0, 90.0, 100.0, 110.0, 120.0, 130.0, 140.0, 160.0, 200.0, 250.0, 300.0)
TS_ISOBARS = (1e5, 2e5, 5e5, 1e6, 2e6, 3e6, 5e6)
# The dome is traced by TLVN on 120 pressures from P_min up to 10 MPa.
_DOME_POINTS = 120
_DOME_TOP = 1.0e7


def _cycle_data(ph, z, lines, P_min, P_max, T_min, T_max, points, threads):
    z = _composition(z)
    if not (P_min > 0.0 and (not ph or P_max > P_min)):
        raise ValueError("the pressure range of the diagram is empty (%g Pa to %g Pa)" % (P_min, P_max))
    if not ph and not T_max > T_min:
        raise ValueError("the temperature range of the diagram is empty (%g K to %g K)" % (T_min, T_max))
    x_key = "enthalpy" if ph else "entropy"
    x_liquid, x_vapour, x_mixture = (field_index(k + x_key) for k in ("liquid_", "vapour_", "mixture_"))
    y_index = field_index("pressure" if ph else "temperature")
    d = PhData() if ph else TsData()
    d.z = z

    def dome(L, x_index):
        n = _DOME_POINTS
        pressures = [P_min * (_DOME_TOP / P_min) ** (k / (n - 1)) for k in range(n)]
        line = []
        for attempt in range(2):
            if not pressures:
                break
            res = _saturation("tlvn", z, pressures, L, threads)
            k = 0
            while k < len(res) and _converged(res[k]):
                line.append((res[k][1][x_index], res[k][1][y_index]))
                k += 1
            if k == len(res) or k == 0 or attempt == 1:
                break
            start, width = pressures[k - 1], pressures[k] - pressures[k - 1]
            pressures = [start + width * j / 10.0 for j in range(1, 10)]
        return line

    d.bubble = dome(1.0, x_liquid)
    d.dew = dome(0.0, x_vapour)
    d.closure = [d.bubble[-1], d.dew[-1]] if d.bubble and d.dew else []
    d.failed = d.flagged = 0
    n = max(int(points), 10)
    d.lines = {}
    for value in lines:
        value = float(value)
        if ph:
            inputs = [(P_min * (P_max / P_min) ** (k / (n - 1)), value) for k in range(n)]
        else:
            temps = [T_min + (T_max - T_min) * (k / (n - 1)) for k in range(n)]
            # The isobar's own bubble and dew temperatures, so its corners are sharp.
            for L in (1.0, 0.0):
                r = _saturation("tlvn", z, [value], L, threads)[0]
                if not _converged(r):
                    continue
                T = r[1][field_index("temperature")]
                temps += [T + dT for dT in (-1e-6, 1e-6) if T_min < T + dT < T_max]
            temps.sort()
            inputs = [(value, T) for T in temps]
        batch = state_batch(z, [P for P, _ in inputs], [T for _, T in inputs], threads=threads, check=False)
        line = []
        for ok, record, warnings in _results(batch):
            if not ok:
                d.failed += 1
            elif diagram_doubts(warnings):
                d.flagged += 1
            else:
                line.append((record[x_mixture], record[y_index]))
        d.lines[value] = line
    return d


def ph_data(z="air", isotherms=PH_ISOTHERMS, P_min=5.0e4, P_max=1.0e7, points=200, threads=0):
    """Pressure against molar enthalpy, as `vorn diagram ph` computes it:
    the saturation dome (TLVN bubble and dew points on 120 pressures from
    P_min up to 10 MPa, until TLVN stops converging, the last interval again
    ten times finer; (h of the saturated phase [J/mol], P [Pa])) and the
    `isotherms` [K] (HTVN on `points` pressures from P_min to P_max
    [Pa], logarithmic; (h of the system, P))."""
    d = _cycle_data(True, z, isotherms, P_min, P_max, 0.0, 0.0, points, threads)
    d.P_min, d.P_max = float(P_min), float(P_max)
    d.isotherms = d.lines
    return d


def ts_data(z="air", isobars=TS_ISOBARS, T_min=65.0, T_max=200.0, P_min=5.0e4, points=200, threads=0):
    """Temperature against molar entropy, as `vorn diagram ts` computes it:
    the saturation dome ((s of the saturated phase [J/(mol K)], T [K]), TLVN
    from P_min upwards as for `ph_data`) and the `isobars` [Pa] (HTVN on
    `points` temperatures from T_min to T_max [K], plus just below and above
    each isobar's bubble and dew temperature; (s of the system, T))."""
    d = _cycle_data(False, z, isobars, P_min, 0.0, T_min, T_max, points, threads)
    d.T_min, d.T_max, d.P_min = float(T_min), float(T_max), float(P_min)
    d.isobars = d.lines
    return d
