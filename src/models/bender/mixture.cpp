// Mixture coefficients of one phase and their temperature derivatives.
#include <cmath>

#include "models/bender/eos.h"

namespace vorn {

// b0 and D to H are averages weighted by mole fraction. b1, gamma and BT are squares of averaged
// square roots, and C is the cube of an averaged cube root. x is used as given, without
// normalising.
void EOSMIX(const EOSWRK& w, const double* x, int n, MIXCOF& mix) {
    double b0 = 0.0, b1 = 0.0, gamma = 0.0, BT = 0.0, C = 0.0;
    double D = 0.0, E = 0.0, F = 0.0, G = 0.0, H = 0.0;
    for (int i = 0; i < n; ++i) {
        const double xi = x[i];
        b0 += xi * w.a[i][0];
        b1 += xi * w.sqrtA2[i];
        gamma += xi * w.sqrtA20[i];
        BT += xi * w.sqrtBT[i];
        C += xi * w.cbrtC[i];
        D += xi * w.D[i];
        E += xi * w.E[i];
        F += xi * w.F[i];
        G += xi * w.G[i];
        H += xi * w.H[i];
        // j starts above i so that each unlike pair counts once. KX is read with the larger index
        // first, the same triangle that EOSDER reads from KD and KDD.
        for (int j = i + 1; j < n; ++j) G += xi * x[j] * w.KX[j][i];
    }
    mix.b0 = b0;
    mix.b1 = b1 * b1;
    mix.gamma = gamma * gamma;
    mix.BT = BT * BT;
    mix.C = C * C * C;
    mix.D = D;
    mix.E = E;
    mix.F = F;
    mix.G = G;
    mix.H = H;
}

void EOSDER(const EOSWRK& w, double T, double rho, const double* x, int n, const MIXCOF& mix,
            MIXDER& der, int flag) {
    ++w.counts.derivative_sets;
    if (flag == 1) EOSSET_SECOND(w);
    double e1 = 0.0, e2 = 0.0, e3 = 0.0, e4 = 0.0, e5 = 0.0, e6 = 0.0, e7 = 0.0;
    double acc8 = 0.0, acc9 = 0.0, acc10 = 0.0, acc11 = 0.0;
    for (int i = 0; i < n; ++i) {
        const double xi = x[i];
        e1 += xi * w.dBTterm[i];
        e2 += xi * w.dCterm[i];
        e3 += xi * w.a[i][9];
        e4 += xi * w.a[i][11];
        e5 += xi * w.a[i][12];
        double g1 = w.dG[i];
        for (int j = 0; j < i; ++j) g1 += x[j] * w.KD[i][j];
        e6 += xi * g1;
        e7 += xi * w.dH[i];
        if (flag == 1) {
            acc8 += xi * w.d2BTterm[i];
            acc9 += xi * w.d2Cterm[i];
            double g2 = w.d2G[i];
            for (int j = 0; j < i; ++j) g2 += x[j] * w.KDD[i][j];
            acc10 += xi * g2;
            acc11 += xi * w.d2H[i];
        }
    }
    // With BT = s^2 the slope is 2 s ds/dT, and with C = c^3 it is 3 c^2 dc/dT, so the component
    // sums still lack the factors s and c^2.
    const double sqrtBT = eos_checked_sqrt(mix.BT);
    const double cbrtC = eos_checked_cbrt(mix.C);
    const double C23 = cbrtC * cbrtC;  // C^(2/3) of the mixture
    e1 *= sqrtBT;
    e2 *= C23;
    // Slope of 1/T, shared by the D, E and F terms.
    const double minv = -1.0 / (T * T);
    e3 *= minv;
    e4 *= minv;
    e5 *= minv;

    der.dBT = e1;
    der.dC = e2;
    der.dD = e3;
    der.dE = e4;
    der.dF = e5;
    der.dG = e6;
    der.dH = e7;

    // I1 and I2 are the integrals of 2 r exp(-gamma r^2) and 2 r^3 exp(-gamma r^2) from 0 to rho.
    // Both divide by gamma, which must not be zero.
    const double ex = std::exp(-mix.gamma * rho * rho);
    der.I1 = (1.0 - ex) / mix.gamma;
    der.I2 = (der.I1 - rho * rho * ex) / mix.gamma;

    if (flag == 1) {
        // Second derivative of T BT, that is 2 BT' + T BT''. The e1^2 / (2 BT) part is the 2
        // (ds/dT)^2 left by differentiating the square twice.
        der.d2TBT = 2.0 * e1 + T * (acc8 * sqrtBT + 0.5 * e1 * e1 / mix.BT);
        der.d2TC = 2.0 * e2 + T * (acc9 * C23 + (2.0 / 3.0) * e2 * e2 / mix.C);
        der.d2TG = 2.0 * e6 + T * acc10;
        der.d2TH = 2.0 * e7 + T * acc11;
    } else {
        // Flags other than 1 leave zeros here, so heat capacities need a flag 1 call.
        der.d2TBT = der.d2TC = der.d2TG = der.d2TH = 0.0;
    }
}

}  // namespace vorn
