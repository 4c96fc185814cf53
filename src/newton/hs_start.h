// Start estimates of the enthalpy and entropy solver: the saturation
// temperatures, an ideal solution for the branch and the first split, the
// correlation's K-values there.
#pragma once

#include "newton/hs_phase.h"
#include "newton/saturation.h"

namespace vorn {
namespace newton {
namespace hs {
namespace detail {

// The model's bubble (dew) temperature of the feed at P (kPa), or NaN when
// there is none (above the critical region, outside the window).
template <class M>
double saturation_temperature(M& m, const double* z, double P, SatKind kind) {
    SatSolution sol;
    int st = 0;
    if (!saturation::solve(m, z, P * 1000.0, SatGiven::pressure, kind, sol, st)) return std::nan("");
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

template <class M>
Start start_estimate(const M& m, const double* z, double P, bool entropy) {
    const double R = M::gas_constant();
    const double c = std::log(P * 1000.0 / kAtm);
    Start s;
    double* a = s.a;
    double* u = s.u;
    double ub = 0.0;
    for (int i = 0; i < n; ++i) {
        if (z[i] <= 0.0) continue;
        a[i] = m.vaporisation_heat(i) / R;
        u[i] = 1.0 / m.boiling_point(i) - c / a[i];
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
        const double Tb = m.boiling_point(i), L = m.vaporisation_heat(i);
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
template <class M>
void model_start(const M& m, const double* z, double P, double T, TwoPhase<M>& s) {
    double K[3], dK_dT[3], dK_dx[3][3];
    m.correlation(P, T, z, K, dK_dT, dK_dx);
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
template <class M>
void split_start(const M& m, const Start& st, const double* z, double P, double V, double T0,
                 TwoPhase<M>& s) {
    // the ideal K-values scaled to the model's at the feed and T0: K_M(T0, z)
    // times exp(a (1/T0 - 1/T))
    const double u0 = 1.0 / T0;
    double u = u0, KM0[3], K[3] = {1.0, 1.0, 1.0};
    {
        double y[3], S;
        m.correlation_values(P, T0, z, y, KM0, S);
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
        model_start(m, z, P, T0, s);
        return;
    }
    double x[3];
    for (int i = 0; i < n; ++i) {
        K[i] = KM0[i] * std::exp(st.a[i] * (u0 - u));
        x[i] = z[i] > 0.0 ? z[i] / (1.0 + V * (K[i] - 1.0)) : 0.0;
    }
    double y[3], KM[3], S;
    m.correlation_values(P, T, x, y, KM, S);
    for (int i = 0; i < n; ++i) s.K[i] = KM[i] > 0.0 ? KM[i] : 1.0;
    s.T = T;
}

enum class Branch { liquid, two_phase, vapour };

// The model's bubble function sum z K_M(T, z) - 1 at P (kPa): negative below
// the model's bubble point.
template <class M>
double bubble_function(const M& m, const double* z, double P, double T) {
    double y[3], K[3], S;
    m.correlation_values(P, T, z, y, K, S);
    return S;
}

}  // namespace detail
}  // namespace hs
}  // namespace newton
}  // namespace vorn
