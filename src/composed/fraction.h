// Temperature at given pressure and vapour fraction, and pressure at given
// temperature and vapour fraction: a bracketed search on the vapour fraction
// of HTVN's flash, which is continuous but only piecewise smooth (the K-value
// blend) and, for a single-component feed, a step.
#pragma once

#include <cmath>
#include <initializer_list>

#include "core/constants.h"
#include "core/record.h"
#include "core/status.h"
#include "vorn32.h"

namespace vorn {
namespace composed {
namespace fraction {

// Stopping tests of the search: the flash's vapour fraction within
// kFractionTol of q, or the bracket narrower than kFractionTemperatureTol (K)
// or kFractionPressureTol (relative to the pressure).
constexpr double kFractionTol = 1.0e-10;
constexpr double kFractionTemperatureTol = 1.0e-9;
constexpr double kFractionPressureTol = 1.0e-9;
// Evaluations the search may spend after the bracket is found, and the
// widenings of each end of the saturation bracket.
constexpr int kFractionEvaluations = 100;
constexpr int kFractionWidenings = 12;
// Other crossings of q tried when the search closed on a jump of the flash.
constexpr int kFractionRestarts = 4;

// The bracket: TLVN's (PLVN's) bubble and dew point, each end moved outwards
// (0.01 K, then four times as far each time; pressure: 0.1 %, then four times
// as far) until the flash at the end lies on its side of q. Then a
// regula-falsi search with the Illinois weighting and a bisection whenever
// two steps did not halve the bracket, each trial an HTVN state evaluated on
// a freshly reset workspace, so that the state found is HTVN's there bit for
// bit and the result does not depend on what the workspace held.
//
// q = 0 (q = 1) gives the flash's own bubble (dew) boundary: the all-liquid
// (all-vapour) state at the end of a bracket around the temperature where its
// vapour fraction leaves 0 (reaches 1) narrower than the tolerance. A feed of
// one component, whose vapour fraction jumps from 0 to 1 at one temperature,
// gets for 0 < q < 1 the state at that jump with the lever split q: the
// liquid of the all-liquid end, the vapour of the all-vapour end, the record
// at the all-liquid end's temperature and pressure.
//
// R: the routines the search is built from (legacy::FractionSteps):
//   typename R::Snapshot          a flash state kept for its record
//   r.reset()                     the workspace back to its at-load state
//   r.state(z, P, T, snap, code)  the flash state at (T, P kPa) without
//                                 transport (false when the flash failed)
//   r.vapour_fraction(snap), r.record(snap, P, T, rec)
//   r.saturation(temperature, z, fixed, L, rec, code)
//                                 the bubble (L 1) or dew (L 0) point at the
//                                 fixed pressure (Pa) or temperature (K)
//   r.lever_split(z, P_l, T_l, P_v, T_v, q, rec)
//                                 the record of a single-component jump
//
// P Pa, T K. Returns true when it wrote rec (status 0, or a density warning
// 56/57 of the state found), false when it failed (rec untouched; status
// VORN_FRACTION_NOT_BRACKETED, VORN_FRACTION_NOT_CONVERGED, VORN_FRACTION_JUMP
// when the bracket closed on a jump of the flash's vapour fraction across q,
// or the code of a failed flash). q must lie in [0, 1].
namespace detail {

constexpr double kWidenT = 0.01;     // K, first outward move of a bracket end
constexpr double kWidenP = 1.0e-3;   // relative, the same for a pressure
constexpr double kWidenGrowth = 4.0;
// A rise of the vapour fraction across a closed bracket larger than this is a
// jump of the flash, not the slope of a continuous fraction.
constexpr double kJump = 1.0e-7;

// The search coordinate: the temperature at fixed pressure, or the pressure
// at fixed temperature. The vapour fraction rises with the temperature and
// falls with the pressure.
struct Axis {
    bool temperature;
    double fixed;  // P (Pa) when searching T, T (K) when searching P

    double P(double x) const { return temperature ? fixed : x; }
    double T(double x) const { return temperature ? x : fixed; }
    bool closed(double x_liq, double x_vap) const {
        const double w = std::fabs(x_vap - x_liq);
        return temperature ? w <= kFractionTemperatureTol
                           : w <= kFractionPressureTol * std::fabs(x_liq);
    }
    // An end moved outwards by step (liquid end: colder, or higher pressure).
    double widened(double x, double step, bool liquid_end) const {
        if (temperature) {
            const double t = liquid_end ? x - step : x + step;
            return std::fmin(std::fmax(t, kSearchTLow), kSearchTHigh);
        }
        return liquid_end ? x * (1.0 + step) : x / (1.0 + step);
    }
    bool at_limit(double x) const {
        return temperature && (x <= kSearchTLow || x >= kSearchTHigh);
    }
};

// One evaluated point: the HTVN state on a freshly reset workspace, without
// its transport values and record, which only the point the search returns
// needs (record_of): the search reads the vapour fraction alone, the flash
// and the caloric values do not read transport values, and the correlations
// keep no state, so the record formed later from the kept state is the one
// HTVN would have written.
template <class R>
struct Point {
    double x = 0.0;
    double V = 0.0;
    int status = 0;
    double P = 0.0, T = 0.0;      // kPa, K
    typename R::Snapshot snap;    // the flash's state, kept for its record
};

// Each point on a freshly reset workspace (the evaluation counters, which no
// result depends on, kept running, so that they count the whole search).
template <class R>
bool evaluate(R& r, const double* z, const Axis& axis, double x, Point<R>& p, int& status) {
    r.reset();
    p.x = x;
    p.status = 0;
    // HTVN's state at (T, P), its pressure in kPa as HTVN forms it
    p.P = axis.P(x) / 1000.0;
    p.T = axis.T(x);
    if (!r.state(z, p.P, p.T, p.snap, p.status)) {
        status = p.status;
        return false;
    }
    p.V = r.vapour_fraction(p.snap);  // the record's vapour fraction
    return true;
}

// HTVN's record of the point.
template <class R>
void record_of(R& r, Point<R>& p, double* rec) {
    r.record(p.snap, p.P, p.T, rec);
}

// Which side of q a vapour fraction lies on. For q = 0 the liquid side is
// the all-liquid state, for q = 1 the vapour side the all-vapour state; in
// between, hit() ends the search.
struct Target {
    double q;
    bool liquid_side(double V) const {
        if (q == 0.0) return V <= 0.0;
        if (q == 1.0) return V < 1.0;
        return V < q;
    }
    bool hit(double V) const { return q > 0.0 && q < 1.0 && std::fabs(V - q) <= kFractionTol; }
};

// The saturation points that start the bracket: bubble and dew temperature
// (pressure), each on a reset workspace. When only one is found it serves
// for both ends.
template <class R>
bool saturation_ends(R& r, const double* z, const Axis& axis, double& x_bubble,
                     double& x_dew) {
    double found[2];
    bool ok[2];
    for (int side = 0; side < 2; ++side) {
        r.reset();
        double L = side == 0 ? 1.0 : 0.0;  // 1 bubble point, 0 dew point
        double rec[kRecordFields];
        int st = 0;
        ok[side] = r.saturation(axis.temperature, z, axis.fixed, L, rec, st);
        ok[side] = ok[side] && st == status::kOk;
        found[side] = axis.temperature ? rec[VORN_FIELD_TEMPERATURE] : rec[VORN_FIELD_PRESSURE];
        ok[side] = ok[side] && std::isfinite(found[side]) && found[side] > 0.0;
    }
    if (!ok[0] && !ok[1]) return false;
    x_bubble = ok[0] ? found[0] : found[1];
    x_dew = ok[1] ? found[1] : found[0];
    return true;
}

// Moves one end outwards until the flash there lies on the end's side of q.
// Returns 1 when it does, 0 when no widening reached it, -1 when a flash
// failed (status set).
template <class R>
int widen(R& r, const double* z, const Axis& axis, const Target& target, double start,
          bool liquid_end, Point<R>& p, int& status) {
    double step = axis.temperature ? kWidenT : kWidenP;
    for (int i = 0; i < kFractionWidenings; ++i, step *= kWidenGrowth) {
        const double x = axis.widened(start, step, liquid_end);
        if (!evaluate(r, z, axis, x, p, status)) return -1;
        if (target.hit(p.V) || target.liquid_side(p.V) == liquid_end) return 1;
        if (axis.at_limit(x)) return 0;
    }
    return 0;
}

inline bool single_component(const double* z) {
    int present = 0;
    for (int i = 0; i < kComponents; ++i)
        if (z[i] != 0.0) ++present;
    return present == 1;
}

// The state at the jump of a single-component feed: the lever split q
// between the all-liquid and the all-vapour end, the record at the liquid
// end's temperature and pressure.
template <class R>
void lever_split(R& r, const double* z, const Axis& axis, double q, const Point<R>& liq,
                 const Point<R>& vap, double* rec, int& status) {
    r.lever_split(z, axis.P(liq.x), axis.T(liq.x), axis.P(vap.x), axis.T(vap.x), q, rec);
    status = liq.status != 0 ? liq.status : vap.status;
}

enum class Outcome { hit, closed, jump, limit, failed };

// The closing-in on q inside a bracket, and the states it has seen.
template <class R>
struct Search {
    R& r;
    const double* z;
    const Axis& axis;
    const Target& target;
    bool interpolate;  // regula falsi; bisection for a step (q = 0 or 1, one component)

    Search(R& routines, const double* feed, const Axis& a, const Target& t, bool i)
        : r(routines), z(feed), axis(a), target(t), interpolate(i) {}
    int evaluations = 0;
    int restarts = 0;
    Point<R> found;  // the state at q (Outcome::hit)
    struct Seen {
        double x, V;
    } seen[kFractionEvaluations + 2 * kFractionWidenings];
    int seen_count = 0;
    double jump_a = 0.0, jump_b = 0.0;  // the last jump closed on

    void note(const Point<R>& p) {
        if (seen_count < static_cast<int>(sizeof seen / sizeof seen[0]))
            seen[seen_count++] = {p.x, p.V};
    }

    // Regula falsi with the Illinois weighting on f = V - q (negative at the
    // liquid end), bisection whenever two steps did not halve the bracket.
    // A step is located to the tolerance; on a continuous vapour fraction
    // the search goes on below it until the fraction meets q, unless the
    // fraction jumps there (by more than kJump).
    Outcome close_in(Point<R> (&ends)[2], int& status) {
        const double q = target.q;
        for (const Point<R>& p : ends)
            if (target.hit(p.V)) {
                found = p;
                return Outcome::hit;
            }
        double f[2] = {ends[0].V - q, ends[1].V - q};
        int last_moved = -1;
        double widths[2] = {0.0, 0.0};  // the bracket widths one and two steps ago
        for (int it = 0;; ++it) {
            const double a = ends[0].x, b = ends[1].x;
            const bool closed = axis.closed(a, b);
            if (closed && (!interpolate || ends[1].V - ends[0].V > kJump)) break;
            const double width = std::fabs(b - a);
            double x = 0.5 * (a + b);
            if (x == a || x == b) break;  // no number left between the ends
            if (evaluations == kFractionEvaluations) return Outcome::limit;
            const bool slow = it >= 2 && width > 0.5 * widths[1];
            if (interpolate && !slow) {
                const double s = a - f[0] * (b - a) / (f[1] - f[0]);
                if (s > std::fmin(a, b) && s < std::fmax(a, b)) x = s;
            }
            widths[1] = widths[0];
            widths[0] = width;
            ++evaluations;
            if (!evaluate(r, z, axis, x, found, status)) return Outcome::failed;
            note(found);
            if (target.hit(found.V)) return Outcome::hit;
            const int e = target.liquid_side(found.V) ? 0 : 1;
            ends[e] = found;
            f[e] = found.V - q;
            if (e == last_moved) f[1 - e] *= 0.5;  // Illinois: the stale end weighs less
            last_moved = e;
        }
        if (!interpolate) return Outcome::closed;
        jump_a = ends[0].x;
        jump_b = ends[1].x;
        return Outcome::jump;
    }

    // After a jump: the first pair of neighbouring states seen (in the order
    // of the coordinate) on both sides of q that is not the jump, as the new
    // bracket (both ends evaluated again). At most kFractionRestarts.
    bool next_crossing(Point<R> (&ends)[2], int& status) {
        if (++restarts > kFractionRestarts) return false;
        for (int i = 1; i < seen_count; ++i)  // by insertion, in order of x
            for (int j = i; j > 0 && seen[j - 1].x > seen[j].x; --j) {
                const Seen t = seen[j];
                seen[j] = seen[j - 1];
                seen[j - 1] = t;
            }
        for (int i = 0; i + 1 < seen_count; ++i) {
            const Seen& u = seen[i];
            const Seen& v = seen[i + 1];
            if (target.liquid_side(u.V) == target.liquid_side(v.V)) continue;
            const double lo = std::fmin(jump_a, jump_b), hi = std::fmax(jump_a, jump_b);
            if (u.x >= lo && v.x <= hi) continue;  // the jump itself
            if (axis.closed(u.x, v.x) && std::fabs(u.V - v.V) > kJump) continue;  // another jump
            const Seen& l = target.liquid_side(u.V) ? u : v;
            const Seen& w = target.liquid_side(u.V) ? v : u;
            if (evaluations + 2 > kFractionEvaluations) return false;
            evaluations += 2;
            if (!evaluate(r, z, axis, l.x, ends[0], status)) return false;
            if (!evaluate(r, z, axis, w.x, ends[1], status)) return false;
            return true;
        }
        return beyond_island(ends, status);
    }

    // The flash can decide for one phase at isolated temperatures inside the
    // two-phase range (mixtures near the dew point), so that the search
    // closes on the edge of such an island. When the jump's far side is a
    // state of one phase, states at growing distances beyond it, towards the
    // farthest state seen on that side, are tried for one on the near side
    // of q; with it and that farthest state the search starts again.
    bool beyond_island(Point<R> (&ends)[2], int& status) {
        const int e = ends[1].V == 1.0 ? 1 : (ends[0].V == 0.0 ? 0 : -1);
        if (e < 0) return false;
        const double from = ends[e].x;
        const double away = e == 1 ? ends[1].x - ends[0].x : ends[0].x - ends[1].x;
        double far = from;
        for (int i = 0; i < seen_count; ++i)
            if (target.liquid_side(seen[i].V) == (e == 0) && (seen[i].x - far) * away > 0.0)
                far = seen[i].x;
        if (far == from) return false;
        Point<R> probe;
        for (double share : {1e-3, 1e-2, 0.1, 0.3, 0.6}) {
            if (evaluations + 2 > kFractionEvaluations) return false;
            ++evaluations;
            if (!evaluate(r, z, axis, from + share * (far - from), probe, status)) return false;
            note(probe);
            if (target.hit(probe.V) || target.liquid_side(probe.V) == (e == 1)) {
                ends[1 - e] = probe;
                ++evaluations;
                return evaluate(r, z, axis, far, ends[e], status);
            }
        }
        return false;
    }
};

template <class R>
bool search(R& r, const double* z, const Axis& axis, double q, double* rec, int& status) {
    const Target target{q};
    double x_bubble, x_dew;
    if (!saturation_ends(r, z, axis, x_bubble, x_dew)) {
        status = status::kFractionNotBracketed;
        return false;
    }

    Point<R> ends[2];  // [0] the liquid side of q, [1] the vapour side
    for (int e = 0; e < 2; ++e) {
        const bool liquid_end = e == 0;
        const int widened = widen(r, z, axis, target, liquid_end ? x_bubble : x_dew, liquid_end,
                            ends[e], status);
        if (widened < 0) return false;
        if (widened == 0) {
            status = status::kFractionNotBracketed;
            return false;
        }
        if (target.hit(ends[e].V)) {
            record_of(r, ends[e], rec);
            status = ends[e].status;
            return true;
        }
    }

    const bool interpolate = q > 0.0 && q < 1.0 && !single_component(z);
    Search<R> run(r, z, axis, target, interpolate);
    run.note(ends[0]);
    run.note(ends[1]);
    Outcome outcome = run.close_in(ends, status);
    // A jump of a fraction that is not monotonic: another crossing of q
    // between two of the states seen may still hold a state at q.
    while (outcome == Outcome::jump && run.next_crossing(ends, status)) outcome = run.close_in(ends, status);
    switch (outcome) {
        case Outcome::failed: return false;
        case Outcome::hit:
        case Outcome::closed: break;
        case Outcome::limit:
            status = status::kFractionNotConverged;
            return false;
        case Outcome::jump:
            status = status::kFractionJump;
            return false;
    }
    if (outcome == Outcome::hit) {
        record_of(r, run.found, rec);
        status = run.found.status;
        return true;
    }
    // The bracket closed on the step: the boundary state, or the lever split
    // of a single component.
    if (q == 0.0 || q == 1.0) {
        Point<R>& p = ends[q == 0.0 ? 0 : 1];
        record_of(r, p, rec);
        status = p.status;
        return true;
    }
    if (ends[0].V == 0.0 && ends[1].V == 1.0) {
        lever_split(r, z, axis, q, ends[0], ends[1], rec, status);
        return true;
    }
    status = status::kFractionJump;
    return false;
}

}  // namespace detail

template <class R>
bool at_pressure(R& r, const double* z, double P, double q, double* rec, int& status) {
    return detail::search(r, z, detail::Axis{true, P}, q, rec, status);
}

template <class R>
bool at_temperature(R& r, const double* z, double T, double q, double* rec, int& status) {
    return detail::search(r, z, detail::Axis{false, T}, q, rec, status);
}

}  // namespace fraction
}  // namespace composed
}  // namespace vorn
