// K-value model: reduced vapour pressure with composition corrections.
#pragma once

#include <cmath>

#include "models/bender/constants.h"

namespace vorn {

// P in Pa, T in K, x the liquid mole fractions (three positions, not
// normalised). Writes K, y = K*x (not normalised) and S = -1 + sum(y).
void KVALUE(double P, double T, const double* x, double* y, double* K, double& S);

// KVALUE in two steps, for repeated calls at one temperature and pressure:
// the parts that depend on T and P alone (the reduced vapour pressures over
// P, the pair polynomials in T), then the composition. KVALUE_X(t, ...) after
// KVALUE_T(P, T, t) gives bit-for-bit what KVALUE(P, T, ...) gives.
struct KvalueAtT {
    double k0[3];
    double pair[3][3];
};
void KVALUE_T(double P, double T, KvalueAtT& t);
// KVALUE_X: defined inline below.

// KVALUE with its analytic derivatives, for the Newton solvers: K of each
// component at P (Pa), T (K) and liquid x (not normalised), dK_dT[i] =
// dK_i/dT at fixed P and x, dK_dx[i][k] = dK_i/dx_k at fixed T and P. K is
// proportional to 1/P, so dK_i/dln P = -K_i. K is bit-for-bit KVALUE's.
void kvalue_derivatives(double P, double T, const double* x, double* K, double* dK_dT,
                        double (*dK_dx)[3]);

// The composition part of the model, defined here so that the successive
// substitutions that call it once a pass (DEW, the flash) have it inline.
// Quadratic terms: row i the component whose K is computed, column k the
// component whose x_k (1 - x_k) multiplies.
constexpr double kKvalueQuadF[kComponents][kComponents] = {
    {0.0, -0.1928, -0.2084},
    {-0.1328, 0.0, -0.1244},
    {-0.232, -0.082, 0.0}};

// Ternary terms, each multiplied by the product of the two other fractions.
constexpr double kKvalueTernE[kComponents] = {0.2245, 0.0218, 0.0933};

inline void KVALUE_X(const KvalueAtT& t, const double* x, double* y, double* K, double& S) {
    // Product of the mole fractions of the two other components, by position.
    const double others[kComponents] = {x[1] * x[2], x[0] * x[2], x[0] * x[1]};
    for (int i = 0; i < kComponents; ++i) {
        const double k0 = t.k0[i];

        double g = 1.0;
        for (int k = 0; k < kComponents; ++k) {
            g += x[k] * t.pair[i][k];
        }

        double quad = 1.0;
        for (int k = 0; k < kComponents; ++k) {
            quad += kKvalueQuadF[i][k] * x[k] * (1.0 - x[k]);
        }
        const double G = quad * (1.0 + kKvalueTernE[i] * others[i]);

        K[i] = k0 * g * G;
        y[i] = K[i] * x[i];
    }
    S = -1.0 + y[0] + y[1] + y[2];
}

// The K-value source rule, one pressure P in kPa: the model's K-values (K_M)
// below kBlendLow, the equation of state's (K_E) above kBlendHigh, and between
// the two limits (both included) the linear blend
//   K = K_M + (P - kBlendLow) (K_E - K_M) / kBlendWidth.
// The routines that apply the rule evaluate K_E from kBlendLow up and the
// model up to kBlendHigh, except FLASH, which does not evaluate the model at
// exactly kBlendHigh: its blend there (a weight of exactly 1 on K_E) reads the
// model K-values as they are at load, zero, and never what an earlier call
// left (kNoModelKvalues), so that its result at exactly 2500 kPa is a fresh
// workspace's whatever was evaluated before.
enum class ModelAtBlendHigh { evaluated, not_evaluated };

// The model K-values FLASH blends with where it does not evaluate the model.
constexpr double kNoModelKvalues[3] = {0.0, 0.0, 0.0};

inline bool eos_kvalues_needed(double P) { return P >= kBlendLow; }

inline bool model_kvalues_needed(double P, ModelAtBlendHigh at_high) {
    return at_high == ModelAtBlendHigh::evaluated ? P <= kBlendHigh : P < kBlendHigh;
}

// Equation-of-state K-value of a component from the difference of its
// residual chemical potentials ln(phi_L Z_L) - ln(phi_V Z_V) (FUGLN) and the
// two molar densities.
inline double eos_kvalue(double mu_difference, double rhoL, double rhoV) {
    return std::exp(mu_difference) * rhoL / rhoV;
}

// K of each of n components by the rule from the model's KM and the equation
// of state's KE. (TSATRF and PBUB wrote the blend's product the other way
// round, (K_E - K_M)(P - kBlendLow): the same number, as a floating-point
// product does not depend on the order of its two factors.)
inline void blend_kvalues(double P, const double* KM, const double* KE, int n, double* K) {
    for (int i = 0; i < n; ++i) {
        if (P < kBlendLow)
            K[i] = KM[i];
        else if (P > kBlendHigh)
            K[i] = KE[i];
        else
            K[i] = KM[i] + (P - kBlendLow) * (KE[i] - KM[i]) / kBlendWidth;
    }
}

// The weight of the equation of state's K-values in the rule at P (kPa): 0
// below kBlendLow, 1 above kBlendHigh, (P - kBlendLow) / kBlendWidth between
// (for the Newton solvers' derivatives; blend_kvalues forms K itself).
inline double blend_weight(double P) {
    if (P < kBlendLow) return 0.0;
    return P > kBlendHigh ? 1.0 : (P - kBlendLow) / kBlendWidth;
}

}  // namespace vorn
