// Residual chemical potential of one component of a phase:
// d(n A_r)/d(n_k) at constant T and V, divided by RT (= ln phi_k + ln Z).
//
// The density must be positive: at rho = 0 the exponential groups divide by
// y = gamma rho^2 = 0 and the result is NaN (the finite limit is not taken).
#include <cmath>

#include "eos/eos.h"

namespace vorn {

double FUGLN(const EOSWRK& w, double rho, double R, double T, const double* x, int n,
             const MIXCOF& mix, int k) {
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
