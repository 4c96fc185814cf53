// The two ways across the critical point of the phase envelope's tracer
// (envelope.cpp), and the tests of a point near it.
#include <cmath>

#include "models/reference/envelope_steps.h"

namespace vorn {
namespace reference {
namespace tracer {

bool collapsed(const EquilibriumEval& e) {
    double dx = 0;
    for (int c = 0; c < kN; ++c) dx = std::fmax(dx, std::fabs(e.x[c] - e.y[c]));
    return std::fabs(e.rho_liquid - e.rho_vapour) <= 1e-6 * e.rho_liquid && dx <= 1e-10;
}

void remember(const Trace& t, Past* past, int& count) {
    for (int k = kHistory - 1; k > 0; --k) past[k] = past[k - 1];
    past[0].u = t.u;
    if (count < kHistory) ++count;
}

namespace {

// a line crosses the critical point from where its phases' densities
// differ by at most this in ln rho
constexpr double kCrossingGap = 0.15;

// The unknowns at var = s by the polynomial (at most a cubic) in var
// through the last points along which var runs monotonically; false with
// fewer than two such points.
bool extrapolate(const Past* past, int count, int var, double s, EquilibriumPoint& u) {
    int k = 1;
    while (k < count) {
        const double d = past[k - 1].u.v[var] - past[k].u.v[var];
        const double d0 = past[0].u.v[var] - past[1].u.v[var];
        if (!(d != 0) || (d > 0) != (d0 > 0)) break;
        ++k;
    }
    if (k < 2) return false;
    double w[kHistory];
    for (int i = 0; i < k; ++i) {
        w[i] = 1;
        for (int j = 0; j < k; ++j)
            if (j != i)
                w[i] *= (s - past[j].u.v[var]) / (past[i].u.v[var] - past[j].u.v[var]);
    }
    for (int v = 0; v < kVarQ; ++v) {
        double f = 0;
        for (int i = 0; i < k; ++i) f += w[i] * past[i].u.v[v];
        u.v[v] = f;
    }
    u.v[var] = s;
    for (int v = 0; v < kVarQ; ++v)
        if (!std::isfinite(u.v[v])) return false;
    return true;
}

// Unknown v of a point near the critical point within tol of its
// prediction, or of the point it came from (whose mirror it is), the
// tolerance widened to half the predicted change.
bool near_either(const EquilibriumPoint& u, const EquilibriumPoint& predicted,
                 const EquilibriumPoint& from, int v, double tol) {
    tol = std::fmax(tol, 0.5 * std::fabs(predicted.v[v] - from.v[v]));
    return std::fabs(u.v[v] - predicted.v[v]) <= tol || std::fabs(u.v[v] - from.v[v]) <= tol;
}

bool shrink(double& scale) {
    scale *= 0.5;
    return !(scale < 1e-4);
}

// The corrector within `part` of the step's limits of its predictor and
// its phases distinct, or it has found another part of the line.
bool near_predictor(const Trace& next, const EquilibriumPoint& predicted, double scale,
                    double part) {
    const int np = next.sys.present;
    for (int a = 0; a < np + 2; ++a) {
        const int v = variable_of(next.sys, a);
        if (!(std::fabs(next.u.v[v] - predicted.v[v]) <= step_limit(a, np, scale) * part))
            return false;
    }
    return !identical_phases(next.e.x, next.e.y, next.e.rho_liquid, next.e.rho_vapour);
}

// The reflection. A line within near_critical of K = 1 in every ln K and
// heading there is reflected: every ln K negated at the same T and P, where
// the curve's near-symmetry puts the point beyond, the corrector in short
// steps (near the critical point the Jacobian is nearly singular in T and
// P); failing that, it is mirrored along the tangent, and failing both it
// goes nearer first. A step whose predictor crosses K = 1 goes as far
// beyond as the point before lies short of it. (Near the critical point the
// equations also hold between two nearby roots of one branch; a line that
// creeps up to K = 1 slides onto those.)
void plan_reflected(const Crossing& s, const Trace& t, const double* dU, double, int col,
                    Trace& next, Plan& p) {
    const int np = t.sys.present;
    const int vf = t.sys.comp[p.kf];
    const bool heading = p.lnk * dU[p.kf] < 0;
    p.close = heading && std::fabs(p.lnk) < s.near_critical;
    p.crossing = p.close || (p.lnk > 0) != (next.u.v[vf] > 0);
    p.var = variable_of(t.sys, p.close ? p.kf : col);
    if (p.close && s.attempt == 0) {
        next = t;
        for (int a = 0; a < np; ++a) next.u.v[t.sys.comp[a]] = -t.u.v[t.sys.comp[a]];
    } else if (p.crossing) {
        // along the tangent to the mirror of this point's ln K
        const double to_mirror = -2 * p.lnk / dU[p.kf];
        next = t;
        for (int a = 0; a < np + 3; ++a) next.u.v[variable_of(t.sys, a)] += to_mirror * dU[a];
    }
    if (p.crossing) {
        next.sys.swapped = !t.sys.swapped;
        next.e.rho_liquid = t.e.rho_vapour;
        next.e.rho_vapour = t.e.rho_liquid;
    }
    next.sys.step_bound = p.close ? 0.02 : 1.0;
}

// a crossing point within the step's limits of its predictor, any other
// within a fifth of them
bool accept_reflected(const Crossing&, const Plan& p, const Trace&, const Trace& next,
                      double scale) {
    return near_predictor(next, p.predicted, scale, p.crossing ? 1.0 : 0.2);
}

// the reflection and the mirror take turns; after both failed the line
// goes nearer first
bool retry_reflected(Crossing& s, const Plan& p, double& scale) {
    if (p.close) {
        if (s.attempt == 1) s.near_critical *= 0.5;
        s.attempt = 1 - s.attempt;
    }
    return shrink(scale);
}

void advance_reflected(Crossing&, const Plan&) {}

// The stepped approach. A line heading for K = 1 is specified in the ln K
// farthest from 0 once a step would come within near_critical of it, and
// approaches in steps that at most halve that ln K, predicted by the
// polynomial through the last points. From within near_critical, with the
// phases' densities within kCrossingGap (in ln rho) as well (where one ln K
// is still far larger than the other's, argon-rich Ar-O2, a small ln K
// alone does not put the line near the critical point), it steps over to
// the mirror value (-ln K): first by reflection, then by the polynomial,
// then by reflection to -4 ln K, then from nearer.
void plan_stepped(const Crossing& s, const Trace& t, const double* dU, double length, int col,
                  Trace& next, Plan& p) {
    const int np = t.sys.present, m = np + 3;
    const int vf = t.sys.comp[p.kf];
    const double lnk = p.lnk, reach = length * std::fabs(dU[p.kf]);
    const bool heading = lnk * dU[p.kf] < 0;
    const double gap = std::fabs(std::log(t.e.rho_liquid / t.e.rho_vapour));
    const bool within = std::fabs(lnk) <= s.near_critical;
    p.crossing = heading && within && gap <= kCrossingGap;
    p.close = p.crossing || (heading && (within || reach >= std::fabs(lnk) - s.near_critical));
    p.var = variable_of(t.sys, col);
    if (p.close) {
        p.var = vf;
        const double to = p.crossing ? -lnk
                                     : std::copysign(std::fmax(std::fabs(lnk) - reach,
                                                               0.5 * std::fabs(lnk)), lnk);
        if (p.crossing && s.attempt != 1) {
            // the reflection first: the line is nearly symmetric about the
            // critical point of a nearly ideal pair, where T and P along it
            // are nearly even in ln K and no polynomial from one side
            // reaches over (the third try goes four times as far beyond,
            // past where the line's two sides bend as they fail to meet
            // exactly)
            const double f = s.attempt == 2 ? -4.0 : -1.0;
            for (int a = 0; a < np; ++a) next.u.v[t.sys.comp[a]] = f * t.u.v[t.sys.comp[a]];
        } else if (!extrapolate(s.past, s.remembered, vf, to, next.u)) {
            next = t;
            for (int a = 0; a < m; ++a)
                next.u.v[variable_of(t.sys, a)] += (to - lnk) / dU[p.kf] * dU[a];
        }
        // the densities: this point's, exchanged across the critical point,
        // where the phases' near-symmetry puts the mirror point's (the
        // feed's density near its own critical point changes too fast along
        // the line for a polynomial)
        p.ln_rho_x = std::log(p.crossing ? t.e.rho_vapour : t.e.rho_liquid);
        p.ln_rho_y = std::log(p.crossing ? t.e.rho_liquid : t.e.rho_vapour);
        next.e.rho_liquid = std::exp(p.ln_rho_x);
        next.e.rho_vapour = std::exp(p.ln_rho_y);
        if (p.crossing) next.sys.swapped = !t.sys.swapped;
    }
    // near the critical point the corrector in short steps
    next.sys.step_bound = p.crossing && s.attempt != 1 ? 0.02 : p.close ? 0.1 : 1.0;
}

// Near K = 1: near the prediction, every ln K on the expected side of 0,
// the feed the denser phase on the bubble side and the lighter beyond, and
// each density nearer its own prediction than the other's (the equations
// also hold between two nearby roots of one branch). Elsewhere within a
// fifth of the step's limits of the predictor.
bool accept_stepped(const Crossing& s, const Plan& p, const Trace& t, const Trace& next,
                    double scale) {
    if (!p.close) return near_predictor(next, p.predicted, scale, 0.2);
    bool good = !collapsed(next.e) && near_either(next.u, p.predicted, t.u, kVarLnT, 2e-3) &&
                near_either(next.u, p.predicted, t.u, kVarLnP, 1e-2) &&
                (next.e.rho_liquid > next.e.rho_vapour) == !next.sys.swapped;
    for (int a = 0; a < t.sys.present && good; ++a) {
        const int c = t.sys.comp[a];
        good = (next.u.v[c] > 0) == ((t.u.v[c] > 0) != p.crossing) && next.u.v[c] != 0;
    }
    const double gap =
        (p.crossing ? (s.attempt == 2 ? 2.5 : 0.5) : 1.0) * std::fabs(p.ln_rho_x - p.ln_rho_y);
    return good && std::fabs(std::log(next.e.rho_liquid) - p.ln_rho_x) < gap &&
           std::fabs(std::log(next.e.rho_vapour) - p.ln_rho_y) < gap;
}

// a crossing tries the reflection, the polynomial, four times as far, then
// from nearer; any other step is shortened
bool retry_stepped(Crossing& s, const Plan& p, double& scale) {
    if (!p.crossing) return shrink(scale);
    s.attempt = (s.attempt + 1) % 3;
    if (s.attempt == 0) s.near_critical = 0.5 * std::fabs(p.lnk);
    return !(s.near_critical < 1e-6);
}

// just past the critical point the line can turn sharply in T and P: the
// step after the crossing goes on the way its ln K crossed 0
void advance_stepped(Crossing& s, const Plan& p) {
    s.attempt = 0;
    s.crossed = p.crossing ? (p.lnk > 0 ? -1.0 : 1.0) : 0.0;
    s.crossed_col = p.kf;
}

}  // namespace

// Tried in turn: where the phases differ by less than 1e-3 in composition
// over the last kelvin (argon-rich Ar-O2) a reflected line can creep up to
// K = 1 and stop; the stepped approach goes on from there.
const Rules kReflected = {2e-3,  plan_reflected, accept_reflected, retry_reflected,
                          advance_reflected, false, false, false};
const Rules kStepped = {1e-2,  plan_stepped, accept_stepped, retry_stepped,
                        advance_stepped, true, true, true};

}  // namespace tracer
}  // namespace reference
}  // namespace vorn
