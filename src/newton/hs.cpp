// Temperature from enthalpy or entropy at fixed pressure by Newton steps on
// the model's state itself: the phase equilibrium of the K-value rule (the
// K-value model below kBlendLow, its blend with the equation of state's
// K-values up to kBlendHigh, the equation of state above) solved to 1e-12
// together with the energy (entropy) balance, the densities solved to full
// precision.
//
// Two phases below kBlendLow: the K-values are the model's alone, so the
// feed's two-phase states form a path in the split V, each point (T, K) of it
// solved by Newton steps without the equation of state; the target is the
// root of the nearly linear q(V) along the path, by Newton steps in V with the
// exact slope along the path (split_solve).
//
// Two phases from kBlendLow up: one Newton system in the unknowns ln K_i
// (each component of the feed) and T, with the split V and the compositions
// x = z / (1 + V (K - 1)), y = K x from the Rachford-Rice equation solved
// exactly at every iterate:
//   F_i = ln K_i - ln K_rule_i(T, P, x, y) = 0,   q(T, x, y, V) - target = 0.
// Jacobian: the K-value model's derivatives analytic (T and x); the equation
// of state's ln phi analytic in T and by forward differences in the
// composition; the energy row: at fixed amounts dq/dT = (L cp_L + V cp_V)
// (over T for s), and moving one mole of component i from liquid to vapour
// changes h by the difference of its partial molar enthalpies, taken as
// -R T^2 (d ln phi_i^V/dT - d ln phi_i^L/dT) at fixed P and composition (for
// s that difference minus R T ln(K_i phi_i^V / phi_i^L), over T). The
// equation of state's h is not exactly consistent with its ln phi, so this row
// is an approximation: it slows the last steps, the residuals are exact.
//
// One phase: Newton steps in T with the analytic slope cp (cp / T), inside the
// range where the model's state is that phase (below the bubble point for the
// liquid, above the dew point for the vapour). One component: the saturation
// temperature and the lever rule between the two saturated phases.
#include <cmath>

#include "models/bender/kvalue.h"
#include "models/bender/phase.h"
#include "models/bender/constants.h"
#include "core/record.h"
#include "core/status.h"
#include "newton/saturation.h"
#include "newton/eos_phase.h"
#include "legacy/thvn.h"
#include "legacy/workspace.h"

namespace vorn {

namespace {

constexpr int n = kComponents;
constexpr int kSteps = 100;            // Newton steps of one solve
constexpr double kMaxTStep = 4.0;      // K, two-phase steps
constexpr double kMaxLnKStep = 0.5;    // two-phase steps in ln K
constexpr double kMaxTStepOne = 150.0;  // K, one-phase steps
constexpr double kSplitAway = 1.0;      // a two-phase iterate's split beyond [-1, 2]: given up

// One phase at (T, P, composition): the record values, the coefficient sets,
// and ln phi with its temperature slope at fixed P and composition. rho is
// kept as the next trial's density guess while valid.
struct Phase {
    PhaseState st;
    double lnphi[3] = {}, dlnphi_dT[3] = {};
    bool valid = false;
};

// eos and aux (IDGAS) at T.
void set_temperature(Workspace& ws, double T) {
    EOSSET(ws.eos, kCodes, n, T);
    IDGAS(ws.aux, n, T);
}

// The phase's density (from its last root when valid), its caloric values
// (of h and s only the one searched for: write_record adds the other), and
// with fugacity its ln phi and their temperature slopes.
bool evaluate_phase(Workspace& ws, double T, double P, const double* x, bool liquid, bool fugacity,
                    bool entropy, Phase& ph, int& status) {
    PhaseValues& v = ph.st.val;
    for (int k = 0; k < n; ++k) v.x[k] = x[k];
    // the last root of this phase, or for a vapour without one the ideal gas
    const double guess = ph.valid ? v.rho : liquid ? 0.0 : P / (kGasConstant * T);
    ph.valid = newton_eos::density(ws.eos, T, P, v.x, liquid, guess, v.rho, ph.st.mix, status);
    if (!ph.valid) return false;
    phase_properties(ws.eos, ws.aux, P, T, ph.st, liquid,
                     entropy ? Caloric::entropy_only : Caloric::enthalpy_only);
    if (fugacity)
        newton_eos::lnphi(ws.eos, T, P, v.x, v.rho, ph.st.mix, ph.st.der, ph.lnphi, ph.dlnphi_dT,
                          nullptr);
    return true;
}

double value_of(const PhaseValues& v, bool entropy) { return entropy ? v.s : v.h; }

// The residual scale of the target: max(|target|, R T) for h, max(|target|, R) for s.
double target_scale(double target, double T, bool entropy) {
    return std::fmax(std::fabs(target), entropy ? kGasConstant : kGasConstant * T);
}

// The feed's components (z > 0) by position.
struct Present {
    int m = 0;
    int at[3] = {};
};
Present present_of(const double* z) {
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
bool rachford_rice(const double* z, const double* K, const Present& p, double& V) {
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

bool rule_kvalues(Workspace& ws, double T, double P, const double* x, const Phase& liq,
                  const Phase& vap, const Present& p, RuleK& r, int& status) {
    const bool eos_needed = eos_kvalues_needed(P);
    const bool model_needed = !eos_needed || model_kvalues_needed(P, ModelAtBlendHigh::evaluated);
    double KM[3] = {}, dKM_dT[3] = {}, dKM_dx[3][3] = {};
    if (model_needed) KVALUE_DERIV(P * 1000.0, T, x, KM, dKM_dT, dKM_dx);
    double KE[3] = {}, dKE_dT[3] = {}, dKE_dx[3][3] = {}, dKE_dy[3][3] = {};
    if (eos_needed) {
        for (int i = 0; i < n; ++i) {
            KE[i] = std::exp(liq.lnphi[i] - vap.lnphi[i]);
            dKE_dT[i] = KE[i] * (liq.dlnphi_dT[i] - vap.dlnphi_dT[i]);
        }
        // Forward differences of each phase's ln phi in its composition.
        for (int side = 0; side < 2; ++side) {
            const bool liquid = side == 0;
            const Phase& ph = liquid ? liq : vap;
            for (int jj = 0; jj < p.m; ++jj) {
                const int j = p.at[jj];
                double d[3];
                if (!newton_eos::lnphi_composition_slope(ws.eos, T, P, ph.st.val.x, liquid,
                                                         ph.lnphi, ph.st.val.rho, j, d, status))
                    return false;
                for (int i = 0; i < n; ++i) {
                    if (liquid)
                        dKE_dx[i][j] = KE[i] * d[i];
                    else
                        dKE_dy[i][j] = -KE[i] * d[i];
                }
            }
        }
    }
    double K[3];
    if (eos_needed)
        blend_kvalues(P, KM, KE, n, K);
    else
        for (int i = 0; i < n; ++i) K[i] = KM[i];
    const double weight = blend_weight(P);  // of K_E in the rule
    for (int ii = 0; ii < p.m; ++ii) {
        const int i = p.at[ii];
        if (!(K[i] > 0.0)) {
            status = status::kNewtonNotConverged;
            return false;
        }
        r.lnK[i] = std::log(K[i]);
        r.dT[i] = (dKM_dT[i] + weight * (dKE_dT[i] - dKM_dT[i])) / K[i];
        for (int k = 0; k < n; ++k) {
            r.dx[i][k] = ((1.0 - weight) * dKM_dx[i][k] + weight * dKE_dx[i][k]) / K[i];
            r.dy[i][k] = weight * dKE_dy[i][k] / K[i];
        }
    }
    return true;
}

// The two-phase iterate and its phases.
struct TwoPhase {
    double T = 0, V = 0.5;
    double lnK[3] = {};
    double K[3] = {1.0, 1.0, 1.0};  // the path's K-values (split_solve)
    double x[3] = {}, y[3] = {};
    Phase liq, vap;
    // the Jacobian of the path's equations at the last full step (split_solve's
    // chord steps next to it)
    double J[4][4] = {};
    bool J_valid = false;
};

enum class TwoPhaseEnd { converged, liquid_side, vapour_side, failed };

// The compositions at the iterate's K-values; false when the Rachford-Rice
// equation has no root: the K-values all above 1 (vapour side) or below.
bool split(const double* z, const Present& p, TwoPhase& s, bool& vapour_side) {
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

// Newton steps on the two-phase system (from kBlendLow up), T inside
// (lo, hi).
TwoPhaseEnd two_phase_solve(Workspace& ws, const double* z, double P, double target, bool entropy,
                            double lo, double hi, const Present& p, TwoPhase& s, int& status) {
    const double R = kGasConstant;
    const int m = p.m;
    const int N = m + 1;
    double T_set = -1.0;
    for (int it = 0; it < kSteps; ++it) {
        bool vapour_side = false;
        if (!split(z, p, s, vapour_side))
            return vapour_side ? TwoPhaseEnd::vapour_side : TwoPhaseEnd::liquid_side;
        // A split far outside [0, 1]: the iterate has left the two-phase
        // states (towards the trivial solution, K = 1, or a single phase).
        if (s.V < -kSplitAway) return TwoPhaseEnd::liquid_side;
        if (s.V > 1.0 + kSplitAway) return TwoPhaseEnd::vapour_side;
        const double T = s.T;
        if (T != T_set) set_temperature(ws, T);
        T_set = T;
        if (!evaluate_phase(ws, T, P, s.x, true, true, entropy, s.liq, status) ||
            !evaluate_phase(ws, T, P, s.y, false, true, entropy, s.vap, status))
            return TwoPhaseEnd::failed;
        RuleK r;
        if (!rule_kvalues(ws, T, P, s.x, s.liq, s.vap, p, r, status))
            return TwoPhaseEnd::failed;

        double F[4];
        // the residuals as the model states them: |y_k - K_k x_k| (y_k |F_k| to
        // first order) and the scaled energy balance
        double worst = 0.0;
        for (int jj = 0; jj < m; ++jj) {
            const int i = p.at[jj];
            F[jj] = s.lnK[i] - r.lnK[i];
            worst = std::fmax(worst, std::fabs(s.y[i] - std::exp(r.lnK[i]) * s.x[i]));
        }
        const double L = 1.0 - s.V;
        const double qL = value_of(s.liq.st.val, entropy), qV = value_of(s.vap.st.val, entropy);
        const double k_worst = worst;
        const double f = phase_share(1.0 - L, qV) + phase_share(L, qL) - target;
        const double scale = target_scale(target, T, entropy);
        F[m] = f / scale;
        worst = std::fmax(worst, std::fabs(F[m]));
        if (!std::isfinite(worst)) {
            status = status::kNewtonNotConverged;
            return TwoPhaseEnd::failed;
        }
        if (worst <= kHsNewtonTol) return TwoPhaseEnd::converged;
        // The phases in equilibrium and the value off by little: the split
        // from the lever rule at these phases, kept when the feed's balance
        // still holds to the tolerance (for a nearly pure feed, whose split is
        // too sensitive to its K-values for the balance in V alone).
        if (k_worst <= kHsNewtonTol && std::fabs(F[m]) <= 1e-8 && qV != qL) {
            const double V_lever = (target - qL) / (qV - qL);
            double balance = 0.0;
            for (int i = 0; i < n; ++i)
                balance = std::fmax(balance, std::fabs((1.0 - V_lever) * s.x[i] + V_lever * s.y[i] - z[i]));
            const double L_lever = 1.0 - V_lever;
            const double f_lever = phase_share(1.0 - L_lever, qV) + phase_share(L_lever, qL) - target;
            if (balance <= kHsNewtonTol && std::fabs(f_lever) <= kHsNewtonTol * scale) {
                s.V = V_lever;
                return TwoPhaseEnd::converged;
            }
        }

        // The split's and the compositions' derivatives in ln K_j.
        double D[3] = {1.0, 1.0, 1.0}, K[3] = {1.0, 1.0, 1.0};
        double S2 = 0.0;
        for (int jj = 0; jj < m; ++jj) {
            const int i = p.at[jj];
            K[i] = s.y[i] / s.x[i];
            D[i] = 1.0 + s.V * (K[i] - 1.0);
            S2 += z[i] * (K[i] - 1.0) * (K[i] - 1.0) / (D[i] * D[i]);
        }
        double dV[3] = {}, dx[3][3] = {}, dy[3][3] = {};
        for (int jj = 0; jj < m; ++jj) {
            const int j = p.at[jj];
            dV[jj] = z[j] * K[j] / (D[j] * D[j]) / S2;
        }
        for (int kk = 0; kk < m; ++kk) {
            const int k = p.at[kk];
            for (int jj = 0; jj < m; ++jj) {
                const double own = kk == jj ? s.V * K[k] : 0.0;
                dx[kk][jj] = -z[k] / (D[k] * D[k]) * (own + (K[k] - 1.0) * dV[jj]);
                dy[kk][jj] = K[k] * ((kk == jj ? s.x[k] : 0.0) + dx[kk][jj]);
            }
        }
        double J[4][4] = {}, b[4], d[4];
        for (int ii = 0; ii < m; ++ii) {
            const int i = p.at[ii];
            for (int jj = 0; jj < m; ++jj) {
                double dlnK = 0.0;
                for (int kk = 0; kk < m; ++kk) {
                    const int k = p.at[kk];
                    dlnK += r.dx[i][k] * dx[kk][jj] + r.dy[i][k] * dy[kk][jj];
                }
                J[ii][jj] = (ii == jj ? 1.0 : 0.0) - dlnK;
            }
            J[ii][m] = -r.dT[i];
            b[ii] = -F[ii];
        }
        {
            // The value moved by one mole of component k from liquid to vapour.
            double dq[3];
            for (int kk = 0; kk < m; ++kk) {
                const int k = p.at[kk];
                const double dh = -R * T * T * (s.vap.dlnphi_dT[k] - s.liq.dlnphi_dT[k]);
                dq[kk] = entropy ? (dh - R * T * (s.lnK[k] - (s.liq.lnphi[k] - s.vap.lnphi[k]))) / T
                                 : dh;
            }
            for (int jj = 0; jj < m; ++jj) {
                double e = 0.0;
                for (int kk = 0; kk < m; ++kk) {
                    const int k = p.at[kk];
                    e += dq[kk] * (dV[jj] * s.y[k] + s.V * dy[kk][jj]);
                }
                J[m][jj] = e / scale;
            }
            const double cp = L * s.liq.st.val.cp + s.V * s.vap.st.val.cp;
            J[m][m] = (entropy ? cp / T : cp) / scale;
            b[m] = -F[m];
        }
        if (!newton_eos::solve_linear(N, J, b, d)) {
            status = status::kNewtonNotConverged;
            return TwoPhaseEnd::failed;
        }
        // The whole step shortened, its direction kept.
        double shrink = 1.0;
        for (int jj = 0; jj < m; ++jj)
            if (std::fabs(d[jj]) * shrink > kMaxLnKStep) shrink = kMaxLnKStep / std::fabs(d[jj]);
        if (std::fabs(d[m]) * shrink > kMaxTStep) shrink = kMaxTStep / std::fabs(d[m]);
        double Tn = T + shrink * d[m];
        // halfway to a bound the step would cross (the K-values take their
        // step: the split next to a bubble or dew point bound lies just
        // inside it)
        if (Tn <= lo) Tn = 0.5 * (lo + T);
        if (Tn >= hi) Tn = 0.5 * (hi + T);
        s.T = Tn;
        for (int jj = 0; jj < m; ++jj) s.lnK[p.at[jj]] += shrink * d[jj];
    }
    status = status::kNewtonNotConverged;
    return TwoPhaseEnd::failed;
}

// Below kBlendLow the K-values are the model's alone, and the two-phase
// states of the feed form a path in the split V: at each V the model's
// equilibrium (T, K) needs no equation of state. The target is then a root
// of the nearly linear q(V) along that path, found by Newton steps in V;
// V = 0 is the bubble point, V = 1 the dew point.

// The model's equilibrium at the split V: Newton steps on
//   ln K_i - ln K_M,i(T, x) = 0,   sum z (K - 1) / (1 + V (K - 1)) = 0
// in (ln K, T) from the iterate s. With path, the derivatives of T, x and y
// along the path in V at the point found.
constexpr double kModelTol = 1e-14;  // the path's K-value and balance residuals
constexpr double kNearSplit = 1e-3;  // a split this close to the last: chord steps
// The path's first point: one last Newton step, not evaluated again, from a
// residual below this (which leaves about its square, below the 1e-9 the
// first point is solved to)
constexpr double kFirstPointLastStep = 3e-5;

struct PathSlope {
    double dT = 0, dx[3] = {}, dy[3] = {};
};

// With last_step_below > 0, an iterate whose residual is below it takes one
// more Newton step and is accepted after it without being evaluated again
// (its residual then of the order of the square; reached set to 1, and the
// path's slopes, Jacobian and iterate those before the step): for a first
// point, whose accuracy only speeds the later steps.
bool model_at_split(const double* z, double P, double V, const Present& p, TwoPhase& s,
                    PathSlope* path, double tolerance, double* reached = nullptr,
                    double last_step_below = 0.0) {
    const int m = p.m;
    double previous = 1.0;
    for (int it = 0; it < 40; ++it) {
        // x_i = z_i / D_i with D_i = 1 + V (K_i - 1); the terms below in
        // x_i and 1 / D_i
        double invD[3] = {1.0, 1.0, 1.0};
        for (int i = 0; i < n; ++i) {
            invD[i] = 1.0 / (1.0 + V * (s.K[i] - 1.0));
            s.x[i] = z[i] > 0.0 ? z[i] * invD[i] : 0.0;
            s.y[i] = s.K[i] * s.x[i];
        }
        double KM[3], dKM_dT[3], dKM_dx[3][3];
        KVALUE_DERIV(P * 1000.0, s.T, s.x, KM, dKM_dT, dKM_dx);
        double F[4], g = 0.0, dg_dV = 0.0, residual = 0.0;
        for (int ii = 0; ii < m; ++ii) {
            const int i = p.at[ii];
            F[ii] = s.K[i] - KM[i];
            residual = std::fmax(residual, std::fabs(F[ii] / s.K[i]));
            const double t = (s.K[i] - 1.0) * s.x[i];  // z_i (K_i - 1) / D_i
            g += t;
            dg_dV -= t * (s.K[i] - 1.0) * invD[i];
        }
        F[m] = g;
        residual = std::fmax(residual, std::fabs(g));
        if (!std::isfinite(residual)) return false;
        const bool done = residual <= tolerance || (residual <= 1e-13 && residual >= 0.25 * previous);
        previous = residual;
        if (reached) *reached = residual;
        // Jacobian in (K_j, T); x_k depends on K_k alone at fixed V.
        double J[4][4] = {}, b[4], d[4], dx_dK[3] = {};
        for (int jj = 0; jj < m; ++jj) {
            const int j = p.at[jj];
            dx_dK[j] = -V * s.x[j] * invD[j];
        }
        for (int ii = 0; ii < m; ++ii) {
            const int i = p.at[ii];
            for (int jj = 0; jj < m; ++jj) {
                const int j = p.at[jj];
                J[ii][jj] = (ii == jj ? 1.0 : 0.0) - dKM_dx[i][j] * dx_dK[j];
            }
            J[ii][m] = -dKM_dT[i];
            J[m][ii] = s.x[i] * invD[i];
        }
        J[m][m] = 0.0;
        for (int r = 0; r <= m; ++r)
            for (int c = 0; c <= m; ++c) s.J[r][c] = J[r][c];
        s.J_valid = true;
        // d(K, T)/dV = -J^-1 dF/dV, dF_i/dV through x_k(V)
        const auto path_slopes = [&](double (&A)[4][4]) {
            double dxdV[3] = {}, rhs[4], dd[4];
            for (int kk = 0; kk < m; ++kk) {
                const int k = p.at[kk];
                dxdV[k] = -(s.K[k] - 1.0) * s.x[k] * invD[k];
            }
            for (int ii = 0; ii < m; ++ii) {
                const int i = p.at[ii];
                double e = 0.0;
                for (int kk = 0; kk < m; ++kk) e += dKM_dx[i][p.at[kk]] * dxdV[p.at[kk]];
                rhs[ii] = e;  // -dF_i/dV
            }
            rhs[m] = -dg_dV;
            if (!newton_eos::solve_linear(m + 1, A, rhs, dd)) return false;
            path->dT = dd[m];
            for (int i = 0; i < n; ++i) path->dx[i] = path->dy[i] = 0.0;
            for (int kk = 0; kk < m; ++kk) {
                const int k = p.at[kk];
                const double dx = dxdV[k] + dx_dK[k] * dd[kk];
                path->dx[k] = dx;
                path->dy[k] = s.K[k] * dx + s.x[k] * dd[kk];
            }
            return true;
        };
        if (done) {
            if (path && !path_slopes(J)) return false;
            s.V = V;
            return true;
        }
        const bool last_step = path && residual <= last_step_below;
        if (last_step) {
            double A[4][4];  // the Jacobian for the path's slopes (s.J stays for chord steps)
            for (int r = 0; r <= m; ++r)
                for (int c = 0; c <= m; ++c) A[r][c] = J[r][c];
            if (!path_slopes(A)) return false;
        }
        for (int r = 0; r <= m; ++r) b[r] = -F[r];
        if (!newton_eos::solve_linear(m + 1, J, b, d)) return false;
        // The whole step shortened (no K-value below a tenth of its value,
        // T by at most kMaxTStep), its direction kept.
        double shrink = 1.0;
        for (int jj = 0; jj < m; ++jj) {
            const int j = p.at[jj];
            if (s.K[j] + shrink * d[jj] < 0.1 * s.K[j]) shrink = 0.9 * s.K[j] / -d[jj];
        }
        if (std::fabs(d[m]) * shrink > kMaxTStep) shrink = kMaxTStep / std::fabs(d[m]);
        if (last_step && shrink == 1.0) {
            // the step taken, the path's slopes kept, the compositions at the new K
            double K[3], T = s.T + d[m];
            for (int i = 0; i < n; ++i) K[i] = s.K[i];
            for (int jj = 0; jj < m; ++jj) K[p.at[jj]] += d[jj];
            bool positive = true;
            for (int jj = 0; jj < m; ++jj) positive = positive && K[p.at[jj]] > 0.0;
            if (positive) {
                for (int i = 0; i < n; ++i) {
                    s.K[i] = K[i];
                    s.x[i] = z[i] > 0.0 ? z[i] / (1.0 + V * (K[i] - 1.0)) : 0.0;
                    s.y[i] = K[i] * s.x[i];
                }
                s.T = T;
                s.V = V;
                if (reached) *reached = 1.0;
                return true;
            }
        }
        for (int jj = 0; jj < m; ++jj) s.K[p.at[jj]] += shrink * d[jj];
        s.T += shrink * d[m];
        if (!(s.T > kSearchTLow - 10.0 && s.T < kSearchTHigh + 10.0)) return false;
    }
    return false;
}

// The model's equilibrium at the split V next to the last point solved
// (whose Jacobian s.J holds): the K-values alone at each step (no
// derivatives) and chord steps with that Jacobian. True when the residuals
// reach tolerance within a few steps; the path's slopes are not formed.
bool model_at_split_near(const double* z, double P, double V, const Present& p, TwoPhase& s,
                         double tolerance) {
    if (!s.J_valid) return false;
    const int m = p.m;
    for (int it = 0; it < 4; ++it) {
        for (int i = 0; i < n; ++i) {
            const double D = 1.0 + V * (s.K[i] - 1.0);
            s.x[i] = z[i] > 0.0 ? z[i] / D : 0.0;
            s.y[i] = s.K[i] * s.x[i];
        }
        double KM[3], y[3], S;
        KVALUE(P * 1000.0, s.T, s.x, y, KM, S);
        double b[4], d[4], g = 0.0, residual = 0.0;
        for (int ii = 0; ii < m; ++ii) {
            const int i = p.at[ii];
            b[ii] = -(s.K[i] - KM[i]);
            residual = std::fmax(residual, std::fabs(b[ii] / s.K[i]));
            g += (s.K[i] - 1.0) * s.x[i];  // z_i (K_i - 1) / D_i
        }
        b[m] = -g;
        residual = std::fmax(residual, std::fabs(g));
        if (!std::isfinite(residual) || residual > 1e-6) return false;
        if (residual <= tolerance) {
            s.V = V;
            return true;
        }
        double J[4][4];
        for (int r = 0; r <= m; ++r)
            for (int c = 0; c <= m; ++c) J[r][c] = s.J[r][c];
        if (!newton_eos::solve_linear(m + 1, J, b, d)) return false;
        for (int jj = 0; jj < m; ++jj) s.K[p.at[jj]] += d[jj];
        s.T += d[m];
    }
    return false;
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
double cubic_step(double f, double slope, double x, const Point& prev) {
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

// The value of one phase at T (eos and aux set at T) and composition x, its
// density from the guess: for the difference quotient along the path.
double phase_value_at(Workspace& ws, double T, double P, const double* x, bool liquid,
                      double guess, bool entropy, int& status, bool& ok) {
    double rho;
    MIXCOF mix;
    MIXDER der;
    ok = newton_eos::density(ws.eos, T, P, x, liquid, guess, rho, mix, status);
    if (!ok) return 0.0;
    const double R = kGasConstant;
    EOSDER(ws.eos, T, rho, x, n, mix, der, 0);
    return entropy ? ENTROP(rho, R, T, x, ws.aux.SIG, n, mix, der)
                   : ENTHAL(P, rho, R, T, x, ws.aux.HIG, n, mix, der);
}

enum class SplitEnd { converged, liquid, vapour, failed };

// Step of the difference quotient of a phase's value along the path.
constexpr double kPathDifference = 1e-6;

// Newton steps in V on q(V) - target along the model's path, V kept in [0, 1]:
// liquid (vapour) when the target lies below the value at V = 0 (above the
// value at V = 1); s then holds that end point (the bubble or dew point).
SplitEnd split_solve(Workspace& ws, const double* z, double P, double target, bool entropy,
                     double V, const Present& p, TwoPhase& s, int& status) {
    double lo = 0.0, hi = 1.0;
    bool lo_seen = false, hi_seen = false;  // the value at V = 0 (1) evaluated and below (above)
    PathSlope path;
    Point prev;
    PathSlope prev_path;
    bool have_prev_path = false;
    double prev_path_V = 0.0;
    for (int it = 0; it < kSteps; ++it) {
        // The first point only to 1e-9 (its value enters the later steps
        // with a weight of the order of their squared step ratio), the
        // others to 1e-14; a point that meets the target is accepted only
        // with its K-values to 1e-13.
        double reached = 0.0;
        // Next to the last point (the step expected to be the last) the
        // K-values alone and chord steps; the path's slopes only if needed.
        bool have_path = false;
        if (have_prev_path && std::fabs(V - prev_path_V) <= kNearSplit &&
            model_at_split_near(z, P, V, p, s, kModelTol)) {
            reached = kModelTol;
        } else {
            if (!model_at_split(z, P, V, p, s, &path, it == 0 ? 1e-9 : kModelTol, &reached,
                                it == 0 ? kFirstPointLastStep : 0.0)) {
                status = status::kNewtonNotConverged;
                return SplitEnd::failed;
            }
            have_path = true;
        }
        const double T = s.T;
        set_temperature(ws, T);
        if (!evaluate_phase(ws, T, P, s.x, true, false, entropy, s.liq, status) ||
            !evaluate_phase(ws, T, P, s.y, false, false, entropy, s.vap, status))
            return SplitEnd::failed;
        const double L = 1.0 - V;
        const double qL = value_of(s.liq.st.val, entropy), qV = value_of(s.vap.st.val, entropy);
        const double f = phase_share(1.0 - L, qV) + phase_share(L, qL) - target;
        if (!std::isfinite(f)) {
            status = status::kNotFinite;
            return SplitEnd::failed;
        }
        if (std::fabs(f) <= kHsNewtonTol * target_scale(target, T, entropy)) {
            if (reached <= 1e-13) return SplitEnd::converged;
            continue;  // the same split again, to the full tolerance
        }
        if (V == 0.0 && f > 0.0) return SplitEnd::liquid;
        if (V == 1.0 && f < 0.0) return SplitEnd::vapour;
        if (f < 0.0) {
            lo = V;
            lo_seen = lo_seen || V == 0.0;
        } else {
            hi = V;
            hi_seen = hi_seen || V == 1.0;
        }
        if (!have_path && !model_at_split(z, P, V, p, s, &path, kModelTol)) {
            status = status::kNewtonNotConverged;
            return SplitEnd::failed;
        }
        // dq/dV along the path: the split itself, the temperature at fixed
        // compositions, and each phase's composition at fixed T (difference
        // quotient).
        double xs[3], ys[3];
        for (int k = 0; k < n; ++k) {
            xs[k] = s.x[k] + kPathDifference * path.dx[k];
            ys[k] = s.y[k] + kPathDifference * path.dy[k];
        }
        bool ok_l = true, ok_v = true;
        const double qLs = phase_value_at(ws, T, P, xs, true, s.liq.st.val.rho, entropy, status, ok_l);
        const double qVs = phase_value_at(ws, T, P, ys, false, s.vap.st.val.rho, entropy, status, ok_v);
        if (!ok_l || !ok_v) return SplitEnd::failed;
        const double cp = L * s.liq.st.val.cp + V * s.vap.st.val.cp;
        const double slope = (qV - qL) + (entropy ? cp / T : cp) * path.dT +
                             L * (qLs - qL) / kPathDifference + V * (qVs - qV) / kPathDifference;
        // The Newton step, corrected for the curvature of q(V) seen between
        // the last two slopes (third order where q(V) is smooth).
        const double step = cubic_step(f, slope, V, prev);
        prev = {true, V, f, slope};
        double next = V + step;
        if (!std::isfinite(next)) next = 0.5 * (lo + hi);
        if (next <= lo) next = lo == 0.0 && !lo_seen ? 0.0 : 0.5 * (lo + hi);
        if (next >= hi) next = hi == 1.0 && !hi_seen ? 1.0 : 0.5 * (lo + hi);
        // The path's next point from its tangent, and from the second point
        // on its curvature between the last two tangents.
        const double dV = next - V;
        const bool curved = have_prev_path && V != prev_path_V;
        const double w = curved ? 0.5 * dV * dV / (V - prev_path_V) : 0.0;
        s.T += path.dT * dV + (curved ? w * (path.dT - prev_path.dT) : 0.0);
        for (int k = 0; k < n; ++k)
            if (z[k] > 0.0) {
                double xn = s.x[k] + path.dx[k] * dV, yn = s.y[k] + path.dy[k] * dV;
                if (curved) {
                    xn += w * (path.dx[k] - prev_path.dx[k]);
                    yn += w * (path.dy[k] - prev_path.dy[k]);
                }
                if (xn > 0.0 && yn > 0.0) s.K[k] = yn / xn;
            }
        prev_path = path;
        prev_path_V = V;
        have_prev_path = true;
        V = next;
    }
    status = status::kNewtonNotConverged;
    return SplitEnd::failed;
}

enum class OnePhaseEnd { converged, below, above, failed };

// Newton steps in T on one phase of the feed's composition, inside [lo, hi];
// below (above) when the target lies below the value at lo (above the value
// at hi).
OnePhaseEnd one_phase_solve(Workspace& ws, const double* z, double P, double target, bool entropy,
                            bool liquid, double lo, double hi, double& T, Phase& ph,
                            int& status) {
    const double lo0 = lo, hi0 = hi;
    bool at_lo = false, at_hi = false;
    Point prev;
    for (int it = 0; it < kSteps; ++it) {
        set_temperature(ws, T);
        if (!evaluate_phase(ws, T, P, z, liquid, false, entropy, ph, status)) return OnePhaseEnd::failed;
        const double f = value_of(ph.st.val, entropy) - target;
        if (!std::isfinite(f)) {
            status = status::kNotFinite;
            return OnePhaseEnd::failed;
        }
        if (std::fabs(f) <= kHsNewtonTol * target_scale(target, T, entropy))
            return OnePhaseEnd::converged;
        if (T == lo0 && f > 0.0) return OnePhaseEnd::below;
        if (T == hi0 && f < 0.0) return OnePhaseEnd::above;
        if (f < 0.0)
            lo = T;
        else
            hi = T;
        const double cp = ph.st.val.cp;
        const double slope = entropy ? cp / T : cp;
        double step = cubic_step(f, slope, T, prev);
        prev = {true, T, f, slope};
        if (!std::isfinite(step)) step = 0.0;
        if (std::fabs(step) > kMaxTStepOne) step = std::copysign(kMaxTStepOne, step);
        double next = T + step;
        if (!(next > lo && next < hi)) {
            // a step out of the bracket: to the range end once, else bisection
            if (next <= lo && lo == lo0 && !at_lo) {
                next = lo0;
                at_lo = true;
            } else if (next >= hi && hi == hi0 && !at_hi) {
                next = hi0;
                at_hi = true;
            } else {
                next = 0.5 * (lo + hi);
            }
        }
        if (hi - lo <= 1e-15 * T && next != lo0 && next != hi0) {
            status = status::kNewtonNotConverged;
            return OnePhaseEnd::failed;
        }
        T = next;
    }
    status = status::kNewtonNotConverged;
    return OnePhaseEnd::failed;
}

// The state's record at T (eos and aux still set at T): the caloric value
// not searched for, transport of the phases present, then the record
// builder (all-phases flag 0), as HTVN writes its record.
void write_record(Workspace& ws, double P, double T, PhaseState& liq, PhaseState& vap, double L,
                  bool entropy, double* rec) {
    TpState st;
    st.liq = liq;
    st.vap = vap;
    st.liq.frac = L;
    st.vap.frac = 1.0 - L;
    const double R = kGasConstant;
    for (PhaseState* ph : {&st.liq, &st.vap}) {
        if (ph == &st.liq ? L == 0.0 : L == 1.0) continue;
        PhaseValues& v = ph->val;
        if (entropy)
            v.h = ENTHAL(P, v.rho, R, T, v.x, ws.aux.HIG, n, ph->mix, ph->der);
        else
            v.s = ENTROP(v.rho, R, T, v.x, ws.aux.SIG, n, ph->mix, ph->der);
    }
    transport_pair(ws.eos, ws.aux, T, st.liq.val, st.vap.val, TransportPhases::present,
                   st.vap.frac);
    state_record(P, T, st, rec);
}

// The model's bubble (dew) temperature of the feed at P (kPa), or NaN when
// there is none (above the critical region, outside the window).
double saturation_temperature(Workspace& ws, const double* z, double P, SatKind kind) {
    SatSolution sol;
    int st = 0;
    if (!SATNEWTON(ws, z, P * 1000.0, SatGiven::pressure, kind, sol, st)) return std::nan("");
    return sol.T;
}

// Start estimates without the equation of state or the K-value model, used
// only to choose the branch and the first split: each component's vapour
// pressure by Clausius-Clapeyron from its normal boiling point and heat of
// vaporisation (aux.Tb, aux.dHv), an ideal solution of them for the bubble
// and dew temperatures (two Newton steps in 1/T on the log of the bubble and
// dew sums), the vapour's value as an ideal gas of cp 3.5 R, the liquid's as
// a liquid of cp 7 R with the heats of vaporisation below the gas.
struct Start {
    double T_bubble = 0, T_dew = 0, q_bubble = 0, q_dew = 0;
    double a[3] = {}, u[3] = {};  // dHv / R, 1 / T_sat at P of each component
};

Start start_estimate(const AUXWRK& aux, const double* z, double P, bool entropy) {
    const double R = kGasConstant;
    const double c = std::log(P * 1000.0 / kAtm);
    Start s;
    double* a = s.a;
    double* u = s.u;
    double ub = 0.0;
    for (int i = 0; i < n; ++i) {
        if (z[i] <= 0.0) continue;
        a[i] = aux.dHv[i] / R;
        u[i] = 1.0 / aux.Tb[i] - c / a[i];
        ub += z[i] * u[i];
    }
    double ud = ub;
    for (int it = 0; it < 2; ++it) {
        double sb = 0.0, dsb = 0.0, sd = 0.0, dsd = 0.0;
        for (int i = 0; i < n; ++i) {
            if (z[i] <= 0.0) continue;
            const double eb = z[i] * std::exp(a[i] * (u[i] - ub));
            const double ed = z[i] * std::exp(a[i] * (ud - u[i]));
            sb += eb;
            dsb -= a[i] * eb;
            sd += ed;
            dsd += a[i] * ed;
        }
        ub -= std::log(sb) * sb / dsb;
        ud -= std::log(sd) * sd / dsd;
    }
    s.T_bubble = std::fmin(std::fmax(1.0 / ub, kSearchTLow), kSearchTHigh);
    s.T_dew = std::fmin(std::fmax(1.0 / ud, kSearchTLow), kSearchTHigh);
    if (!std::isfinite(s.T_bubble) || !std::isfinite(s.T_dew)) s.T_bubble = s.T_dew = 90.0;
    const double pressure_term = entropy ? R * std::log(P / 100.0) : 0.0;
    const double atm_term = entropy ? R * std::log(kAtm / 1e5) : 0.0;
    for (int i = 0; i < n; ++i) {
        if (z[i] <= 0.0) continue;
        const double Tb = aux.Tb[i], L = aux.dHv[i];
        if (entropy) {
            const double mixing = -R * std::log(z[i]);
            s.q_dew += z[i] * (3.5 * R * (s.T_dew - Tb) / Tb + mixing - pressure_term);
            s.q_bubble += z[i] * (7.0 * R * (s.T_bubble - Tb) / Tb + mixing - L / Tb - atm_term);
        } else {
            s.q_dew += z[i] * (L + 3.5 * R * (s.T_dew - Tb));
            s.q_bubble += z[i] * (7.0 * R * (s.T_bubble - Tb));
        }
    }
    return s;
}

// The K-values of the model at the feed, the start of the two-phase solve.
void model_start(const double* z, double P, double T, TwoPhase& s) {
    double K[3], dK_dT[3], dK_dx[3][3];
    KVALUE_DERIV(P * 1000.0, T, z, K, dK_dT, dK_dx);
    for (int i = 0; i < n; ++i) {
        s.K[i] = K[i] > 0.0 ? K[i] : 1.0;
        s.lnK[i] = std::log(s.K[i]);
    }
    s.T = T;
}

// The start of the path solve at the split V: the temperature at which the
// start's ideal solution splits the feed so (Newton steps in 1/T on its
// Rachford-Rice equation), the K-values of the model at that temperature and
// the ideal liquid's composition.
constexpr int kSplitStartSteps = 1;
void split_start(const Start& st, const double* z, double P, double V, double T0, TwoPhase& s) {
    // the ideal K-values scaled to the model's at the feed and T0: K_M(T0, z)
    // times exp(a (1/T0 - 1/T))
    const double u0 = 1.0 / T0;
    double u = u0, KM0[3], K[3] = {1.0, 1.0, 1.0};
    {
        double y[3], S;
        KVALUE(P * 1000.0, T0, z, y, KM0, S);
        for (int i = 0; i < n; ++i)
            if (!(z[i] > 0.0 && KM0[i] > 0.0)) KM0[i] = std::exp(st.a[i] * (st.u[i] - u0));
    }
    for (int it = 0; it < kSplitStartSteps; ++it) {
        double g = 0.0, dg = 0.0;
        for (int i = 0; i < n; ++i) {
            if (z[i] <= 0.0) continue;
            K[i] = u == u0 ? KM0[i] : KM0[i] * std::exp(st.a[i] * (u0 - u));
            const double d = 1.0 + V * (K[i] - 1.0);
            g += z[i] * (K[i] - 1.0) / d;
            dg -= z[i] * st.a[i] * K[i] / (d * d);
        }
        const double step = g / dg;
        if (!std::isfinite(step)) break;
        u -= step;
    }
    const double T = 1.0 / u;
    if (!(T > kSearchTLow - 10.0 && T < kSearchTHigh + 10.0)) {
        model_start(z, P, T0, s);
        return;
    }
    double x[3];
    for (int i = 0; i < n; ++i) {
        K[i] = KM0[i] * std::exp(st.a[i] * (u0 - u));
        x[i] = z[i] > 0.0 ? z[i] / (1.0 + V * (K[i] - 1.0)) : 0.0;
    }
    double y[3], KM[3], S;
    KVALUE(P * 1000.0, T, x, y, KM, S);
    for (int i = 0; i < n; ++i) s.K[i] = KM[i] > 0.0 ? KM[i] : 1.0;
    s.T = T;
}

enum class Branch { liquid, two_phase, vapour };

// The model's bubble function sum z K_M(T, z) - 1 at P (kPa): negative below
// the model's bubble point.
double bubble_function(const double* z, double P, double T) {
    double y[3], K[3], S;
    KVALUE(P * 1000.0, T, z, y, K, S);
    return S;
}

}  // namespace

// From kBlendLow up the rule needs the equation of state: the model's bubble
// and dew points first (the saturation solver of vorn_tsat), the values of the
// saturated feed there, and from them the branch; two phases by the Newton
// system in (ln K, T) inside [T_bubble, T_dew] from the K-values and
// temperature interpolated between the two points at the lever fraction.
bool eos_rule_state(Workspace& ws, const double* z, double P, double target, bool entropy,
                    const Present& p, double* rec, int& status) {
    // Where the start puts the target between its bubble and dew values, the
    // two-phase system first, from the model's split at the start's lever
    // fraction: kept when it ends on a split in [0, 1] with two distinct
    // phases; otherwise the bubble and dew points settle the branch.
    const Start start = start_estimate(ws.aux, z, P, entropy);
    if (target > start.q_bubble && target < start.q_dew) {
        const double w = (target - start.q_bubble) / (start.q_dew - start.q_bubble);
        const double V0 = std::fmin(std::fmax(w, 0.02), 0.98);
        TwoPhase s;
        split_start(start, z, P, V0, start.T_bubble + w * (start.T_dew - start.T_bubble), s);
        int st = 0;
        if (model_at_split(z, P, V0, p, s, nullptr, 1e-9)) {
            for (int i = 0; i < n; ++i) s.lnK[i] = std::log(s.K[i]);
            const TwoPhaseEnd e = two_phase_solve(ws, z, P, target, entropy, kSearchTLow,
                                                  kSearchTHigh, p, s, st);
            if (e == TwoPhaseEnd::converged && s.V >= 0.0 && s.V <= 1.0 &&
                !identical_phases(s.liq.st.val.rho, s.vap.st.val.rho)) {
                write_record(ws, P, s.T, s.liq.st, s.vap.st, 1.0 - s.V, entropy, rec);
                return true;
            }
        }
    }
    SatSolution bub, dew;
    int st_bub = 0, st_dew = 0;
    const bool have_bub =
        SATNEWTON(ws, z, P * 1000.0, SatGiven::pressure, SatKind::bubble, bub, st_bub);
    const bool have_dew =
        SATNEWTON(ws, z, P * 1000.0, SatGiven::pressure, SatKind::dew, dew, st_dew);
    // One of the two found and not the other (next to the critical region,
    // where the saturation solver can end on the trivial solution): the
    // branch cannot be settled; its reason is the routine's.
    if (have_bub != have_dew) {
        status = have_bub ? st_dew : st_bub;
        return false;
    }
    Phase one;
    const auto one_phase = [&](bool liquid, double lo, double hi, double T) {
        const OnePhaseEnd e =
            one_phase_solve(ws, z, P, target, entropy, liquid, lo, hi, T, one, status);
        if (e == OnePhaseEnd::converged) {
            write_record(ws, P, T, one.st, one.st, liquid ? 1.0 : 0.0, entropy, rec);
            return true;
        }
        if (e != OnePhaseEnd::failed) status = status::kNewtonOutsideRange;
        return false;
    };
    if (!have_bub || !(bub.T > kSearchTLow && dew.T < kSearchTHigh && bub.T <= dew.T))
        return one_phase(false, kSearchTLow, kSearchTHigh, 0.5 * (kSearchTLow + kSearchTHigh));
    Phase liq, vap;
    set_temperature(ws, bub.T);
    if (!evaluate_phase(ws, bub.T, P, z, true, false, entropy, liq, status)) return false;
    const double q_bub = value_of(liq.st.val, entropy);
    set_temperature(ws, dew.T);
    if (!evaluate_phase(ws, dew.T, P, z, false, false, entropy, vap, status)) return false;
    const double q_dew = value_of(vap.st.val, entropy);
    if (target < q_bub) return one_phase(true, kSearchTLow, bub.T, bub.T);
    if (target > q_dew) return one_phase(false, dew.T, kSearchTHigh, dew.T);
    const double w = q_dew > q_bub ? (target - q_bub) / (q_dew - q_bub) : 0.5;
    TwoPhase s;
    s.T = bub.T + w * (dew.T - bub.T);
    s.V = w;
    for (int i = 0; i < n; ++i) {
        if (z[i] <= 0.0) continue;
        const double lnK_bub = std::log(bub.xV[i] / bub.xL[i]);
        const double lnK_dew = std::log(dew.xV[i] / dew.xL[i]);
        s.lnK[i] = (1.0 - w) * lnK_bub + w * lnK_dew;
    }
    const TwoPhaseEnd e = two_phase_solve(ws, z, P, target, entropy, bub.T, dew.T, p, s,
                                          status);
    if (e == TwoPhaseEnd::converged && s.V >= 0.0 && s.V <= 1.0) {
        if (identical_phases(s.liq.st.val.rho, s.vap.st.val.rho)) {
            status = status::kNewtonTrivial;
            return false;
        }
        write_record(ws, P, s.T, s.liq.st, s.vap.st, 1.0 - s.V, entropy, rec);
        return true;
    }
    // a split just beyond an end: the target is that end's value within rounding
    if (e == TwoPhaseEnd::converged)
        return s.V < 0.0 ? one_phase(true, kSearchTLow, bub.T, bub.T)
                         : one_phase(false, dew.T, kSearchTHigh, dew.T);
    if (e != TwoPhaseEnd::failed) status = status::kNewtonNotConverged;
    return false;
}

static bool hs_newton(Workspace& ws, const double* z, double P_pa, double target, bool entropy,
                      double* rec, int& status) {
    status = 0;
    const double P = P_pa / 1000.0;  // kPa
    AUXSET(ws.aux, kCodes, n);
    const Present p = present_of(z);
    Phase one;

    if (p.m == 1) {
        // One component: saturated at T_sat between the values of its two
        // saturated phases, liquid below, vapour above.
        const double Ts = saturation_temperature(ws, z, P, SatKind::bubble);
        double T = 0.5 * (kSearchTLow + kSearchTHigh);
        bool liquid = false;
        if (std::isfinite(Ts) && Ts > kSearchTLow && Ts < kSearchTHigh) {
            Phase liq, vap;
            set_temperature(ws, Ts);
            if (!evaluate_phase(ws, Ts, P, z, true, false, entropy, liq, status) ||
                !evaluate_phase(ws, Ts, P, z, false, false, entropy, vap, status))
                return false;
            const double qL = value_of(liq.st.val, entropy), qV = value_of(vap.st.val, entropy);
            if (target >= qL && target <= qV) {
                const double V = (target - qL) / (qV - qL);
                write_record(ws, P, Ts, liq.st, vap.st, 1.0 - V, entropy, rec);
                return true;
            }
            liquid = target < qL;
            const double lo = liquid ? kSearchTLow : Ts, hi = liquid ? Ts : kSearchTHigh;
            T = Ts + (target - (liquid ? qL : qV)) /
                         (entropy ? (liquid ? liq : vap).st.val.cp / Ts : (liquid ? liq : vap).st.val.cp);
            T = std::fmin(std::fmax(T, lo), hi);
            one = liquid ? liq : vap;
            const OnePhaseEnd e =
                one_phase_solve(ws, z, P, target, entropy, liquid, lo, hi, T, one, status);
            if (e == OnePhaseEnd::converged) {
                write_record(ws, P, T, one.st, one.st, liquid ? 1.0 : 0.0, entropy, rec);
                return true;
            }
            if (e != OnePhaseEnd::failed) status = liquid == (e == OnePhaseEnd::below)
                                                       ? status::kNewtonOutsideRange
                                                       : status::kNewtonNotConverged;
            return false;
        }
        // No saturation point at this pressure: one phase over the range.
        const OnePhaseEnd e = one_phase_solve(ws, z, P, target, entropy, false, kSearchTLow,
                                              kSearchTHigh, T, one, status);
        if (e == OnePhaseEnd::converged) {
            write_record(ws, P, T, one.st, one.st, 0.0, entropy, rec);
            return true;
        }
        if (e != OnePhaseEnd::failed) status = status::kNewtonOutsideRange;
        return false;
    }

    if (eos_kvalues_needed(P)) return eos_rule_state(ws, z, P, target, entropy, p, rec, status);
    const Start start = start_estimate(ws.aux, z, P, entropy);
    // Below the blend range the K-values need no equation of state: the
    // two-phase states are solved along the model's path in V.
    Branch branch = Branch::two_phase;
    double T0 = 0.5 * (start.T_bubble + start.T_dew), V0 = 0.5;
    // one phase: the start's cp (7 R liquid, 3.5 R vapour) from its bubble or dew point
    const double R = kGasConstant;
    const auto one_phase_start = [&](double T_end, double q_end, double cp) {
        const double d = (target - q_end) / cp;
        const double T = entropy ? T_end * std::exp(std::fmax(std::fmin(d, 2.0), -1.0)) : T_end + d;
        return std::isfinite(T) ? std::fmin(std::fmax(T, kSearchTLow), kSearchTHigh) : T_end;
    };
    if (target < start.q_bubble) {
        branch = Branch::liquid;
        T0 = one_phase_start(start.T_bubble, start.q_bubble, 7.0 * R);
    } else if (target > start.q_dew) {
        branch = Branch::vapour;
        T0 = one_phase_start(start.T_dew, start.q_dew, 3.5 * R);
    } else if (start.q_dew > start.q_bubble) {
        const double w = (target - start.q_bubble) / (start.q_dew - start.q_bubble);
        T0 = start.T_bubble + w * (start.T_dew - start.T_bubble);
        V0 = std::fmin(std::fmax(w, 0.02), 0.98);
    }
    double T_bubble = std::nan(""), T_dew = std::nan("");
    TwoPhase s;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (branch == Branch::two_phase) {
            split_start(start, z, P, V0, T0, s);
            const SplitEnd e = split_solve(ws, z, P, target, entropy, V0, p, s, status);
            if (e == SplitEnd::failed) return false;
            if (e == SplitEnd::converged) {
                if (identical_phases(s.liq.st.val.rho, s.vap.st.val.rho)) {
                    status = status::kNewtonTrivial;
                    return false;
                }
                write_record(ws, P, s.T, s.liq.st, s.vap.st, 1.0 - s.V, entropy, rec);
                return true;
            }
            // the bubble (dew) point found on the way is the one-phase range's end
            const bool liquid = e == SplitEnd::liquid;
            (liquid ? T_bubble : T_dew) = s.T;
            branch = liquid ? Branch::liquid : Branch::vapour;
            T0 = s.T;
            continue;
        }
        const bool liquid = branch == Branch::liquid;
        double& bound = liquid ? T_bubble : T_dew;
        if (attempt == 0) {
            // The start's branch: first inside the phase's range by the
            // start's bubble (dew) temperature with 5 K to spare. A liquid
            // found is the model's state where the model's bubble function
            // sum z K(T, z) - 1 is negative there (below the bubble point); a
            // vapour 10 K or more above the start's dew temperature is taken
            // as above the model's dew point (below the blend range the two
            // lie within a few tenths of a kelvin). Otherwise the bound is
            // solved for and the phase searched again within it.
            const double lo = liquid ? kSearchTLow : std::fmax(kSearchTLow, start.T_dew - 5.0);
            const double hi = liquid ? std::fmin(kSearchTHigh, start.T_bubble + 5.0) : kSearchTHigh;
            double T = std::fmin(std::fmax(T0, lo), hi);
            int st = 0;
            const OnePhaseEnd e =
                one_phase_solve(ws, z, P, target, entropy, liquid, lo, hi, T, one, st);
            if (e == OnePhaseEnd::converged &&
                (liquid ? bubble_function(z, P, T) < 0.0 : T >= start.T_dew + 10.0)) {
                write_record(ws, P, T, one.st, one.st, liquid ? 1.0 : 0.0, entropy, rec);
                return true;
            }
            if ((liquid && e == OnePhaseEnd::below) || (!liquid && e == OnePhaseEnd::above)) {
                status = status::kNewtonOutsideRange;  // beyond the range's own end
                return false;
            }
            if (e == OnePhaseEnd::converged) T0 = T;
        }
        if (std::isnan(bound)) {
            model_start(z, P, T0, s);
            bound = model_at_split(z, P, liquid ? 0.0 : 1.0, p, s, nullptr, kModelTol) ? s.T
                                                                                 : std::nan("");
        }
        const bool has_bound = std::isfinite(bound) && bound > kSearchTLow && bound < kSearchTHigh;
        const double lo = liquid || !has_bound ? kSearchTLow : bound;
        const double hi = !liquid || !has_bound ? kSearchTHigh : bound;
        double T = std::fmin(std::fmax(T0, lo), hi);
        const OnePhaseEnd e =
            one_phase_solve(ws, z, P, target, entropy, liquid, lo, hi, T, one, status);
        if (e == OnePhaseEnd::converged) {
            write_record(ws, P, T, one.st, one.st, liquid ? 1.0 : 0.0, entropy, rec);
            return true;
        }
        if (e == OnePhaseEnd::failed) return false;
        // Beyond the range's end, or beyond the saturation point into two phases.
        if ((liquid && e == OnePhaseEnd::below) || (!liquid && e == OnePhaseEnd::above) ||
            !has_bound) {
            status = status::kNewtonOutsideRange;
            return false;
        }
        branch = Branch::two_phase;
        T0 = liquid ? bound + 1e-3 : bound - 1e-3;
        V0 = liquid ? 0.02 : 0.98;
    }
    status = status::kNewtonNotConverged;
    return false;
}

namespace {

// The fallback where the Newton paths above end without a state (next to the
// critical region, where the two-phase system can run onto the trivial
// solution and the saturation searches can miss one of the two points): the
// temperature by a bracketed search on the isothermal flash's mixture value,
// safeguarded Newton steps (the flash's cp, for two phases with the split's
// motion by the ideal K-values' slopes, then the secant) replaced by false
// position (Illinois) or bisection where they leave the bracket or stall,
// converged to kHsNewtonTol; where the bracket closes on a jump of the flash,
// the split at the jump by the rule of THVN (HSPLIT) or TSVN (the entropy
// lever). The flash runs on its own memory, started empty, so the
// workspace's flash memory (which the legacy routines keep between calls) is
// left alone and the state found does not depend on earlier calls. st is the
// flash's state at T (eos and aux set at T).
constexpr int kFlashSteps = 100;
constexpr double kBracketClosed = 1e-12;  // K

struct FlashTrial {
    double T = 0, value = 0, slope = 0, V = 0, q_l = 0, q_v = 0;
    bool two_phase = false;
};

FlashTrial flash_trial(const TpState& st, double T, bool entropy) {
    const double L = st.liq.frac, V = st.vap.frac;
    FlashTrial t;
    t.T = T;
    t.V = V;
    t.q_l = value_of(st.liq.val, entropy);
    t.q_v = value_of(st.vap.val, entropy);
    t.value = phase_share(L, t.q_l) + phase_share(V, t.q_v);
    t.two_phase = V > 0.0 && V < 1.0;
    const double cp = phase_share(L, st.liq.val.cp) + phase_share(V, st.vap.val.cp);
    t.slope = entropy ? cp / T : cp;
    return t;
}

// dV/dT of the flash's split at fixed P: the Rachford-Rice equation at the
// flash's K-values differentiated with d ln K / dT the vapour-pressure slope.
double split_rate(const AUXWRK& aux, const double* z, double P, double T, const TpState& st) {
    const double V = st.vap.frac;
    double num = 0.0, den = 0.0;
    for (int i = 0; i < n; ++i) {
        if (z[i] == 0.0) continue;
        const double K = st.K[i];
        const double d = 1.0 + V * (K - 1.0);
        num += z[i] * K * DLNPS(aux, T, P, 1.0, i) / (d * d);
        den += z[i] * (K - 1.0) * (K - 1.0) / (d * d);
    }
    return den > 0.0 ? num / den : 0.0;
}

bool flash_search(Workspace& ws, const double* z, double P, double target, bool entropy,
                  const Present& p, TpState& st, double& T, int& status) {
    FlashMemory mem;
    PhaseState liquid_a, vapour_b;  // the all-liquid lower end, the all-vapour upper end
    double a = kSearchTLow, b = kSearchTHigh;  // f(a) < 0 < f(b) once evaluated
    FlashTrial ta, tb, prev;
    double fa = 0, fb = 0;  // the ends' residuals (Illinois-weighted)
    int last_side = 0;
    double width = b - a;  // the bracket's width two steps back
    double width_last = b - a;
    bool have_a = false, have_b = false, have_prev = false;
    const Start start = start_estimate(ws.aux, z, P, entropy);
    T = std::fmin(std::fmax(0.5 * (start.T_bubble + start.T_dew), a), b);
    for (int step = 0; step < kFlashSteps; ++step) {
        int code = 0;
        if (TPSTAT(ws.eos, ws.aux, mem, z, P, T, st, code, false) == 1) {
            status = code;
            return false;
        }
        const FlashTrial t = flash_trial(st, T, entropy);
        const double f = t.value - target;
        if (!std::isfinite(f)) {
            status = status::kNotFinite;
            return false;
        }
        if (std::fabs(f) <= kHsNewtonTol * target_scale(target, T, entropy)) return true;
        const int side = f < 0.0 ? -1 : 1;
        if (side < 0) {
            a = T, ta = t, fa = f, have_a = true;
            if (t.V == 0.0) liquid_a = st.liq;
            if (last_side < 0) fb *= 0.5;
        } else {
            b = T, tb = t, fb = f, have_b = true;
            if (t.V == 1.0) vapour_b = st.vap;
            if (last_side > 0) fa *= 0.5;
        }
        last_side = side;
        // The bracket closed on a jump of the value: the split there.
        if (b - a <= kBracketClosed || !(a < 0.5 * (a + b) && 0.5 * (a + b) < b)) {
            if (!have_a || !have_b) {
                status = status::kNewtonOutsideRange;
                return false;
            }
            if (ta.V == tb.V) {
                status = status::kNewtonNotConverged;
                return false;
            }
            if (p.m == 1 && ta.V == 0.0 && tb.V == 1.0) {
                // one component: the lever rule between its saturated phases
                st.liq = liquid_a;
                st.vap = vapour_b;
                st.vap.frac = (target - ta.value) / (tb.value - ta.value);
                st.liq.frac = 1.0 - st.vap.frac;
            } else if (entropy) {
                entropy_lever(ws, z, T, ta.V, tb.V, ta.value - target, tb.value - target, st);
            } else {
                double KE[3], KM[3];
                for (int i = 0; i < n; ++i) KE[i] = KM[i] = st.K[i];
                SplitBracket bracket = {ta.V, ta.value, tb.V, tb.value};
                HSPLIT(ws.eos, ws.aux, z, target, P, T, bracket, st, KE, KM);
            }
            return true;
        }
        // The slope: one phase's cp; two phases the secant through the
        // previous two-phase trial, else the frozen split's part and the
        // split's motion.
        double slope = t.slope;
        if (t.two_phase && have_prev && prev.two_phase && prev.T != t.T)
            slope = (t.value - prev.value) / (t.T - prev.T);
        else if (t.two_phase)
            slope += (t.q_v - t.q_l) * split_rate(ws.aux, z, P, T, st);
        double next = T - f / slope;
        const bool stalled = have_prev && std::fabs(f) > 0.5 * std::fabs(prev.value - target);
        if (stalled || !(slope > 0.0) || !(next > a && next < b)) {
            next = have_a && have_b ? a - fa * (b - a) / (fb - fa) : 0.5 * (a + b);
            if (!(next > a && next < b)) next = 0.5 * (a + b);
        }
        if (b - a > 0.5 * width) next = 0.5 * (a + b);  // not halved in two steps
        width = width_last;
        width_last = b - a;
        prev = t;
        have_prev = true;
        T = next;
    }
    status = status::kNewtonNotConverged;
    return false;
}

// The fallback's state: the flash's state at the temperature found, then the
// model's state from it by the Newton system (two phases: the (ln K, T)
// system from the flash's K-values and split; one phase: Newton steps on that
// phase from T). Where those do not settle on a state of the same kind, the
// flash's state itself, whose target is met to kHsNewtonTol and whose phase
// equilibrium is the flash's own (K-value sums within 1e-5).
bool flash_fallback(Workspace& ws, const double* z, double P_pa, double target, bool entropy,
                    double* rec, int& status) {
    const double P = P_pa / 1000.0;  // kPa
    AUXSET(ws.aux, kCodes, n);
    const Present p = present_of(z);
    TpState st;
    double T = 0.0;
    if (!flash_search(ws, z, P, target, entropy, p, st, T, status)) return false;
    int polish = 0;  // the status of the model's solves (the flash's state stands when they fail)
    const double V = st.vap.frac;
    if (V > 0.0 && V < 1.0 && p.m > 1) {
        TwoPhase s;
        s.T = T;
        s.V = V;
        for (int i = 0; i < n; ++i)
            if (z[i] > 0.0) s.lnK[i] = std::log(st.vap.val.x[i] / st.liq.val.x[i]);
        const TwoPhaseEnd e = two_phase_solve(ws, z, P, target, entropy, kSearchTLow,
                                              kSearchTHigh, p, s, polish);
        if (e == TwoPhaseEnd::converged && s.V >= 0.0 && s.V <= 1.0 &&
            !identical_phases(s.liq.st.val.rho, s.vap.st.val.rho)) {
            write_record(ws, P, s.T, s.liq.st, s.vap.st, 1.0 - s.V, entropy, rec);
            return true;
        }
    } else if (V == 0.0 || V == 1.0) {
        const bool liquid = V == 0.0;
        Phase one;
        double Tn = T;
        const OnePhaseEnd e = one_phase_solve(ws, z, P, target, entropy, liquid, kSearchTLow,
                                              kSearchTHigh, Tn, one, polish);
        if (e == OnePhaseEnd::converged) {
            write_record(ws, P, Tn, one.st, one.st, liquid ? 1.0 : 0.0, entropy, rec);
            return true;
        }
    }
    set_temperature(ws, T);
    finish_temperature_search(ws.eos, ws.aux, P, T, st, !entropy, rec);
    return true;
}

}  // namespace

bool HS_NEWTON(Workspace& ws, const double* z, double P_pa, double target, bool entropy,
               double* rec, int& status) {
    bool ok = hs_newton(ws, z, P_pa, target, entropy, rec, status);
    if (!ok && status != status::kNewtonOutsideRange)
        ok = flash_fallback(ws, z, P_pa, target, entropy, rec, status);
    // a success is a success whatever a trial on the way left in status
    if (ok) status = status::kOk;
    return ok;
}

}  // namespace vorn
