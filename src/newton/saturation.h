// Saturation points by Newton steps on the equations
//   y_k - K_k(T, P, x, y) x_k = 0  (k = 1..3),   sum(incipient) - 1 = 0
// in the unknowns (incipient composition, T) or (incipient composition, ln P).
// K follows the model's K-value rule (M::kvalue_rule; the legacy model: its
// correlation below kBlendLow, the blend with the equation of state's K_E =
// phi_L/phi_V up to kBlendHigh, K_E above), its correlation taken at the
// liquid composition (the feed at a bubble point, the incipient liquid at a
// dew point), as TSATRF and PBUB take it.
//
// Derivatives in the Jacobian:
//   - the correlation's K-values: analytic, with respect to T, ln P and the liquid
//     composition;
//   - the equation-of-state K-values: analytic with respect to T and ln P,
//     each phase's ln phi differentiated at fixed composition through its
//     density (d ln phi/dT|P = d mu/dT|rho + (d mu/d rho + 1/rho) d rho/dT|P
//     + 1/T); with respect to the incipient composition by forward
//     differences of ln phi (without them the steps converge only linearly,
//     too slowly next to the critical region), or analytic where the caller
//     asks for SatSlopes::analytic and the path they take is one the
//     differences take too (see solve). The residuals are the full
//     equations, converged to kSatNewtonTol.
//
// Safeguards: the step in T (or ln P) is limited; a step that leaves the
// bracket known so far (updated from the sign of the bubble or dew function
// once the composition equations are nearly met) is replaced by a bisection
// between the iterate and that bracket end; an incipient mole fraction that
// would turn negative is divided by 10 instead.
//
// The solve runs in two stages: first with the rule's part without
// fugacities alone (cheap: no density searches), then, where the rule needs
// the fugacities, with the full rule from the first stage's point. vorn_tsat
// and vorn_psat ask for the analytic slopes; vorn_ph/vorn_ps and the
// brackets of vorn_pq/vorn_tq keep the differences.
//
// Templates on the model (models/model.h), instantiated by their callers.
#pragma once

#include <cmath>

#include "core/constants.h"
#include "core/status.h"
#include "models/model.h"
#include "newton/linear.h"

namespace vorn {

enum class SatKind { dew = 0, bubble = 1 };
// What is given and what is solved for: the pressure given and the
// temperature solved (saturation temperature), or the other way round.
enum class SatGiven { pressure, temperature };
// How the second stage (the rule with the fugacities) takes the incipient
// phase's composition slopes: by forward differences of ln phi, or analytic
// where the path they take is one the differences take too (see solve).
enum class SatSlopes { difference, analytic };

// The point found. T K, P kPa; xL the liquid, xV the vapour (the feed as
// passed is the saturated phase, the other one the incipient phase, summing
// to 1 within the residual); residual the largest absolute residual of the
// equations y_k - K_k x_k = 0 and sum(incipient) - 1 = 0 at the end;
// iterations the Newton steps taken (both stages, those of a second stage
// that was not kept included); slopes the composition slopes of the second
// stage whose point this is (difference where there was none).
struct SatSolution {
    double T = 0, P = 0;
    double xL[3] = {}, xV[3] = {};
    double residual = 0;
    int iterations = 0;
    SatSlopes slopes = SatSlopes::difference;
};

// The residual tolerance of newton::saturation::solve.
constexpr double kSatNewtonTol = 1e-12;

namespace newton {
namespace saturation {

namespace detail {

constexpr int n = kComponents;
constexpr int kIterations = 100;      // Newton steps per stage
constexpr double kMaxTStep = 10.0;    // K
constexpr double kMaxLnPStep = 0.7;   // ln P step
// With the equation of state in the rule the steps are shorter: near the
// critical region a full step from the model's point can land on the trivial
// solution (incipient phase = feed, K = 1) and stay there.
constexpr double kMaxTStepEos = 2.0;      // K
constexpr double kMaxLnPStepEos = 0.05;
constexpr double kMaxCompositionStepEos = 0.02;  // mole fraction
// The first stage's residual where the second follows: the two rules'
// points lie further apart than this, so converging the first one further
// gains the second nothing.
constexpr double kModelStageTol = 1e-6;
constexpr double kPLow = 1e-3;        // kPa, pressure range of the pressure solve
constexpr double kPHigh = 2e4;        // kPa

// One phase at T (K), P (kPa), composition x (the model set up at T): the
// density root from guess (the phase's density at the previous step; 0:
// none) and ln phi with its slopes at fixed composition (in T where in_T,
// in ln P where in_lnP; what the slopes need is set up either way, as the
// model asks).
template <class M>
bool fugacity_phase(const M& m, double T, double P, const double* x, bool liquid, double guess,
                    bool in_T, bool in_lnP, models::FugacityPhase<typename M::Phase>& ph,
                    int& status) {
    if (!m.density(T, P, x, liquid, guess, ph.st, status)) return false;
    m.derivatives(T, x, ph.st);
    m.lnphi(T, P, x, ph.st, ph.lnphi, in_T ? ph.dlnphi_dT : nullptr,
            in_lnP ? ph.dlnphi_dlnP : nullptr);
    return true;
}

// Which K-values a stage uses.
enum class Rule { model, full };

// K-values and their derivatives with respect to theta (T, or ln P) and the
// incipient composition w.
struct KEval {
    double K[3];
    double dK_dtheta[3];
    double dK_dw[3][3];
};

inline void normalised(const double* x, double* out) {
    const double s = x[0] + x[1] + x[2];
    for (int k = 0; k < n; ++k) out[k] = x[k] / s;
}

// guess: the two phases' densities at the previous step (liquid, vapour; 0:
// none), updated to this step's. with_slopes false: the K-values alone
// (e.dK_* not written).
template <class M>
bool kvalues(M& m, double T, double P, const double* xL, const double* xV, SatKind kind,
             SatGiven what, Rule rule, bool analytic, bool with_slopes, double (&guess)[2],
             KEval& e, int& status) {
    const bool dew = kind == SatKind::dew;
    const bool theta_is_T = what == SatGiven::pressure;
    using FP = models::FugacityPhase<typename M::Phase>;
    models::KRule r;
    models::KRuleSlopes slopes;  // theta's slope and the incipient phase's
    slopes.in_T = with_slopes && theta_is_T;
    slopes.in_lnP = with_slopes && !theta_is_T;
    slopes.in_x = with_slopes && dew;
    slopes.in_y = with_slopes && !dew;
    slopes.analytic_composition = analytic;
    if (rule == Rule::full && M::uses_fugacities(P)) {
        FP liq, vap;
        if (!m.eos_set_at(T)) m.set_eos_temperature(T);
        double xLn[3], xVn[3];
        normalised(xL, xLn);
        normalised(xV, xVn);
        if (!fugacity_phase(m, T, P, xLn, true, guess[0], slopes.in_T, slopes.in_lnP, liq, status))
            return false;
        if (!fugacity_phase(m, T, P, xVn, false, guess[1], slopes.in_T, slopes.in_lnP, vap,
                            status))
            return false;
        guess[0] = liq.st.val.rho;
        guess[1] = vap.st.val.rho;
        // the incipient phase's ln phi in its composition (the saturated
        // phase is the feed, fixed)
        models::SlopeRequest& q = dew ? slopes.liquid : slopes.vapour;
        q.count = with_slopes ? n : 0;
        for (int j = 0; j < n; ++j) q.at[j] = j;
        q.x = dew ? xL : xV;
        if (!m.kvalue_rule(T, P, xL, &liq, &vap, slopes, r, status)) return false;
    } else {
        const FP* none = nullptr;
        if (!m.kvalue_rule(T, P, xL, none, none, slopes, r, status)) return false;
    }
    for (int i = 0; i < n; ++i) {
        e.K[i] = r.K[i];
        if (!with_slopes) continue;
        e.dK_dtheta[i] = theta_is_T ? r.dT[i] : r.dlnP[i];
        for (int j = 0; j < n; ++j) e.dK_dw[i][j] = dew ? r.dx[i][j] : r.dy[i][j];
    }
    return true;
}

// left_plain: a stage with the analytic slopes stopped at its first step that
// was not plain (Stage::plain), its point not to be kept.
enum class StageEnd { converged, not_converged, outside_range, failed, left_plain };

// A stage's iterate and what it carries from step to step: the incipient
// composition w and theta (T in K, or ln P with P in kPa), the bracket known
// so far [lo, hi] inside the range [lo0, hi0], the steps taken, and the two
// phases' densities at the latest evaluation (liquid, vapour; 0: none yet).
// A stage stopped at a looser tolerance resumes from it exactly where it
// would have gone on.
struct Stage {
    double w[3] = {};
    double theta = 0.0;
    double lo = 0.0, hi = 0.0, lo0 = 0.0, hi0 = 0.0;
    int it = 0;
    double guess[2] = {0.0, 0.0};
    double K[3] = {};  // the K-values at the latest evaluation
    // false once a step was not a plain Newton step well inside its limits
    // (shortened or close to being shortened, a bisection, a fraction
    // divided by 10) or a residual was not below the one before
    bool plain = true;
};

// The share of a step limit below which a step counts as plain: a step
// within it stays within its limit when the Jacobian changes by far less
// than that share.
constexpr double kPlainShare = 0.9;
// With the analytic slopes the steps converge quadratically: after a
// residual below this one the next point most likely meets the tolerance,
// so its K-values are formed first without their slopes (formed after all
// where it does not).
constexpr double kLastStepResidual = 1e-7;

// Newton steps of one stage from s, to a residual of tol, or of early_tol
// at a point where the K-value rule takes the fugacities in (the pressure
// there, lowered by kEarlyPressureMargin, still in their range; 0: no early
// end). analytic: the fugacity part's composition slopes analytic.
constexpr double kEarlyPressureMargin = 1e-3;

template <class M>
StageEnd newton_stage(M& m, const double* feed, SatKind kind, SatGiven what, Rule rule,
                      bool analytic, double fixed, double tol, double early_tol, Stage& s,
                      double& residual, int& iterations, int& status) {
    const bool dew = kind == SatKind::dew;
    const bool theta_is_T = what == SatGiven::pressure;
    double* w = s.w;
    double& theta = s.theta;
    double &lo = s.lo, &hi = s.hi;
    const double lo0 = s.lo0, hi0 = s.hi0;
    const bool eos_rule = rule == Rule::full;
    const double max_step = eos_rule ? (theta_is_T ? kMaxTStepEos : kMaxLnPStepEos)
                                     : (theta_is_T ? kMaxTStep : kMaxLnPStep);
    double last = HUGE_VAL;  // the residual at the previous point
    for (; s.it < kIterations; ++s.it) {
        const double T = theta_is_T ? theta : fixed;
        const double P = theta_is_T ? fixed : std::exp(theta);
        const double* xL = dew ? w : feed;
        const double* xV = dew ? feed : w;
        KEval e;
        bool with_slopes = !(analytic && eos_rule && last <= kLastStepResidual);
        if (!kvalues(m, T, P, xL, xV, kind, what, rule, analytic, with_slopes, s.guess, e,
                     status))
            return StageEnd::failed;

        double r[4];
        double g = 0.0;  // bubble: sum K x - 1; dew: 1 - sum y/K; both grow with T
        double comp = 0.0;
        const auto residuals = [&] {
            g = 0.0;
            for (int i = 0; i < n; ++i) {
                s.K[i] = e.K[i];
                if (dew) {
                    r[i] = feed[i] - e.K[i] * w[i];
                    g -= feed[i] / e.K[i];
                } else {
                    r[i] = w[i] - e.K[i] * feed[i];
                    g += e.K[i] * feed[i];
                }
            }
            g += dew ? 1.0 : -1.0;
            r[3] = w[0] + w[1] + w[2] - 1.0;
            comp = 0.0;
            for (int i = 0; i < n; ++i) comp = std::fmax(comp, std::fabs(r[i]));
            residual = std::fmax(comp, std::fabs(r[3]));
        };
        residuals();
        if (!std::isfinite(residual)) return StageEnd::not_converged;
        if (residual <= tol) return StageEnd::converged;
        if (residual <= early_tol &&
            M::uses_fugacities((1.0 - kEarlyPressureMargin) * (theta_is_T ? fixed : std::exp(theta))))
            return StageEnd::converged;
        if (!with_slopes) {  // not the last point after all: its slopes too
            with_slopes = true;
            if (!kvalues(m, T, P, xL, xV, kind, what, rule, analytic, with_slopes, s.guess, e,
                         status))
                return StageEnd::failed;
            residuals();
            if (!std::isfinite(residual)) return StageEnd::not_converged;
            if (residual <= tol) return StageEnd::converged;
        }
        if (residual >= last) s.plain = false;  // not converging steadily
        last = residual;
        ++iterations;

        // The bracket, from the sign of g once the composition equations are
        // nearly met (g > 0: too much vapour, T too high or P too low).
        if (comp <= 1e-3 * std::fabs(g)) {
            if ((g > 0.0) == theta_is_T)
                hi = theta;
            else
                lo = theta;
        }

        double J[4][4], b[4], d[4];
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                J[i][j] = dew ? -w[i] * e.dK_dw[i][j] : -feed[i] * e.dK_dw[i][j];
                if (i == j) J[i][j] += dew ? -e.K[i] : 1.0;
            }
            J[i][3] = dew ? -w[i] * e.dK_dtheta[i] : -feed[i] * e.dK_dtheta[i];
            b[i] = -r[i];
        }
        for (int j = 0; j < n; ++j) J[3][j] = 1.0;
        J[3][3] = 0.0;
        b[3] = -r[3];
        if (!solve_linear<4>(J, b, d)) return StageEnd::not_converged;

        if (std::fabs(d[3]) > kPlainShare * max_step) s.plain = false;
        if (eos_rule) {  // the whole step shortened, its direction kept
            double scale = 1.0;
            if (std::fabs(d[3]) > max_step) scale = max_step / std::fabs(d[3]);
            for (int i = 0; i < n; ++i) {
                if (std::fabs(d[i]) > kPlainShare * kMaxCompositionStepEos) s.plain = false;
                if (std::fabs(d[i]) * scale > kMaxCompositionStepEos)
                    scale = kMaxCompositionStepEos / std::fabs(d[i]);
            }
            for (double& di : d) di *= scale;
        }
        double step = d[3];
        if (std::fabs(step) > max_step) step = std::copysign(max_step, step);
        double next = theta + step;
        if (!(next > lo && next < hi)) {
            next = 0.5 * (theta + (step > 0.0 ? hi : lo));
            s.plain = false;
        }
        // Pressed against an end of the range that never moved: the
        // saturation point lies outside it.
        if ((hi == hi0 && hi - theta < 1e-9 * std::fabs(hi) && step > 0.0) ||
            (lo == lo0 && theta - lo < 1e-9 * std::fabs(lo) && step < 0.0))
            return StageEnd::outside_range;
        theta = next;
        for (int i = 0; i < n; ++i) {
            const double wi = w[i] + d[i];
            if (!(wi > 0.0 || w[i] <= 0.0)) s.plain = false;
            w[i] = wi > 0.0 || w[i] <= 0.0 ? wi : w[i] / 10.0;
        }
        if (analytic && !s.plain) return StageEnd::left_plain;
    }
    return StageEnd::not_converged;
}

// Starting point: Clausius-Clapeyron from each component's normal boiling
// point (temperature solve), or the ideal bubble or dew pressure of the
// auxiliary vapour-pressure correlation (pressure solve).
template <class M>
double start_theta(const M& m, const double* feed, double fixed, SatGiven what, SatKind kind) {
    double total = feed[0] + feed[1] + feed[2];
    if (what == SatGiven::pressure) {
        double T = 0.0;
        for (int k = 0; k < n; ++k) {
            const double inv = 1.0 / m.boiling_point(k) -
                               M::gas_constant() * std::log(fixed * 1000.0 / kAtm) /
                                   m.vaporisation_heat(k);
            T += feed[k] / total / inv;
        }
        return T;
    }
    double s = 0.0;
    for (int k = 0; k < n; ++k) {
        const double ps = m.vapour_pressure(fixed, k);  // kPa
        s += kind == SatKind::bubble ? feed[k] * ps / total : feed[k] / total / ps;
    }
    return std::log(kind == SatKind::bubble ? s : 1.0 / s);
}

// Whether a second stage with analytic slopes ended where the forward
// differences end: every step a plain Newton step (Stage::plain), and the
// point found well away from the trivial solution, where the equations are
// well conditioned: some |ln K| at least kClearLnK, and each phase's molar
// and mass density at least kClearDensityRatio times the vapour's (the
// record's tests of the same fluid and of a denser vapour are far from
// deciding). From such a start and path the difference Jacobian, within a
// relative 1e-6 or so of the analytic one, takes the same steps to the same
// root within the residual.
constexpr double kClearLnK = 0.1;
constexpr double kClearDensityRatio = 1.1;

template <class M>
bool clear_of_trivial(const Stage& s, const double* feed, SatKind kind) {
    if (!s.plain) return false;
    double lnK = 0.0;
    for (int i = 0; i < n; ++i)
        if (feed[i] > 0.0) lnK = std::fmax(lnK, std::fabs(std::log(s.K[i])));
    const double* xL = kind == SatKind::dew ? s.w : feed;
    const double* xV = kind == SatKind::dew ? feed : s.w;
    const double rhoL = s.guess[0], rhoV = s.guess[1];
    return lnK >= kClearLnK && rhoL >= kClearDensityRatio * rhoV &&
           rhoL * M::molar_mass(xL) >= kClearDensityRatio * rhoV * M::molar_mass(xV);
}

}  // namespace detail

// Solves for the saturation point of the feed (mole fractions as passed) at
// the given pressure (Pa) or temperature (K). Returns true with sol filled,
// false with the reason in status (VORN_NEWTON_NOT_CONVERGED,
// VORN_NEWTON_OUTSIDE_RANGE, VORN_NEWTON_TRIVIAL, or a density search's 56/57).
//
// slopes analytic: the first stage stops at kModelStageTol where the rule at
// its point takes the fugacities in, and the second stage runs first with
// the analytic composition slopes (it converges quadratically and needs no
// extra fugacity sets). Its point is kept where it ended clear of the
// trivial solution by plain steps (detail::clear_of_trivial); anywhere else
// (next to the critical region, where the two Jacobians' paths can part and
// end differently) the first stage resumes to its full tolerance exactly
// where it would have gone on and the second runs with forward differences,
// as with slopes difference: the outcome is that of the differences, or the
// same root within the residual.
template <class M>
bool solve(M& m, const double* feed, double given, SatGiven what, SatKind kind,
           SatSolution& sol, int& status, SatSlopes slopes = SatSlopes::difference) {
    using namespace detail;
    m.begin();
    const bool theta_is_T = what == SatGiven::pressure;
    const double fixed = theta_is_T ? given / 1000.0 : given;  // kPa or K
    Stage first;
    first.lo = first.lo0 = theta_is_T ? M::t_low() : std::log(kPLow);
    first.hi = first.hi0 = theta_is_T ? M::t_high() : std::log(kPHigh);
    const double lo = first.lo, hi = first.hi;
    double theta = start_theta(m, feed, fixed, what, kind);
    if (!std::isfinite(theta)) theta = theta_is_T ? 90.0 : 0.0;
    first.theta = std::fmin(std::fmax(theta, lo + 1e-3 * (hi - lo)), hi - 1e-3 * (hi - lo));

    // The incipient phase from the correlation's K-values at the start.
    {
        double* w = first.w;
        const double T = theta_is_T ? first.theta : fixed;
        const double P = theta_is_T ? fixed : std::exp(first.theta);
        double K[3], dK_dT[3], dK_dx[3][3];
        m.correlation(P, T, feed, K, dK_dT, dK_dx);
        for (int k = 0; k < n; ++k) w[k] = kind == SatKind::bubble ? feed[k] * K[k] : feed[k] / K[k];
        normalised(w, w);
    }
    // the second stage's start: the first stage's point, the whole range
    const auto second_from = [&](const Stage& s) {
        Stage t;
        for (int k = 0; k < n; ++k) t.w[k] = s.w[k];
        t.theta = s.theta;
        t.lo = t.lo0 = lo;
        t.hi = t.hi0 = hi;
        return t;
    };

    sol.iterations = 0;
    sol.slopes = SatSlopes::difference;
    const bool analytic = slopes == SatSlopes::analytic;
    // With the analytic slopes the first stage stops at kModelStageTol where
    // the rule takes the fugacities in at its point: it only brings the
    // second its start.
    StageEnd end = newton_stage(m, feed, kind, what, Rule::model, false, fixed, kSatNewtonTol,
                                analytic ? kModelStageTol : 0.0, first, sol.residual,
                                sol.iterations, status);
    const bool stopped_early = end == StageEnd::converged && !(sol.residual <= kSatNewtonTol);
    const Stage* found = &first;
    Stage second;
    if (end == StageEnd::converged) {
        bool kept = !stopped_early && !M::uses_fugacities(theta_is_T ? fixed
                                                                     : std::exp(first.theta));
        if (analytic && !kept) {
            second = second_from(first);
            double residual = 0.0;
            int iterations = sol.iterations;
            kept = newton_stage(m, feed, kind, what, Rule::full, true, fixed, kSatNewtonTol, 0.0,
                                second, residual, iterations, status) == StageEnd::converged &&
                   clear_of_trivial<M>(second, feed, kind);
            if (kept) {
                sol.residual = residual;
                sol.slopes = SatSlopes::analytic;
                found = &second;
            }
            sol.iterations = iterations;
        }
        if (!kept) {
            if (stopped_early)
                end = newton_stage(m, feed, kind, what, Rule::model, false, fixed, kSatNewtonTol,
                                   0.0, first, sol.residual, sol.iterations, status);
            // The second stage where the rule takes the fugacities in.
            const double P_found = theta_is_T ? fixed : std::exp(first.theta);
            if (end == StageEnd::converged && M::uses_fugacities(P_found)) {
                second = second_from(first);
                end = newton_stage(m, feed, kind, what, Rule::full, false, fixed, kSatNewtonTol,
                                   0.0, second, sol.residual, sol.iterations, status);
                found = &second;
            }
        }
    }
    switch (end) {
        case StageEnd::converged: break;
        case StageEnd::failed: return false;
        case StageEnd::not_converged:
        case StageEnd::left_plain:  // (only a stage whose point is not kept ends so)
            status = status::kNewtonNotConverged;
            return false;
        case StageEnd::outside_range: status = status::kNewtonOutsideRange; return false;
    }
    const double* w = found->w;
    sol.T = theta_is_T ? found->theta : fixed;
    sol.P = theta_is_T ? fixed : std::exp(found->theta);
    for (int k = 0; k < n; ++k) {
        sol.xL[k] = kind == SatKind::dew ? w[k] : feed[k];
        sol.xV[k] = kind == SatKind::dew ? feed[k] : w[k];
    }
    status = status::kOk;
    return true;
}

// The record of a saturation point, as the legacy saturation routines write
// it (both phase blocks and the surface tension): the liquid fraction 1 for
// a bubble point, 0 for a dew point. Returns false with status 56/57 when a
// density search fails, VORN_NEWTON_TRIVIAL when the two phases are the same
// fluid or the vapour is denser than the liquid (rec then untouched).
template <class M>
bool record(M& m, const SatSolution& sol, SatKind kind, double* rec, int& status) {
    using detail::n;
    m.begin();
    if (!m.eos_set_at(sol.T)) m.set_eos_temperature(sol.T);
    typename M::Phase liq, vap;
    for (int k = 0; k < n; ++k) {
        liq.val.x[k] = sol.xL[k];
        vap.val.x[k] = sol.xV[k];
    }
    // the density searches from scratch, as the solve's roots (followed from
    // step to step) need not be the ones a search finds at the point
    if (!m.density(sol.T, sol.P, liq.val.x, true, 0.0, liq, status)) return false;
    if (!m.density(sol.T, sol.P, vap.val.x, false, 0.0, vap, status)) return false;
    if (M::identical(liq.val.rho, vap.val.rho) ||
        vap.val.rho * M::molar_mass(vap.val.x) > liq.val.rho * M::molar_mass(liq.val.x)) {
        status = status::kNewtonTrivial;
        return false;
    }
    const double L = kind == SatKind::bubble ? 1.0 : 0.0;
    m.saturated_record(sol.P, sol.T, liq, vap, L, 1.0 - L, rec);
    status = status::kOk;
    return true;
}

}  // namespace saturation
}  // namespace newton
}  // namespace vorn
