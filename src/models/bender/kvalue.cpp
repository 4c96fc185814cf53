// K-value model: each component's reduced vapour pressure over the system
// pressure, times a correction for the liquid composition and the
// temperature (pairwise terms quadratic in T, a quadratic term in the mole
// fractions and a ternary term).
#include "models/bender/kvalue.h"

#include <cmath>

#include "models/bender/constants.h"

namespace vorn {

namespace {

// Reduced vapour-pressure correlation ln(Psat/Pc) = A/Tr + B + C ln Tr + D Tr^3,
// combined with the model's own critical constants kKvalueTc, kKvaluePc.
constexpr double kA[kComponents] = {-7.15286659, -6.7866474, -6.99253226};
constexpr double kB[kComponents] = {6.58793955, 6.18664681, 6.40689388};
constexpr double kC[kComponents] = {-2.94036766, -2.82964125, -2.88355634};
constexpr double kD[kComponents] = {0.56492703, 0.60000058, 0.58563838};

// Pairwise corrections: row i is the component whose K is computed, column k
// the component whose liquid mole fraction multiplies a_ik T^2 + b_ik T + c_ik.
constexpr double kPairA[kComponents][kComponents] = {
    {0.0, -6.994287e-06, -4.71346e-05},
    {0.00019751775, 0.0, 1.1349634e-05},
    {0.00015025465, 6.92195e-05, 0.0}};
constexpr double kPairB[kComponents][kComponents] = {
    {0.0, -0.00534461935, 0.00283213172},
    {-0.03261197, 0.0, -0.00553394978},
    {-0.02102257, -0.0166818367, 0.0}};
constexpr double kPairC[kComponents][kComponents] = {
    {0.0, 0.629771101, 0.229811706},
    {1.537546341, 0.0, 0.5764485446},
    {0.948023114, 1.1255677262, 0.0}};

}  // namespace

void KVALUE_T(double P, double T, KvalueAtT& t) {
    for (int i = 0; i < kComponents; ++i) {
        const double tr = T / kKvalueTc[i];
        const double psat =
            kKvaluePc[i] * std::exp(kA[i] / tr + kB[i] + kC[i] * std::log(tr) + kD[i] * tr * tr * tr);
        t.k0[i] = psat / P;
        for (int k = 0; k < kComponents; ++k)
            t.pair[i][k] = kPairA[i][k] * T * T + kPairB[i][k] * T + kPairC[i][k];
    }
}

void kvalue_derivatives(double P, double T, const double* x, double* K, double* dK_dT,
                        double (*dK_dx)[3]) {
    KvalueAtT t;
    KVALUE_T(P, T, t);
    double y[3], S;
    KVALUE_X(t, x, y, K, S);
    const double others[kComponents] = {x[1] * x[2], x[0] * x[2], x[0] * x[1]};
    for (int i = 0; i < kComponents; ++i) {
        const double tr = T / kKvalueTc[i];
        // d ln(Psat_i)/dT of the reduced vapour-pressure correlation
        const double dlnps = (-kA[i] / (tr * tr) + kC[i] / tr + 3.0 * kD[i] * tr * tr) / kKvalueTc[i];
        double g = 1.0, dg_dT = 0.0, quad = 1.0;
        for (int k = 0; k < kComponents; ++k) {
            g += x[k] * t.pair[i][k];
            dg_dT += x[k] * (2.0 * kPairA[i][k] * T + kPairB[i][k]);
            quad += kKvalueQuadF[i][k] * x[k] * (1.0 - x[k]);
        }
        const double tern = 1.0 + kKvalueTernE[i] * others[i];
        const double G = quad * tern;
        dK_dT[i] = K[i] * dlnps + t.k0[i] * dg_dT * G;
        for (int k = 0; k < kComponents; ++k) {
            // d(others_i)/dx_k: the other two fractions' product loses x_k
            double dothers = 0.0;
            if (k != i) dothers = x[3 - i - k];
            const double dG = kKvalueQuadF[i][k] * (1.0 - 2.0 * x[k]) * tern + quad * kKvalueTernE[i] * dothers;
            dK_dx[i][k] = t.k0[i] * (t.pair[i][k] * G + g * dG);
        }
    }
}

void KVALUE(double P, double T, const double* x, double* y, double* K, double& S) {
    KvalueAtT t;
    KVALUE_T(P, T, t);
    KVALUE_X(t, x, y, K, S);
}

}  // namespace vorn
