// Residual chemical potential of one component of a phase:
// d(n A_r)/d(n_k) at constant T and V, divided by RT (= ln phi_k + ln Z).
//
// The density must be positive: at rho = 0 the exponential groups divide by
// y = gamma rho^2 = 0 and the result is NaN (the finite limit is not taken).
#include <cmath>

#include "models/bender/eos.h"

namespace vorn {

double FUGLN(const EOSWRK& w, double rho, double R, double T, const double* x, int n,
             const MIXCOF& mix, int k) {
    ++w.counts.fugacity_single;
    // interaction of k with every other position (one orientation is zero)
    double S = 0.0;
    for (int j = 0; j < n; ++j)
        if (j != k) S += x[j] * (w.KX[j][k] + w.KX[k][j]);

    const double G = mix.G, H = mix.H, gamma = mix.gamma;
    const double W1 = 2.0 * G + w.G[k] + (1.0 - x[k]) * S;
    const double W2 = 4.0 * H + w.H[k];

    const double r2 = rho * rho;
    const double y = gamma * r2;
    const double e = std::exp(-y);

    const double Q1 = (W1 + W2 / gamma) / (2.0 * y);
    const double Q2 = W1 / y + (1.0 + 1.0 / y) * W2 / gamma;
    const double T3 = G * (1.0 - (1.0 + y) * e) / y;
    const double T4 = H * (2.0 - (y * y + 2.0 * y + 2.0) * e) / (y * gamma);

    const double* a = w.a[k];
    const double r3 = r2 * rho, r4 = r3 * rho, r5 = r4 * rho;
    const double sum =
        rho * (mix.b0 + a[0] - 2.0 * eos_checked_sqrt(mix.b1 * a[1]) / T -
               2.0 * eos_checked_sqrt(mix.BT * w.BT[k])) +
        1.5 * r2 * eos_checked_cbrt(mix.C * mix.C * w.C[k]) +
        r3 * (mix.D + w.D[k] / 3.0) + r4 * (mix.E + w.E[k] / 4.0) + r5 * (mix.F + w.F[k] / 5.0) +
        r2 * (Q1 - Q2 * e / 2.0 - eos_checked_sqrt(a[19] / gamma) * (T3 + T4));
    return sum / R;
}

// The same expressions as FUGLN, with the terms that do not depend on k (the
// exponential, the two density integrals, the powers of rho) evaluated once:
// every mu[k] is bit-for-bit FUGLN(..., k).
void FUGLN_ALL(const EOSWRK& w, double rho, double R, double T, const double* x, int n,
               const MIXCOF& mix, double* mu) {
    ++w.counts.fugacity_phases;
    const double G = mix.G, H = mix.H, gamma = mix.gamma;
    const double r2 = rho * rho;
    const double y = gamma * r2;
    const double e = std::exp(-y);
    const double T3 = G * (1.0 - (1.0 + y) * e) / y;
    const double T4 = H * (2.0 - (y * y + 2.0 * y + 2.0) * e) / (y * gamma);
    const double r3 = r2 * rho, r4 = r3 * rho, r5 = r4 * rho;
    const double CC = mix.C * mix.C;
    for (int k = 0; k < n; ++k) {
        double S = 0.0;
        for (int j = 0; j < n; ++j)
            if (j != k) S += x[j] * (w.KX[j][k] + w.KX[k][j]);
        const double W1 = 2.0 * G + w.G[k] + (1.0 - x[k]) * S;
        const double W2 = 4.0 * H + w.H[k];
        const double Q1 = (W1 + W2 / gamma) / (2.0 * y);
        const double Q2 = W1 / y + (1.0 + 1.0 / y) * W2 / gamma;
        const double* a = w.a[k];
        const double sum =
            rho * (mix.b0 + a[0] - 2.0 * eos_checked_sqrt(mix.b1 * a[1]) / T -
                   2.0 * eos_checked_sqrt(mix.BT * w.BT[k])) +
            1.5 * r2 * eos_checked_cbrt(CC * w.C[k]) +
            r3 * (mix.D + w.D[k] / 3.0) + r4 * (mix.E + w.E[k] / 4.0) + r5 * (mix.F + w.F[k] / 5.0) +
            r2 * (Q1 - Q2 * e / 2.0 - eos_checked_sqrt(a[19] / gamma) * (T3 + T4));
        mu[k] = sum / R;
    }
}

}  // namespace vorn

namespace vorn {

// FUGLN's sum differentiated term by term. With y = gamma rho^2 and
// e = exp(-y), the exponential groups of the sum are, multiplied out,
//   rho^2 Q1            = (W1 + W2/gamma) / (2 gamma)               (no rho)
//   rho^2 Q2 e / 2      = u e / 2,  u = W1/gamma + W2 (rho^2/gamma + 1/gamma^2)
//   rho^2 T3            = G (1 - (1 + y) e) / gamma
//   rho^2 T4            = H (2 - (y^2 + 2y + 2) e) / gamma^2
// whose rho-derivatives are 0, rho e (W2/gamma - gamma u), 2 G rho y e and
// 2 H rho y^2 e / gamma. gamma, b0, b1 and a1, a2, a20 do not depend on T.
void fugacity_derivatives(const EOSWRK& w, double rho, double R, double T, const double* x, int n,
                          const MIXCOF& mix, const MIXDER& der, double* mu, double* dmu_drho,
                          double* dmu_dT) {
    FUGLN_ALL(w, rho, R, T, x, n, mix, mu);
    const double G = mix.G, H = mix.H, gamma = mix.gamma;
    const double r2 = rho * rho, r3 = r2 * rho, r4 = r3 * rho, r5 = r4 * rho;
    const double y = gamma * r2;
    const double e = std::exp(-y);
    const double T2 = T * T;
    for (int k = 0; k < n; ++k) {
        double S = 0.0, dS = 0.0;
        for (int j = 0; j < n; ++j)
            if (j != k) {
                S += x[j] * (w.KX[j][k] + w.KX[k][j]);
                dS += x[j] * (w.KD[j][k] + w.KD[k][j]);
            }
        const double W1 = 2.0 * G + w.G[k] + (1.0 - x[k]) * S;
        const double W2 = 4.0 * H + w.H[k];
        const double dW1 = 2.0 * der.dG + w.dG[k] + (1.0 - x[k]) * dS;
        const double dW2 = 4.0 * der.dH + w.dH[k];
        const double* a = w.a[k];
        const double sb = eos_checked_sqrt(mix.b1 * a[1]);
        const double sBT = eos_checked_sqrt(mix.BT * w.BT[k]);
        const double Cc = eos_checked_cbrt(mix.C * mix.C * w.C[k]);
        const double A = mix.b0 + a[0] - 2.0 * sb / T - 2.0 * sBT;
        const double Dk = mix.D + w.D[k] / 3.0, Ek = mix.E + w.E[k] / 4.0,
                     Fk = mix.F + w.F[k] / 5.0;
        const double sg = eos_checked_sqrt(a[19] / gamma);
        const double u = W1 / gamma + W2 * (r2 / gamma + 1.0 / (gamma * gamma));
        const double d_rho = A + 3.0 * rho * Cc + 3.0 * r2 * Dk + 4.0 * r3 * Ek + 5.0 * r4 * Fk -
                             rho * e * (W2 / gamma - gamma * u) -
                             sg * (2.0 * G * rho * y * e + 2.0 * H * rho * y * y * e / gamma);
        dmu_drho[k] = d_rho / R;

        // temperature derivatives of the pure-component terms
        const double dDk = -a[9] / T2, dEk = -a[11] / T2, dFk = -a[12] / T2;
        const double dA = 2.0 * sb / T2 - (der.dBT * w.BT[k] + mix.BT * w.dBT[k]) / sBT;
        const double dCc = Cc / 3.0 * (2.0 * der.dC / mix.C + w.dC[k] / w.C[k]);
        const double du = dW1 / gamma + dW2 * (r2 / gamma + 1.0 / (gamma * gamma));
        const double d_T = rho * dA + 1.5 * r2 * dCc + r3 * (der.dD + dDk / 3.0) +
                           r4 * (der.dE + dEk / 4.0) + r5 * (der.dF + dFk / 5.0) +
                           (dW1 + dW2 / gamma) / (2.0 * gamma) - du * e / 2.0 -
                           sg * (der.dG * (1.0 - (1.0 + y) * e) / gamma +
                                 der.dH * (2.0 - (y * y + 2.0 * y + 2.0) * e) / (gamma * gamma));
        dmu_dT[k] = d_T / R;
    }
}

}  // namespace vorn
