// Residual chemical potential of one component of a phase:
// d(n A_r)/d(n_k) at constant T and V, divided by RT (= ln phi_k + ln Z).
//
// The density must be positive: at rho = 0 the exponential groups divide by
// y = gamma rho^2 = 0 and the result is NaN (the finite limit is not taken).
#include <cmath>

#include "models/bender/eos.h"

namespace vorn {

namespace {

// The parts of the sum that do not depend on the component: the exponential,
// the two density integrals' groups, the powers of rho.
struct PhaseTerms {
    double G, H, gamma, r2, r3, r4, r5, y, e, T3, T4, CC;
};

PhaseTerms phase_terms(double rho, const MIXCOF& mix) {
    PhaseTerms p;
    p.G = mix.G, p.H = mix.H, p.gamma = mix.gamma;
    p.r2 = rho * rho;
    p.y = p.gamma * p.r2;
    p.e = std::exp(-p.y);
    p.T3 = p.G * (1.0 - (1.0 + p.y) * p.e) / p.y;
    p.T4 = p.H * (2.0 - (p.y * p.y + 2.0 * p.y + 2.0) * p.e) / (p.y * p.gamma);
    p.r3 = p.r2 * rho, p.r4 = p.r3 * rho, p.r5 = p.r4 * rho;
    p.CC = mix.C * mix.C;
    return p;
}

// Component k's share: its interaction sum, the combining roots and the sum
// whose value over R is mu_k (the slopes read the parts).
struct ComponentTerms {
    double S, W1, W2, sb, sBT, A, Cc, Dk, Ek, Fk, sg, sum;
};

ComponentTerms component_terms(const EOSWRK& w, double rho, double T, const double* x, int n,
                               const MIXCOF& mix, const PhaseTerms& p, int k) {
    ComponentTerms c;
    // interaction of k with every other position (one orientation is zero)
    c.S = 0.0;
    for (int j = 0; j < n; ++j)
        if (j != k) c.S += x[j] * (w.KX[j][k] + w.KX[k][j]);
    c.W1 = 2.0 * p.G + w.G[k] + (1.0 - x[k]) * c.S;
    c.W2 = 4.0 * p.H + w.H[k];
    const double Q1 = (c.W1 + c.W2 / p.gamma) / (2.0 * p.y);
    const double Q2 = c.W1 / p.y + (1.0 + 1.0 / p.y) * c.W2 / p.gamma;
    const double* a = w.a[k];
    c.sb = eos_checked_sqrt(mix.b1 * a[1]);
    c.sBT = eos_checked_sqrt(mix.BT * w.BT[k]);
    c.A = mix.b0 + a[0] - 2.0 * c.sb / T - 2.0 * c.sBT;
    c.Cc = eos_checked_cbrt(p.CC * w.C[k]);
    c.Dk = mix.D + w.D[k] / 3.0, c.Ek = mix.E + w.E[k] / 4.0, c.Fk = mix.F + w.F[k] / 5.0;
    c.sg = eos_checked_sqrt(a[19] / p.gamma);
    c.sum = rho * c.A + 1.5 * p.r2 * c.Cc + p.r3 * c.Dk + p.r4 * c.Ek + p.r5 * c.Fk +
            p.r2 * (Q1 - Q2 * p.e / 2.0 - c.sg * (p.T3 + p.T4));
    return c;
}

}  // namespace

double FUGLN(const EOSWRK& w, double rho, double R, double T, const double* x, int n,
             const MIXCOF& mix, int k) {
    ++w.counts.fugacity_single;
    return component_terms(w, rho, T, x, n, mix, phase_terms(rho, mix), k).sum / R;
}

// FUGLN for every component, the terms that do not depend on k evaluated
// once: every mu[k] is bit-for-bit FUGLN(..., k).
void FUGLN_ALL(const EOSWRK& w, double rho, double R, double T, const double* x, int n,
               const MIXCOF& mix, double* mu) {
    ++w.counts.fugacity_phases;
    const PhaseTerms p = phase_terms(rho, mix);
    for (int k = 0; k < n; ++k) mu[k] = component_terms(w, rho, T, x, n, mix, p, k).sum / R;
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
    // mu[k] as FUGLN_ALL forms it, its parts shared with the slopes
    ++w.counts.fugacity_phases;
    const PhaseTerms p = phase_terms(rho, mix);
    const double G = p.G, H = p.H, gamma = p.gamma, r2 = p.r2, r3 = p.r3, r4 = p.r4, r5 = p.r5,
                 y = p.y, e = p.e;
    const double T2 = T * T;
    for (int k = 0; k < n; ++k) {
        const ComponentTerms c = component_terms(w, rho, T, x, n, mix, p, k);
        double dS = 0.0;
        for (int j = 0; j < n; ++j)
            if (j != k) dS += x[j] * (w.KD[j][k] + w.KD[k][j]);
        const double W1 = c.W1, W2 = c.W2, sb = c.sb, sBT = c.sBT, A = c.A, Cc = c.Cc, Dk = c.Dk,
                     Ek = c.Ek, Fk = c.Fk, sg = c.sg;
        const double dW1 = 2.0 * der.dG + w.dG[k] + (1.0 - x[k]) * dS;
        const double dW2 = 4.0 * der.dH + w.dH[k];
        const double* a = w.a[k];
        mu[k] = c.sum / R;
        const double u = W1 / gamma + W2 * (r2 / gamma + 1.0 / (gamma * gamma));
        const double d_rho = A + 3.0 * rho * Cc + 3.0 * r2 * Dk + 4.0 * r3 * Ek + 5.0 * r4 * Fk -
                             rho * e * (W2 / gamma - gamma * u) -
                             sg * (2.0 * G * rho * y * e + 2.0 * H * rho * y * y * e / gamma);
        dmu_drho[k] = d_rho / R;
        if (!dmu_dT) continue;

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

namespace vorn {

// ln phi of each component differentiated in each mole fraction at fixed T
// and P, the mole fractions taken as independent (FUGLN's sum and PRESS as
// functions of the three fractions). Through the mixing rules (with
// s_b = sum x_i sqrt(a2_i), s_g = sum x_i sqrt(a20_i), s_B = sum x_i sqrt(BT_i)
// and c = sum x_i cbrt(C_i), so that b1 = s_b^2, gamma = s_g^2, BT = s_B^2,
// C = c^3, dG/dx_j = G_j + S_j), the explicit fractions in W1, and the
// density that keeps P: d rho/dx_j = -(dP/dx_j at fixed rho) / (dP/d rho), so
//   d ln phi_k/dx_j = d mu_k/dx_j + (d mu_k/d rho + 1/rho) d rho/dx_j.
// The exponential groups as in fugacity_derivatives, multiplied out; their
// slopes in gamma include those of y = gamma rho^2 and e = exp(-y).
void fugacity_composition_slopes(const EOSWRK& w, double rho, double R, double T, const double* x,
                                 int n, const MIXCOF& mix, double (*g)[3]) {
    // Only Newton Jacobians take these slopes: the divisions are taken once,
    // as reciprocals.
    const double G = mix.G, H = mix.H, gamma = mix.gamma;
    const double r2 = rho * rho, r3 = r2 * rho, r4 = r3 * rho, r5 = r4 * rho;
    const double y = gamma * r2;
    const double e = std::exp(-y);
    const double ig = 1.0 / gamma, ig2 = ig * ig, ig3 = ig2 * ig;
    const double iT = 1.0 / T, iR = 1.0 / R;
    double sb = 0.0, sgm = 0.0, sB = 0.0, c = 0.0;
    for (int i = 0; i < n; ++i) {
        sb += x[i] * w.sqrtA2[i];
        sgm += x[i] * w.sqrtA20[i];
        sB += x[i] * w.sqrtBT[i];
        c += x[i] * w.cbrtC[i];
    }
    const double isgm = 1.0 / sgm;
    // the mixture coefficients' slopes in x_j and the pressure's at fixed rho
    double S[3], dG[3], dgam[3], drho[3];
    const double rT_slope = -rho * T / DPDRHO(rho, R, T, mix);
    const double Xr = (G + H * r2) * r2 * e * r2;  // the exponential term's slope in gamma, negated
    for (int j = 0; j < n; ++j) {
        S[j] = 0.0;
        for (int i = 0; i < n; ++i)
            if (i != j) S[j] += x[i] * (w.KX[i][j] + w.KX[j][i]);
        dG[j] = w.G[j] + S[j];
        dgam[j] = 2.0 * sgm * w.sqrtA20[j];
        const double dB = w.a[j][0] - 2.0 * sb * w.sqrtA2[j] * iT - 2.0 * sB * w.sqrtBT[j];
        drho[j] = rT_slope * (dB * rho + 3.0 * c * c * w.cbrtC[j] * r2 + w.D[j] * r3 +
                              w.E[j] * r4 + w.F[j] * r5 + (dG[j] + w.H[j] * r2) * r2 * e -
                              Xr * dgam[j]);
    }
    // the exponential groups' slopes that do not depend on the component
    const double one_e = 1.0 - (1.0 + y) * e;               // G's group, times gamma / G
    const double two_e = 2.0 - (y * y + 2.0 * y + 2.0) * e;  // H's group, times gamma^2 / H
    const double T34 = G * one_e * ig + H * two_e * ig2;
    const double dT34 = G * y * r2 * e * ig - G * one_e * ig2 + H * y * y * r2 * e * ig2 -
                        2.0 * H * two_e * ig3;
    const double X_W1 = 0.5 * (1.0 - e) * ig;
    const double X_W2 = 0.5 * ig2 - 0.5 * e * (r2 * ig + ig2);
    const double exp_rho = rho * e, exp_sg = 2.0 * rho * y * e * (G + H * y * ig);
    const double irho = 1.0 / rho;
    for (int k = 0; k < n; ++k) {
        const double W1 = 2.0 * G + w.G[k] + (1.0 - x[k]) * S[k];
        const double W2 = 4.0 * H + w.H[k];
        const double* a = w.a[k];
        // d mu_k/d rho (fugacity_derivatives' expression, its roots from the
        // mixing rules' sums)
        const double sg = w.sqrtA20[k] * isgm;
        const double Cc = c * c * w.cbrtC[k];
        const double A = mix.b0 + a[0] - 2.0 * sb * w.sqrtA2[k] * iT - 2.0 * sB * w.sqrtBT[k];
        const double Dk = mix.D + w.D[k] / 3.0, Ek = mix.E + w.E[k] / 4.0,
                     Fk = mix.F + w.F[k] / 5.0;
        const double u = W1 * ig + W2 * (r2 * ig + ig2);
        const double d_rho = A + 3.0 * rho * Cc + 3.0 * r2 * Dk + 4.0 * r3 * Ek + 5.0 * r4 * Fk -
                             exp_rho * (W2 * ig - gamma * u) - sg * exp_sg;
        const double m = d_rho * iR + irho;
        // the exponential groups' slopes in gamma, G and H
        const double dA1 = -0.5 * W1 * ig2 - W2 * ig3;
        const double du = -W1 * ig2 - W2 * r2 * ig2 - 2.0 * W2 * ig3;
        const double dA2 = 0.5 * (du - r2 * u) * e;
        const double X_g = dA1 - dA2 + 0.5 * sg * ig * T34 - sg * dT34;
        const double X_G = -sg * one_e * ig;
        const double X_H = -sg * two_e * ig2;
        const double pk = 2.0 * rho * w.sqrtA2[k] * iT, qk = 2.0 * rho * w.sqrtBT[k],
                     ck = 3.0 * r2 * c * w.cbrtC[k], sk = (1.0 - x[k]);
        for (int j = 0; j < n; ++j) {
            double dW1 = 2.0 * dG[j];
            if (j != k)
                dW1 += sk * (w.KX[j][k] + w.KX[k][j]);
            else
                dW1 -= S[k];
            const double d_x = rho * w.a[j][0] - pk * w.sqrtA2[j] - qk * w.sqrtBT[j] +
                               ck * w.cbrtC[j] + r3 * w.D[j] + r4 * w.E[j] + r5 * w.F[j] +
                               X_W1 * dW1 + (4.0 * X_W2 + X_H) * w.H[j] + X_G * dG[j] +
                               X_g * dgam[j];
            g[k][j] = d_x * iR + m * drho[j];
        }
    }
}

}  // namespace vorn
