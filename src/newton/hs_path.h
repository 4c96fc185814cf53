// The enthalpy and entropy solver below kBlendLow: the path of the feed's
// two-phase states in the split V on the rule's correlation alone, and the
// Newton steps in V along it.
#pragma once

#include "newton/hs_phase.h"

namespace vorn {
namespace newton {
namespace hs {
namespace detail {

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
template <class M>
bool model_at_split(const M& model, const double* z, double P, double V, const Present& p,
                    TwoPhase<M>& s, PathSlope* path, double tolerance, double* reached = nullptr,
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
        model.correlation(P, s.T, s.x, KM, dKM_dT, dKM_dx);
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
            if (!solve_linear(m + 1, A, rhs, dd)) return false;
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
        if (!solve_linear(m + 1, J, b, d)) return false;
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
template <class M>
bool model_at_split_near(const M& model, const double* z, double P, double V, const Present& p,
                         TwoPhase<M>& s, double tolerance) {
    if (!s.J_valid) return false;
    const int m = p.m;
    for (int it = 0; it < 4; ++it) {
        for (int i = 0; i < n; ++i) {
            const double D = 1.0 + V * (s.K[i] - 1.0);
            s.x[i] = z[i] > 0.0 ? z[i] / D : 0.0;
            s.y[i] = s.K[i] * s.x[i];
        }
        double KM[3], y[3], S;
        model.correlation_values(P, s.T, s.x, y, KM, S);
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
        if (!solve_linear(m + 1, J, b, d)) return false;
        for (int jj = 0; jj < m; ++jj) s.K[p.at[jj]] += d[jj];
        s.T += d[m];
    }
    return false;
}


enum class SplitEnd { converged, liquid, vapour, failed };

// Step of the difference quotient of a phase's value along the path.
constexpr double kPathDifference = 1e-6;

// Newton steps in V on q(V) - target along the model's path, V kept in [0, 1]:
// liquid (vapour) when the target lies below the value at V = 0 (above the
// value at V = 1); s then holds that end point (the bubble or dew point).
template <class M>
SplitEnd split_solve(M& m, const double* z, double P, double target, bool entropy, double V,
                     const Present& p, TwoPhase<M>& s, int& status) {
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
            model_at_split_near(m, z, P, V, p, s, kModelTol)) {
            reached = kModelTol;
        } else {
            if (!model_at_split(m, z, P, V, p, s, &path, it == 0 ? 1e-9 : kModelTol, &reached,
                                it == 0 ? kFirstPointLastStep : 0.0)) {
                status = status::kNewtonNotConverged;
                return SplitEnd::failed;
            }
            have_path = true;
        }
        const double T = s.T;
        m.set_temperature(T);
        if (!evaluate_phase(m, T, P, s.x, true, false, entropy, s.liq, status) ||
            !evaluate_phase(m, T, P, s.y, false, false, entropy, s.vap, status))
            return SplitEnd::failed;
        const double L = 1.0 - V;
        const double qL = value_of(s.liq.st.val, entropy), qV = value_of(s.vap.st.val, entropy);
        const double f = phase_share(1.0 - L, qV) + phase_share(L, qL) - target;
        if (!std::isfinite(f)) {
            status = status::kNotFinite;
            return SplitEnd::failed;
        }
        if (std::fabs(f) <= kHsNewtonTol * target_scale<M>(target, T, entropy)) {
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
        if (!have_path && !model_at_split(m, z, P, V, p, s, &path, kModelTol)) {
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
        const double qLs = m.value_at(T, P, xs, true, s.liq.st.val.rho, entropy, status, ok_l);
        const double qVs = m.value_at(T, P, ys, false, s.vap.st.val.rho, entropy, status, ok_v);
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

}  // namespace detail
}  // namespace hs
}  // namespace newton
}  // namespace vorn
