// The two-phase Newton system of the enthalpy and entropy solver, in the
// unknowns ln K_i and T (from kBlendLow up).
#pragma once

#include "newton/hs_phase.h"

namespace vorn {
namespace newton {
namespace hs {
namespace detail {

// Newton steps on the two-phase system (from kBlendLow up), T inside
// (lo, hi).
template <class M>
TwoPhaseEnd two_phase_solve(M& model, const double* z, double P, double target, bool entropy,
                            double lo, double hi, const Present& p, TwoPhase<M>& s, int& status) {
    const double R = M::gas_constant();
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
        if (T != T_set) model.set_temperature(T);
        T_set = T;
        if (!evaluate_phase(model, T, P, s.x, true, true, entropy, s.liq, status) ||
            !evaluate_phase(model, T, P, s.y, false, true, entropy, s.vap, status))
            return TwoPhaseEnd::failed;
        RuleK r;
        if (!rule_kvalues(model, T, P, s.x, s.liq, s.vap, p, r, status))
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
        const double scale = target_scale<M>(target, T, entropy);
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
        if (!solve_linear(N, J, b, d)) {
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

}  // namespace detail
}  // namespace hs
}  // namespace newton
}  // namespace vorn
