// The pieces every path of the enthalpy and entropy solver shares: one phase
// with its ln phi, the residual scale, the feed's components, the
// Rachford-Rice split, the K-value rule's logarithmic slopes, the two-phase
// iterate, and the one-dimensional Newton step.
#pragma once

#include <cmath>

#include "core/constants.h"
#include "core/record.h"
#include "core/status.h"
#include "models/model.h"
#include "newton/linear.h"

namespace vorn {
namespace newton {
namespace hs {

// Residual tolerance of the enthalpy and entropy solver, relative to
// max(|target|, R T) for the enthalpy, max(|target|, R) for the entropy.
constexpr double kHsNewtonTol = 1e-12;

namespace detail {

constexpr int n = kComponents;
constexpr int kSteps = 100;            // Newton steps of one solve
constexpr double kMaxTStep = 4.0;      // K, two-phase steps
constexpr double kMaxLnKStep = 0.5;    // two-phase steps in ln K
constexpr double kMaxTStepOne = 150.0;  // K, one-phase steps
constexpr double kSplitAway = 1.0;      // a two-phase iterate's split beyond [-1, 2]: given up

// One phase at (T, P, composition): the record values, the model's sets,
// and ln phi with its temperature slope at fixed P and composition. rho is
// kept as the next trial's density guess while valid.
template <class M>
using Phase = models::FugacityPhase<typename M::Phase>;

// The phase's density (from its last root when valid), its caloric values
// (of h and s only the one searched for: write_record adds the other), and
// with fugacity its ln phi and their temperature slopes.
template <class M>
bool evaluate_phase(M& m, double T, double P, const double* x, bool liquid, bool fugacity,
                    bool entropy, Phase<M>& ph, int& status) {
    PhaseValues& v = ph.st.val;
    for (int k = 0; k < n; ++k) v.x[k] = x[k];
    // the last root of this phase, or for a vapour without one the ideal gas
    const double guess = ph.valid ? v.rho : liquid ? 0.0 : P / (M::gas_constant() * T);
    ph.valid = m.density(T, P, v.x, liquid, guess, ph.st, status);
    if (!ph.valid) return false;
    m.values(P, T, ph.st, liquid, entropy);
    if (fugacity) m.lnphi(T, P, v.x, ph.st, ph.lnphi, ph.dlnphi_dT, nullptr);
    return true;
}

inline double value_of(const PhaseValues& v, bool entropy) { return entropy ? v.s : v.h; }

// The residual scale of the target: max(|target|, R T) for h, max(|target|, R) for s.
template <class M>
double target_scale(double target, double T, bool entropy) {
    return std::fmax(std::fabs(target), entropy ? M::gas_constant() : M::gas_constant() * T);
}

// The feed's components (z > 0) by position.
struct Present {
    int m = 0;
    int at[3] = {};
};
inline Present present_of(const double* z) {
    Present p;
    for (int i = 0; i < n; ++i)
        if (z[i] > 0.0) p.at[p.m++] = i;
    return p;
}

// The Rachford-Rice root V of sum z (K - 1) / (1 + V (K - 1)) = 0 for the
// present components, on the open interval between its poles (negative
// values and values above 1 allowed: the continuation of the split beyond
// the bubble and dew points), Newton steps from V kept inside the interval by
// bisection. False when the K-values do not straddle 1 (no root).
inline bool rachford_rice(const double* z, const double* K, const Present& p, double& V) {
    double kmin = K[p.at[0]], kmax = kmin;
    for (int j = 1; j < p.m; ++j) {
        kmin = std::fmin(kmin, K[p.at[j]]);
        kmax = std::fmax(kmax, K[p.at[j]]);
    }
    if (!(kmin < 1.0 && kmax > 1.0)) return false;
    double lo = 1.0 / (1.0 - kmax), hi = 1.0 / (1.0 - kmin);
    if (!(V > lo && V < hi)) V = 0.5 * (lo + hi);
    for (int it = 0; it < 200; ++it) {
        double g = 0.0, dg = 0.0;
        for (int j = 0; j < p.m; ++j) {
            const int i = p.at[j];
            const double d = 1.0 + V * (K[i] - 1.0);
            g += z[i] * (K[i] - 1.0) / d;
            dg -= z[i] * (K[i] - 1.0) * (K[i] - 1.0) / (d * d);
        }
        if (g == 0.0) return true;
        if (g > 0.0)
            lo = V;
        else
            hi = V;
        double next = V - g / dg;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::fabs(next - V) <= 1e-16 * std::fmax(1.0, std::fabs(V)) || next == V) {
            V = next;
            return true;
        }
        V = next;
    }
    return true;
}

// The K-values of the rule at (T, P, x, y), with d ln K_rule_i / dT and the
// derivatives of ln K_rule_i in x_k and y_k (unnormalised mole fractions).
struct RuleK {
    double lnK[3] = {}, dT[3] = {}, dx[3][3] = {}, dy[3][3] = {};
};

template <class M>
bool rule_kvalues(M& m, double T, double P, const double* x, const Phase<M>& liq,
                  const Phase<M>& vap, const Present& p, RuleK& r, int& status) {
    models::KRuleSlopes slopes;
    slopes.in_lnP = false;
    if (M::uses_fugacities(P)) {
        // each phase's ln phi in its composition
        for (models::SlopeRequest* q : {&slopes.liquid, &slopes.vapour}) {
            q->count = p.m;
            for (int jj = 0; jj < p.m; ++jj) q->at[jj] = p.at[jj];
        }
        slopes.liquid.x = liq.st.val.x;
        slopes.vapour.x = vap.st.val.x;
    }
    models::KRule k;
    if (!m.kvalue_rule(T, P, x, &liq, &vap, slopes, k, status)) return false;
    for (int ii = 0; ii < p.m; ++ii) {
        const int i = p.at[ii];
        const double K = k.K[i];
        if (!(K > 0.0)) {
            status = status::kNewtonNotConverged;
            return false;
        }
        r.lnK[i] = std::log(K);
        r.dT[i] = k.dT[i] / K;
        for (int c = 0; c < n; ++c) {
            r.dx[i][c] = k.dx[i][c] / K;
            r.dy[i][c] = k.dy[i][c] / K;
        }
    }
    return true;
}

// The two-phase iterate and its phases.
template <class M>
struct TwoPhase {
    double T = 0, V = 0.5;
    double lnK[3] = {};
    double K[3] = {1.0, 1.0, 1.0};  // the path's K-values (split_solve)
    double x[3] = {}, y[3] = {};
    Phase<M> liq, vap;
    // the Jacobian of the path's equations at the last full step (split_solve's
    // chord steps next to it)
    double J[4][4] = {};
    bool J_valid = false;
};

enum class TwoPhaseEnd { converged, liquid_side, vapour_side, failed };

// The compositions at the iterate's K-values; false when the Rachford-Rice
// equation has no root: the K-values all above 1 (vapour side) or below.
template <class M>
bool split(const double* z, const Present& p, TwoPhase<M>& s, bool& vapour_side) {
    double K[3] = {1.0, 1.0, 1.0};
    for (int j = 0; j < p.m; ++j) K[p.at[j]] = std::exp(s.lnK[p.at[j]]);
    if (!rachford_rice(z, K, p, s.V)) {
        vapour_side = K[p.at[0]] > 1.0;
        return false;
    }
    for (int i = 0; i < n; ++i) {
        s.x[i] = z[i] > 0.0 ? z[i] / (1.0 + s.V * (K[i] - 1.0)) : 0.0;
        s.y[i] = K[i] * s.x[i];
    }
    return true;
}


// A point of a one-dimensional Newton search: its abscissa, residual and
// slope.
struct Point {
    bool known = false;
    double x = 0, f = 0, slope = 0;
};

// The Newton step -f / slope from x, refined when an earlier point is known
// to the root of the cubic through both points' values and slopes (by Newton
// steps on the cubic from the Newton step; kept only when it moves the step
// by less than half): third order where the function is smooth.
inline double cubic_step(double f, double slope, double x, const Point& prev) {
    const double step = -f / slope;
    if (!prev.known || prev.x == x) return step;
    const double h = prev.x - x;
    const double c2 = (3.0 * (prev.f - f) / h - 2.0 * slope - prev.slope) / h;
    const double c3 = (slope + prev.slope - 2.0 * (prev.f - f) / h) / (h * h);
    double t = step;
    for (int k = 0; k < 4; ++k) {
        const double pv = f + t * (slope + t * (c2 + t * c3));
        const double pd = slope + t * (2.0 * c2 + 3.0 * t * c3);
        if (!(pd > 0.0)) break;
        t -= pv / pd;
    }
    return std::isfinite(t) && std::fabs(t - step) < 0.5 * std::fabs(step) ? t : step;
}

}  // namespace detail
}  // namespace hs
}  // namespace newton
}  // namespace vorn
