// Saturation of a pure fluid on the reference model: the liquid and vapour
// densities of equal pressure and equal Gibbs energy at T, by Newton's
// method from the fluid's ancillary curves.
#include <cmath>

#include "models/reference/mixture.h"
#include "models/reference/phase.h"
#include "models/reference/reference.h"

namespace vorn {
namespace reference {

namespace {

double ancillary(const Ancillary& a, double T) {
    const double theta = 1 - T / a.T_r;
    double sum = 0;
    for (int k = 0; k < a.count; ++k) sum += a.n[k] * std::pow(theta, a.t[k]);
    if (!a.exp_form) return a.reducing * (1 + sum);
    return a.reducing * std::exp((a.tau_r ? a.T_r / T : 1.0) * sum);
}

}  // namespace

int saturation_pure(int component, double T, double& P, double& rho_liquid, double& rho_vapour) {
    if (component < 0 || component >= kComponents || !std::isfinite(T)) return kInvalid;
    const Fluid& f = kFluids[component];
    if (T < f.T_triple || T >= f.T_red) return kOutsideRange;
    double x[kComponents] = {0, 0, 0};
    x[component] = 1;
    const PairSetTable& set = pair_table(PairSet::lemmon2000);
    Reducing red;
    reducing(x, set, red);
    const double RT = f.R * T;
    double rl = ancillary(f.rho_liquid, T), rv = ancillary(f.rho_vapour, T);
    // P_L = P_V and g_L = g_V, with g/RT = ln rho + alphar + Z (+ the same
    // function of T for both phases); d(g/RT)/d rho = (dP/d rho)/(rho RT).
    for (int it = 0; it < 100; ++it) {
        const Pressure L = pressure(x, set, red, T, rl, true);
        const Pressure V = pressure(x, set, red, T, rv, true);
        if (!(L.dP_drho > 0 && V.dP_drho > 0)) return kNotConverged;
        const double F1 = (L.P - V.P) / RT;
        const double F2 = std::log(rl / rv) + L.alphar + L.Z - V.alphar - V.Z;
        // in ln rho: dF1/d ln rho = rho (dP/d rho)/RT, dF2/d ln rho = (dP/d rho)/RT
        const double a = rl * L.dP_drho / RT, b = -rv * V.dP_drho / RT;
        const double c = L.dP_drho / RT, d = -V.dP_drho / RT;
        const double det = a * d - b * c;
        if (!(std::fabs(det) > 0)) return kNotConverged;
        double sl = -(F1 * d - b * F2) / det, sv = -(a * F2 - c * F1) / det;
        const double big = std::fmax(std::fabs(sl), std::fabs(sv));
        if (big > 0.5) {   // keep the phases apart while far from the solution
            sl *= 0.5 / big;
            sv *= 0.5 / big;
        }
        rl *= std::exp(sl);
        rv *= std::exp(sv);
        if (big < 1e-13) {
            rho_liquid = rl;
            rho_vapour = rv;
            P = pressure(x, set, red, T, rv).P;
            return std::fabs(rl / rv - 1) < 1e-6 ? kTrivial : kOk;
        }
    }
    return kNotConverged;
}

namespace {

// Wilson's K-value estimate of component i at (T, P).
double wilson(int i, double T, double P) {
    const Fluid& f = kFluids[i];
    return f.P_crit / P * std::exp(5.373 * (1 + f.acentric) * (1 - f.T_red / T));
}

// Solves for ln K_i (the active components) and ln X (X = P at given T, or
// T at given P):
//   g_i = ln K_i + ln phi_i^V(y) - ln phi_i^L(x) = 0,   sum of the incipient phase = 1,
// with y = K z normalised (bubble) or x = z/K normalised (dew), by Newton's
// method with the analytic Jacobian (n d ln phi/dn_j and the slopes in T or P).
int saturation(const double* z_in, double given, bool at_T, int q, SaturationPoint& out,
               PairSet pairs) {
    double z[kN];
    if (!normalise(z_in, z) || !std::isfinite(given) || !(given > 0) || (q != 0 && q != 1))
        return kInvalid;
    if (at_T ? (given < kTemperatureLow || given > kTemperatureHigh) : given > kPressureHigh)
        return kOutsideRange;
    const PairSetTable& set = pair_table(pairs);
    const bool bubble = q == 0;
    bool active[kN];
    int idx[kN], m = 0;
    for (int i = 0; i < kN; ++i) {
        active[i] = z[i] > 0;
        if (active[i]) idx[m++] = i;
    }
    // Wilson's estimate of the unknown, then of K
    double T = given, P = given;
    const auto wilson_sum = [&](double T_, double P_) {
        double s = 0;
        for (int a = 0; a < m; ++a) {
            const int i = idx[a];
            const double K = wilson(i, T_, P_);
            s += bubble ? z[i] * K : z[i] / K;
        }
        return s;
    };
    if (at_T) {
        P = 1;
        const double s = wilson_sum(T, 1.0);   // K is proportional to 1/P
        P = bubble ? s : 1 / s;
        if (P > kPressureHigh) P = 0.5 * kPressureHigh;
    } else {
        double lo = 40, hi = 300;   // ln of the sum rises with T for a bubble point, falls for a dew point
        for (int it = 0; it < 80; ++it) {
            const double mid = 0.5 * (lo + hi);
            const double f = std::log(wilson_sum(mid, P));
            if ((f > 0) == bubble) hi = mid; else lo = mid;
        }
        T = 0.5 * (lo + hi);
        if (T < kTemperatureLow) T = kTemperatureLow;
    }
    double lnK[kN] = {};
    for (int a = 0; a < m; ++a) lnK[idx[a]] = std::log(wilson(idx[a], T, P));

    const Phase feed_phase = bubble ? Phase::liquid : Phase::vapour;
    const Phase new_phase = bubble ? Phase::vapour : Phase::liquid;
    double rho_feed = 0, rho_new = 0;
    double w[kN] = {};
    PhaseFugacity F, N;
    // a few substitution steps on K at the estimated T or P (and P by the
    // sum at given T) bring Newton's method within its reach
    for (int it = 0; it < 100; ++it) {
        const bool newton = it >= 8;
        double sum = 0;
        for (int i = 0; i < kN; ++i) {
            w[i] = active[i] ? (bubble ? z[i] * std::exp(lnK[i]) : z[i] / std::exp(lnK[i])) : 0;
            sum += w[i];
        }
        double wn[kN];
        for (int i = 0; i < kN; ++i) wn[i] = w[i] / sum;
        if (phase_fugacity(z, set, T, P, feed_phase, newton, rho_feed, F) != kOk) return kNotConverged;
        if (phase_fugacity(wn, set, T, P, new_phase, newton, rho_new, N) != kOk) return kNotConverged;
        rho_feed = F.phase == feed_phase ? F.rho : 0;
        rho_new = N.phase == new_phase ? N.rho : 0;
        const Fugacity& V = bubble ? N.f : F.f;
        const Fugacity& L = bubble ? F.f : N.f;
        double g[kN + 1], worst = 0, size = 0;
        for (int a = 0; a < m; ++a) {
            const int i = idx[a];
            // ln f^V - ln f^L at the incipient phase's normalised composition
            g[a] = V.ln_f[i] - L.ln_f[i] + (bubble ? std::log(sum) : -std::log(sum));
            worst = std::fmax(worst, std::fabs(g[a]));
            size = std::fmax(size, std::fabs(lnK[i]));
        }
        g[m] = sum - 1;
        if (size < 1e-4) return kTrivial;
        if (worst <= 1e-12 && std::fabs(g[m]) <= 1e-14) {
            out.T = T;
            out.P = P;
            for (int i = 0; i < kN; ++i) out.incipient[i] = wn[i];
            out.rho_liquid = bubble ? F.rho : N.rho;
            out.rho_vapour = bubble ? N.rho : F.rho;
            return kOk;
        }
        if (!newton) {
            for (int a = 0; a < m; ++a) lnK[idx[a]] = L.ln_phi[idx[a]] - V.ln_phi[idx[a]];
            if (at_T) P = bubble ? P * sum : P / sum;
            continue;
        }
        double A[kN + 1][kN + 1] = {};
        const Fugacity& I = N.f;   // the incipient phase carries the K dependence
        for (int a = 0; a < m; ++a) {
            const int i = idx[a];
            for (int b = 0; b < m; ++b) {
                const int j = idx[b];
                A[a][b] = (a == b ? 1.0 : 0.0) + wn[j] * I.dn[i][j];
            }
            A[a][m] = at_T ? V.P_dP[i] - L.P_dP[i] : V.T_dT[i] - L.T_dT[i];
            A[m][a] = bubble ? w[i] : -w[i];
        }
        A[m][m] = 0;
        // Gaussian elimination with partial pivoting on the (m + 1) system
        const int n = m + 1;
        double s[kN + 1];
        for (int r = 0; r < n; ++r) g[r] = -g[r];
        for (int c = 0; c < n; ++c) {
            int p = c;
            for (int r = c + 1; r < n; ++r)
                if (std::fabs(A[r][c]) > std::fabs(A[p][c])) p = r;
            if (!(std::fabs(A[p][c]) > 0)) return kNotConverged;
            if (p != c) {
                for (int k = 0; k < n; ++k) std::swap(A[c][k], A[p][k]);
                std::swap(g[c], g[p]);
            }
            for (int r = c + 1; r < n; ++r) {
                const double f = A[r][c] / A[c][c];
                for (int k = c; k < n; ++k) A[r][k] -= f * A[c][k];
                g[r] -= f * g[c];
            }
        }
        for (int r = n - 1; r >= 0; --r) {
            double v = g[r];
            for (int k = r + 1; k < n; ++k) v -= A[r][k] * s[k];
            s[r] = v / A[r][r];
        }
        // limit the step in ln X to 10 % and in ln K to 1
        double scale = 1;
        if (std::fabs(s[m]) > 0.1) scale = 0.1 / std::fabs(s[m]);
        for (int a = 0; a < m; ++a)
            if (std::fabs(s[a]) * scale > 1) scale = 1 / std::fabs(s[a]);
        for (int a = 0; a < m; ++a) lnK[idx[a]] += scale * s[a];
        if (at_T) P *= std::exp(scale * s[m]); else T *= std::exp(scale * s[m]);
        if (!(P > 0) || P > kPressureHigh || T < 0.5 * kTemperatureLow || T > kTemperatureHigh)
            return kNotConverged;
    }
    return kNotConverged;
}

}  // namespace

int saturation_at_temperature(const double* z, double T, int q, SaturationPoint& out,
                              PairSet pairs) {
    return saturation(z, T, true, q, out, pairs);
}

int saturation_at_pressure(const double* z, double P, int q, SaturationPoint& out,
                           PairSet pairs) {
    return saturation(z, P, false, q, out, pairs);
}

}  // namespace reference
}  // namespace vorn
