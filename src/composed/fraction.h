// Temperature at given pressure and vapour fraction, and pressure at given
// temperature and vapour fraction: a search on the vapour fraction of HTVN's
// flash, which is piecewise smooth, with small jumps where the flash's pass
// count changes, and, for a single-component feed, a step.
#pragma once

#include <cmath>
#include <initializer_list>

#include "core/constants.h"
#include "core/record.h"
#include "core/status.h"
#include "models/model.h"
#include "newton/saturation.h"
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
// Evaluations the search may spend besides the widenings of the saturation
// bracket, and those widenings (of each end).
constexpr int kFractionEvaluations = 200;
constexpr int kFractionWidenings = 12;
// Other crossings of q tried when the search closed on a jump of the flash.
constexpr int kFractionRestarts = 8;
// Secant steps from the start before the search falls back on the widened
// saturation bracket.
constexpr int kFractionSecantSteps = 6;

// The saturation points: the bubble and dew temperature (pressure) by the
// Newton saturation solver (newton::saturation, as vorn_tsat/vorn_psat), or
// TLVN's (PLVN's) where it finds none; for a single component TLVN's (PLVN's)
// first. Where the search from them ends without a state, it runs once more
// from the other routines' points alone, when they differ. Every trial is an
// HTVN state evaluated on a freshly reset workspace, so that the state found
// is HTVN's there bit for bit and the result does not depend on what the
// workspace held.
//
// For a mixture and 0 < q < 1 the search starts at the point where the
// Rachford-Rice balance at split q holds with ln K interpolated linearly
// between the two saturation points' K-values, with that balance's slope of
// the split, and takes Newton, then secant steps on the flash's vapour
// fraction until two trials lie on both sides of q (most often the second
// step meets q already). Where they do not within kFractionSecantSteps, the
// bracket is the saturation points', each end moved outwards (0.01 K, then
// four times as far each time; pressure: 0.1 %, then four times as far) until
// the flash at the end lies on its side of q. Inside a bracket: regula falsi
// with the Illinois weighting and a bisection whenever two steps did not
// halve the bracket.
//
// Where the bracket closes on a jump of the flash's fraction across q, the
// rest of the bracket is searched for a state at q: another crossing of q
// between two states seen, states beyond an isolated one-phase state,
// states at growing distances on both sides of the jump, out to the
// saturation points, and a bisection between two neighbouring states on one
// side of q whose fraction moved against its slope by more than their
// distance from q (a jump there may pass q: the fraction is a sawtooth in
// places). Only when none of them holds a crossing is the jump reported.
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
//   typename R::Model, r.model()  the model on the workspace (models/model.h)
//   r.saturation(temperature, z, fixed, L, rec, code)
//                                 the legacy bubble (L 1) or dew (L 0) point
//                                 at the fixed pressure (Pa) or temperature (K)
//   r.lever_split(z, P_l, T_l, P_v, T_v, q, rec)
//                                 the record of a single-component jump
//
// P Pa, T K. Returns true when it wrote rec (status 0, or a density warning
// 56/57 of the state found), false when it failed (rec untouched; status
// VORN_FRACTION_NOT_BRACKETED, VORN_FRACTION_NOT_CONVERGED, VORN_FRACTION_JUMP
// when the bracket closed on a jump of the flash's vapour fraction across q
// and the rest of the bracket held no state at q, or the code of a failed
// flash). q must lie in [0, 1].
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
    // A step's end kept inside the temperature window (a pressure positive).
    double clamped(double x) const {
        if (temperature) return std::fmin(std::fmax(x, kSearchTLow), kSearchTHigh);
        return std::fmax(x, 1.0);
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

inline bool single_component(const double* z) {
    int present = 0;
    for (int i = 0; i < kComponents; ++i)
        if (z[i] != 0.0) ++present;
    return present == 1;
}

// The saturation points that start the search: bubble and dew temperature
// (pressure), each on a reset workspace, by the Newton solver or the legacy
// routine (Source below). With both from the Newton solver, their
// K-values (incipient over saturated phase) for the start. When only one
// point is found it serves for both ends.
struct Saturation {
    double x_bubble = 0.0, x_dew = 0.0;
    bool have_K = false;
    double lnK_bubble[kComponents] = {}, lnK_dew[kComponents] = {};
};

template <class R>
bool newton_point(R& r, const double* z, const Axis& axis, SatKind kind, double& found,
                  double* lnK) {
    r.reset();
    typename R::Model m = r.model();
    SatSolution sol;
    int st = 0;
    double rec[kRecordFields];
    // the point as vorn_tsat/vorn_psat give it: solved, and no trivial
    // solution (its record's two phases not the same fluid)
    if (!newton::saturation::solve(m, z, axis.fixed,
                                   axis.temperature ? SatGiven::pressure : SatGiven::temperature,
                                   kind, sol, st) ||
        !newton::saturation::record(m, sol, kind, rec, st))
        return false;
    found = axis.temperature ? sol.T : sol.P * 1000.0;
    for (int i = 0; i < kComponents; ++i) {
        const double K = z[i] > 0.0 ? sol.xV[i] / sol.xL[i] : 1.0;
        lnK[i] = K > 0.0 && std::isfinite(K) ? std::log(K) : 0.0;
    }
    return std::isfinite(found) && found > 0.0;
}

template <class R>
bool legacy_point(R& r, const double* z, const Axis& axis, SatKind kind, double& found) {
    r.reset();
    const double L = kind == SatKind::bubble ? 1.0 : 0.0;  // 1 bubble point, 0 dew point
    double rec[kRecordFields];
    int st = 0;
    if (!r.saturation(axis.temperature, z, axis.fixed, L, rec, st) || st != status::kOk)
        return false;
    found = axis.temperature ? rec[VORN_FIELD_TEMPERATURE] : rec[VORN_FIELD_PRESSURE];
    return std::isfinite(found) && found > 0.0;
}

// Where the points come from: the Newton solver, else the legacy routine;
// the other way round (a single component, whose flash jumps next to the
// legacy routines' points rather than at the one temperature of the Newton
// points); or one of them alone.
enum class Source { newton_first, legacy_first, newton_only, legacy_only };

template <class R>
bool saturation_ends(R& r, const double* z, const Axis& axis, Source source,
                     Saturation& sat) {
    double found[2] = {0.0, 0.0};
    bool ok[2] = {false, false}, newton[2] = {false, false};
    for (int side = 0; side < 2; ++side) {
        const SatKind kind = side == 0 ? SatKind::bubble : SatKind::dew;
        double* lnK = side == 0 ? sat.lnK_bubble : sat.lnK_dew;
        switch (source) {
            case Source::newton_first:
            case Source::newton_only:
                newton[side] = newton_point(r, z, axis, kind, found[side], lnK);
                ok[side] = newton[side] || (source == Source::newton_first &&
                                            legacy_point(r, z, axis, kind, found[side]));
                break;
            case Source::legacy_first:
            case Source::legacy_only:
                ok[side] = legacy_point(r, z, axis, kind, found[side]);
                if (!ok[side] && source == Source::legacy_first)
                    ok[side] = newton[side] = newton_point(r, z, axis, kind, found[side], lnK);
                break;
        }
    }
    if (!ok[0] && !ok[1]) return false;
    sat.x_bubble = ok[0] ? found[0] : found[1];
    sat.x_dew = ok[1] ? found[1] : found[0];
    sat.have_K = newton[0] && newton[1] && sat.x_bubble != sat.x_dew;
    return true;
}

// The start of the secant steps: the split-q Rachford-Rice balance
//   g(t) = sum z_i (K_i - 1) / (1 + q (K_i - 1)) = 0,
//   ln K_i = (1 - t) ln K_i,bubble + t ln K_i,dew,
// solved for t in (0, 1) (g < 0 at the bubble point's K-values, > 0 at the
// dew point's) by Newton steps kept inside the bracket by bisection; x at t
// on the line between the two points, and the balance's slope dV/dx there.
// False when there is nothing to start from.
inline bool start_estimate(const double* z, const Saturation& sat, double q, double& x,
                           double& slope) {
    if (!sat.have_K) return false;
    double lo = 0.0, hi = 1.0, t = q;
    double dg_dt = 0.0, dg_dV = 0.0;
    for (int it = 0; it < 30; ++it) {
        double g = 0.0;
        dg_dt = 0.0;
        dg_dV = 0.0;
        for (int i = 0; i < kComponents; ++i) {
            if (z[i] <= 0.0) continue;
            const double dlnK = sat.lnK_dew[i] - sat.lnK_bubble[i];
            const double K = std::exp(sat.lnK_bubble[i] + t * dlnK);
            const double d = 1.0 / (1.0 + q * (K - 1.0));
            g += z[i] * (K - 1.0) * d;
            dg_dt += z[i] * K * dlnK * d * d;
            dg_dV -= z[i] * (K - 1.0) * (K - 1.0) * d * d;
        }
        if (!std::isfinite(g)) return false;
        if (g < 0.0)
            lo = t;
        else
            hi = t;
        double next = dg_dt != 0.0 ? t - g / dg_dt : 0.5 * (lo + hi);
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        const bool done = std::fabs(next - t) <= 1e-13;
        t = next;
        if (done) break;
    }
    const double width = sat.x_dew - sat.x_bubble;
    x = sat.x_bubble + t * width;
    slope = dg_dV != 0.0 ? -dg_dt / dg_dV / width : 0.0;
    return std::isfinite(x) && std::isfinite(slope) && slope != 0.0;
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
    } seen[kFractionEvaluations + 2 * kFractionWidenings + 2];
    int seen_count = 0;
    double jump_a = 0.0, jump_b = 0.0;  // the last jump closed on
    double limit_lo = 0.0, limit_hi = 0.0;  // the range searched beside a jump

    void note(const Point<R>& p) {
        if (seen_count < static_cast<int>(sizeof seen / sizeof seen[0]))
            seen[seen_count++] = {p.x, p.V};
    }

    // Newton, then secant steps on f = V - q from x0 with the slope dV/dx,
    // each step at most four times the last one (the first: twice the
    // distance to the nearer saturation point). Returns Outcome::hit, or
    // Outcome::closed with ends the last two trials on both sides of q, or
    // Outcome::limit when they did not come to lie on both sides (or the
    // steps stalled, or a trial's flash failed: the bracket's search then
    // decides).
    Outcome secant_start(double x0, double slope, double first_limit, Point<R> (&ends)[2],
                         int& status) {
        const double q = target.q;
        Point<R> a, b;  // the previous and the latest trial
        ++evaluations;
        if (!evaluate(r, z, axis, x0, b, status)) return Outcome::limit;
        note(b);
        if (target.hit(b.V)) {
            found = b;
            return Outcome::hit;
        }
        double limit = first_limit;
        for (int step = 0; step < kFractionSecantSteps; ++step) {
            if (step > 0) {
                if (b.V == a.V) return Outcome::limit;
                slope = (b.V - a.V) / (b.x - a.x);
            }
            double dx = -(b.V - q) / slope;
            if (!std::isfinite(dx) || dx == 0.0) return Outcome::limit;
            if (std::fabs(dx) > limit) dx = std::copysign(limit, dx);
            const double x = axis.clamped(b.x + dx);
            if (x == b.x) return Outcome::limit;
            limit = 4.0 * std::fabs(x - b.x);
            a = b;
            ++evaluations;
            if (!evaluate(r, z, axis, x, b, status)) return Outcome::limit;
            note(b);
            if (target.hit(b.V)) {
                found = b;
                return Outcome::hit;
            }
            if (target.liquid_side(a.V) != target.liquid_side(b.V)) {
                const bool a_liquid = target.liquid_side(a.V);
                ends[0] = a_liquid ? a : b;
                ends[1] = a_liquid ? b : a;
                return Outcome::closed;
            }
        }
        return Outcome::limit;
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
    // of the coordinate) on both sides of q that is not a jump, as the new
    // bracket (both ends evaluated again); else beyond an isolated one-phase
    // state; else around the jump. At most kFractionRestarts.
    bool next_crossing(Point<R> (&ends)[2], int& status) {
        if (++restarts > kFractionRestarts) return false;
        return crossing(ends, status) || beyond_island(ends, status) ||
               around_jump(ends, status) || hidden_crossing(ends, status);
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

    // States at growing distances from the jump on both sides (1e-4 of the
    // range searched, then twice as far each time, out to its ends), each
    // pair followed by a look for a crossing of q between neighbouring states
    // seen that is not a jump closed on; with it the search starts again.
    // The fraction away from its smooth part by its jumps crosses q near the
    // jump it closed on, most often within a few of the flash's pieces.
    bool around_jump(Point<R> (&ends)[2], int& status) {
        const double lo = std::fmin(jump_a, jump_b), hi = std::fmax(jump_a, jump_b);
        const double range = limit_hi - limit_lo;
        if (!(range > 0.0)) return false;
        Point<R> probe;
        for (double d = 1e-4 * range;; d *= 2.0) {
            const double left = lo - d, right = hi + d;
            const bool left_in = left > limit_lo, right_in = right < limit_hi;
            if (!left_in && !right_in) return false;
            for (int side = 0; side < 2; ++side) {
                if (!(side == 0 ? left_in : right_in)) continue;
                if (evaluations + 3 > kFractionEvaluations) return false;
                ++evaluations;
                // a probe whose flash fails is left out
                if (!evaluate(r, z, axis, side == 0 ? left : right, probe, status)) continue;
                note(probe);
                if (target.hit(probe.V)) {
                    ends[0] = ends[1] = probe;
                    return true;
                }
            }
            if (crossing(ends, status)) return true;
        }
    }

    // A crossing hidden between two neighbouring states on the same side of
    // q: their fraction moved against the smooth slope (the secant between
    // the outermost states seen) by more than the nearer one's distance from
    // q, so a jump between them may pass q. Bisected towards the half that
    // moved more against the slope until a state on the other side of q is
    // found (then a bracket) or the jump is closed on.
    bool hidden_crossing(Point<R> (&ends)[2], int& status) {
        sort_seen();
        if (seen_count < 2) return false;
        const Seen first = seen[0], last = seen[seen_count - 1];
        if (!(last.x > first.x)) return false;
        const double slope = (last.V - first.V) / (last.x - first.x);
        const double q = target.q;
        // the move against the slope between u and v, signed towards q
        const auto towards_q = [&](const Seen& u, const Seen& v) {
            const double side = u.V > q ? 1.0 : -1.0;
            return -side * ((v.V - u.V) - slope * (v.x - u.x));
        };
        Point<R> probe;
        for (int i = 0; i + 1 < seen_count; ++i) {
            Seen u = seen[i], v = seen[i + 1];
            if (target.liquid_side(u.V) != target.liquid_side(v.V)) continue;
            const double near_q = std::fmin(std::fabs(u.V - q), std::fabs(v.V - q));
            if (!(towards_q(u, v) > 0.5 * near_q)) continue;
            while (!axis.closed(u.x, v.x)) {
                const double x = 0.5 * (u.x + v.x);
                if (x == u.x || x == v.x) break;
                if (evaluations + 3 > kFractionEvaluations) return false;
                ++evaluations;
                if (!evaluate(r, z, axis, x, probe, status)) break;  // left out
                if (seen_count < static_cast<int>(sizeof seen / sizeof seen[0]))
                    seen[seen_count++] = {probe.x, probe.V};
                const Seen m = {probe.x, probe.V};
                if (target.hit(m.V)) {
                    ends[0] = ends[1] = probe;
                    return true;
                }
                if (target.liquid_side(m.V) != target.liquid_side(u.V)) return crossing(ends, status);
                if (towards_q(u, m) >= towards_q(m, v))
                    v = m;
                else
                    u = m;
            }
            sort_seen();
        }
        return false;
    }

    // The first pair of neighbouring states seen on both sides of q that is
    // no jump closed on, as the new bracket (both ends evaluated again).
    bool crossing(Point<R> (&ends)[2], int& status) {
        sort_seen();
        for (int i = 0; i + 1 < seen_count; ++i) {
            const Seen& u = seen[i];
            const Seen& v = seen[i + 1];
            if (target.liquid_side(u.V) == target.liquid_side(v.V)) continue;
            if (axis.closed(u.x, v.x) && std::fabs(u.V - v.V) > kJump) continue;  // a jump
            const Seen& l = target.liquid_side(u.V) ? u : v;
            const Seen& w = target.liquid_side(u.V) ? v : u;
            if (evaluations + 2 > kFractionEvaluations) return false;
            evaluations += 2;
            if (!evaluate(r, z, axis, l.x, ends[0], status)) return false;
            if (!evaluate(r, z, axis, w.x, ends[1], status)) return false;
            return true;
        }
        return false;
    }

    void sort_seen() {
        for (int i = 1; i < seen_count; ++i)  // by insertion, in order of x
            for (int j = i; j > 0 && seen[j - 1].x > seen[j].x; --j) {
                const Seen t = seen[j];
                seen[j] = seen[j - 1];
                seen[j - 1] = t;
            }
    }
};

template <class R>
bool search_from(R& r, const double* z, const Axis& axis, double q, const Saturation& sat,
                 double* rec, int& status);

// The search from the preferred saturation points; where it ends without a
// state, once more from the other routines' points alone when they differ
// (next to the critical point the Newton and the legacy points can lie far
// apart, and the flash fail next to one of them).
template <class R>
bool search(R& r, const double* z, const Axis& axis, double q, double* rec, int& status) {
    const bool mixture = !single_component(z);
    Saturation sat;
    if (!saturation_ends(r, z, axis, mixture ? Source::newton_first : Source::legacy_first,
                         sat)) {
        status = status::kFractionNotBracketed;
        return false;
    }
    if (search_from(r, z, axis, q, sat, rec, status)) return true;
    Saturation other;
    if (!saturation_ends(r, z, axis, mixture ? Source::legacy_only : Source::newton_only,
                         other))
        return false;
    if (other.x_bubble == sat.x_bubble && other.x_dew == sat.x_dew) return false;
    int again = 0;
    if (!search_from(r, z, axis, q, other, rec, again)) return false;
    status = again;
    return true;
}

template <class R>
bool search_from(R& r, const double* z, const Axis& axis, double q, const Saturation& sat,
                 double* rec, int& status) {
    const Target target{q};
    const bool interpolate = q > 0.0 && q < 1.0 && !single_component(z);
    Search<R> run(r, z, axis, target, interpolate);
    // the range searched beside a jump: the saturation points, widened once
    {
        const double step = axis.temperature ? kWidenT : kWidenP;
        const double a = axis.widened(sat.x_bubble, step, true);
        const double b = axis.widened(sat.x_dew, step, false);
        run.limit_lo = std::fmin(a, b);
        run.limit_hi = std::fmax(a, b);
    }
    Point<R> ends[2];  // [0] the liquid side of q, [1] the vapour side
    Outcome outcome = Outcome::limit;
    double x0 = 0.0, slope = 0.0;
    if (interpolate && start_estimate(z, sat, q, x0, slope)) {
        const double nearer = std::fmin(std::fabs(x0 - sat.x_bubble), std::fabs(x0 - sat.x_dew));
        outcome = run.secant_start(x0, slope, 2.0 * nearer, ends, status);
    }
    if (outcome == Outcome::limit) {
        // the saturation bracket, each end widened until the flash lies on its side
        for (int e = 0; e < 2; ++e) {
            const bool liquid_end = e == 0;
            const int widened = widen(r, z, axis, target, liquid_end ? sat.x_bubble : sat.x_dew,
                                      liquid_end, ends[e], status);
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
        run.note(ends[0]);
        run.note(ends[1]);
        outcome = run.close_in(ends, status);
    } else if (outcome == Outcome::closed) {
        outcome = run.close_in(ends, status);
    }
    // A jump of a fraction that is not monotonic: another crossing of q
    // elsewhere in the bracket may still hold a state at q.
    while (outcome == Outcome::jump && run.next_crossing(ends, status))
        outcome = run.close_in(ends, status);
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
