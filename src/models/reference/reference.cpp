#include "models/reference/reference.h"

#include <cmath>

#include "models/reference/mixture.h"
#include "models/reference/phase.h"

namespace vorn {
namespace reference {

const double kTemperatureLow = 60.0;
const double kTemperatureHigh = 1000.0;
const double kPressureHigh = 100.0e6;

bool normalise(const double* x, double* out) {
    double sum = 0;
    for (int i = 0; i < kN; ++i) {
        if (!std::isfinite(x[i]) || x[i] < 0) return false;
        sum += x[i];
    }
    if (!(sum > 0)) return false;
    for (int i = 0; i < kN; ++i) out[i] = x[i] / sum;
    return true;
}

int phase_at_density(const double* x, double T, double rho, PhaseState& out, PairSet pairs) {
    double xn[kN];
    if (!normalise(x, xn) || !std::isfinite(T) || !(T > 0) || !std::isfinite(rho) || !(rho > 0))
        return kInvalid;
    evaluate_phase(xn, pair_table(pairs), T, rho, out);
    return kOk;
}

int solve_density(const double* x, const PairSetTable& set, const Reducing& red, double T,
                  double P, Phase phase, double start, double& rho, double* gibbs) {
    DensitySearch search;   // one temperature and composition: formed once
    density_search(x, set, red, T, search);
    return solve_density(search, red, T, P, phase, start, rho, gibbs);
}

namespace {

int search_root(const DensitySearch& search, const Reducing& red, double T, double P,
                Phase phase, double start, int max_iterations, double& rho, double* gibbs);

}  // namespace

int solve_density(const DensitySearch& search, const Reducing& red, double T, double P,
                  Phase phase, double start, double& rho, double* gibbs) {
    // From a root of the same phase nearby the search takes a few steps
    // (rarely more than twenty over the whole range); a start on which it
    // has not settled after fifty lies where the iterates wander (near a
    // critical point, a start from the other side of an inflection) and the
    // search begins again from the phase's own side, the one that cannot
    // settle on the other phase's root.
    constexpr int kFromStart = 50, kFromOwnSide = 300;
    if (start > 0) {
        const int rc = search_root(search, red, T, P, phase, start, kFromStart, rho, gibbs);
        if (rc != kNotConverged) return rc;
    }
    return search_root(search, red, T, P, phase, 0.0, kFromOwnSide, rho, gibbs);
}

namespace {

int search_root(const DensitySearch& search, const Reducing& red, double T, double P,
                Phase phase, double start, int max_iterations, double& rho, double* gibbs) {
    // Safeguarded Newton in ln rho from the phase's own side: from the ideal
    // gas below (the vapour branch is concave, so Newton climbs to its root
    // from below), from a compressed liquid above (the liquid branch is
    // convex). Every iterate classifies itself: on the branch short of the
    // root, or past it (beyond the root, or beyond the spinodal: dP/drho <= 0,
    // or, below 0.97 times the reducing temperature, a slope steeper than the branch's
    // last point, which the branch's curvature excludes: the iterate has
    // leapt the unstable range onto the loops some equations have inside it).
    // The bracket of the two closes on the root or, when there is none, on
    // the spinodal.
    const bool vapour = phase == Phase::vapour;
    // the curvature rules hold well below the critical temperature; a fixed
    // composition's own critical point may lie a little below T_r(x), and
    // there the isotherm can be monotonic with an inflection
    const bool subcritical = T < 0.97 * red.T;
    constexpr double kMaxStep = 0.3;   // in ln rho
    const double RT = search.RT;
    double before = 0, past = 0;   // densities on the branch short of the root / past it
    bool have_before = vapour, have_past = false;   // the vapour branch starts at rho = 0
    double slope_before = vapour ? RT : 1e300;     // dP/drho there
    double P_before = 0;                           // P there (at rho = 0 for the vapour)
    bool past_crossed = false;                     // past by a crossing of P (not the spinodal)
    // the spinodal's secant (see below): dP/drho at both sides, Illinois-
    // scaled, and the bracket's widths after the last two steps
    double f_before = slope_before, f_past = 0;
    int last_side = 0;   // the side the last iterate moved: 1 short of the root, 2 past it
    double width_1 = HUGE_VAL, width_2 = HUGE_VAL;
    double r;
    if (start > 0) {
        r = start;
    } else if (vapour) {
        r = P / RT;
    } else {
        r = 3.5 * red.rho;
        for (int k = 0;; ++k) {
            const Pressure p = pressure(search, r);
            if (p.dP_drho > 0 && p.P > P) break;
            if (k == 20) return kNoRoot;
            r *= 1.15;
        }
    }
    for (int it = 0; it < max_iterations; ++it) {
        const Pressure p = pressure(search, r);
        const bool on_branch =
            p.dP_drho > 0 && !(subcritical && p.dP_drho > slope_before * (1 + 1e-12));
        const bool short_of_root = vapour ? p.P < P : p.P > P;
        double step = 0;   // Newton step in ln rho
        if (on_branch) {
            if (vapour && p.P > 0)
                step = -(std::log(p.P) - std::log(P)) * p.P / (r * p.dP_drho);
            else
                step = -(p.P - P) / (r * p.dP_drho);
            // Newton's error after a step s is of order s^2: a step below
            // 1e-10 leaves the root exact to rounding once taken
            if (std::fabs(step) < 1e-10) {
                rho = r * std::exp(step);
                if (gibbs) {
                    // sum x ln phi at r, carried to the root to first order:
                    // d/d ln rho = d1 + (d1 + d2)(1 - 1/Z)
                    const double d1 = p.Z - 1, d12 = p.dP_drho / RT - 1 - d1;
                    *gibbs = p.alphar + d1 - std::log(p.Z) + step * (d1 + d12 * (1 - 1 / p.Z));
                }
                return kOk;
            }
        }
        double next = 0;
        if (on_branch && short_of_root) {
            before = r;
            have_before = true;
            slope_before = p.dP_drho;
            P_before = p.P;
            f_before = p.dP_drho;
            if (last_side == 1) f_past *= 0.5;
            last_side = 1;
            next = r * std::exp(std::fmax(-kMaxStep, std::fmin(kMaxStep, step)));
        } else {
            past = r;
            have_past = true;
            past_crossed = on_branch;
            f_past = p.dP_drho;
            if (last_side == 2) f_before *= 0.5;
            last_side = 2;
            // past the root on the branch: Newton back towards it
            if (on_branch) next = r * std::exp(step);
        }
        const double lo = vapour ? before : past, hi = vapour ? past : before;
        const bool lo_known = vapour ? have_before : have_past;
        const bool hi_known = vapour ? have_past : have_before;
        if (lo_known && hi_known && (hi - lo) <= 1e-14 * hi) {
            // The bracket closed: on the root where its far side crossed P
            // (near a critical point, where dP/drho vanishes, Newton's step
            // stays above its tolerance on rounding alone), else on the
            // spinodal: no root of this phase.
            if (!past_crossed) return kNoRoot;
            rho = 0.5 * (lo + hi);
            if (gibbs) *gibbs = p.alphar + p.Z - 1 - std::log(p.Z);
            return kOk;
        }
        if (subcritical && have_past && !past_crossed && (before > 0 || !vapour)) {
            // The branch lies below its tangent at the last point short of the
            // root (vapour: concave) or above it (liquid: convex); where the
            // tangent does not reach P before the spinodal's side of the
            // bracket, neither does the branch: no root of this phase.
            const double reach = P_before + slope_before * (past - before);
            if (vapour ? reach < P : reach > P) return kNoRoot;
        }
        const bool inside = next > 0 && (!lo_known || next > lo) && (!hi_known || next < hi);
        if (!inside) {
            const double width = lo_known && hi_known ? hi - lo : HUGE_VAL;
            if (lo_known && hi_known && !past_crossed && !subcritical && before > 0 &&
                width <= 0.5 * width_2) {
                // Between a point on the branch short of the root and one
                // beyond the spinodal (dP/drho <= 0), with no curvature to
                // rule on a root: the zero of the slope's secant, the
                // spinodal's estimate (Illinois: a side kept twice has its
                // slope halved). A root there shows as a crossing of P; else
                // the bracket closes on the spinodal in a few steps where
                // halving it took some fifty. Where a step did not halve the
                // bracket of two steps before (a flat slope at rounding
                // level), the bracket is halved instead.
                double t = f_before / (f_before - f_past);
                t = std::fmax(1e-3, std::fmin(1 - 1e-3, t));
                next = before + t * (past - before);
            } else if (lo_known && hi_known) {
                next = lo > 0 ? std::sqrt(lo * hi) : 0.5 * hi;
            } else
                next = vapour ? 0.5 * r : 1.1 * r;   // nothing yet on the branch's far side
        }
        width_2 = width_1;
        width_1 = lo_known && hi_known ? hi - lo : HUGE_VAL;
        r = next;
    }
    return kNotConverged;
}

}  // namespace

int phase_fugacity(const double* x, const PairSetTable& set, double T, double P, Phase want,
                   bool slopes, double start, PhaseFugacity& out, double other_start) {
    Reducing red;
    reducing(x, set, red);
    DensitySearch search;
    density_search(x, set, red, T, search, true);
    double rho = 0;
    int rc = solve_density(search, red, T, P, want, start, rho);
    if (rc != kOk && start > 0) rc = solve_density(search, red, T, P, want, 0, rho);
    Phase got = want;
    if (rc != kOk) {
        got = want == Phase::vapour ? Phase::liquid : Phase::vapour;
        rc = solve_density(search, red, T, P, got, other_start, rho);
        if (rc != kOk && other_start > 0) rc = solve_density(search, red, T, P, got, 0, rho);
        if (rc != kOk) return rc;
    }
    out.rho = rho;
    out.phase = got;
    fugacity(x, set, red, search, T, rho, slopes, out.f);
    return kOk;
}

int density(const double* x, double T, double P, Phase phase, double guess, double& rho,
            PairSet pairs) {
    double xn[kN];
    if (!normalise(x, xn) || !std::isfinite(T) || !(T > 0) || !std::isfinite(P) || !(P > 0))
        return kInvalid;
    if (T < kTemperatureLow || T > kTemperatureHigh || P > kPressureHigh) return kOutsideRange;
    const PairSetTable& set = pair_table(pairs);
    Reducing red;
    reducing(xn, set, red);
    (void)guess;
    return solve_density(xn, set, red, T, P, phase, 0.0, rho);
}

}  // namespace reference
}  // namespace vorn
