// The coefficients of the reference model as plain constant tables: one
// pure-fluid equation of state per component and one parameter set per pair.
// The tables themselves (tables.cpp) are written by
// scripts/gen-reference-tables.py from data/models/*.json.
#pragma once

namespace vorn {
namespace reference {

constexpr int kMaxPowerTerms = 40;
constexpr int kMaxGaussianTerms = 4;
constexpr int kMaxIdealTerms = 6;
constexpr int kMaxAncillaryTerms = 8;

// n delta^d tau^t exp(-delta^l); l = 0: no exponential. When every t of the
// block is a multiple of 1/8, t8 = 8 t and eighths = 1 (the powers of tau
// are then products of tau^(1/8)); otherwise eighths = 0.
struct PowerTerms {
    int count;
    int eighths;
    double n[kMaxPowerTerms];
    double t[kMaxPowerTerms];
    int d[kMaxPowerTerms];
    int l[kMaxPowerTerms];
    int t8[kMaxPowerTerms];
};

// n delta^d tau^t exp(-eta (delta - epsilon)^2 - beta (tau - gamma)^2).
struct GaussianTerms {
    int count;
    double n[kMaxGaussianTerms];
    double t[kMaxGaussianTerms];
    int d[kMaxGaussianTerms];
    double eta[kMaxGaussianTerms], epsilon[kMaxGaussianTerms];
    double beta[kMaxGaussianTerms], gamma[kMaxGaussianTerms];
};

// The ideal-gas part:
//   ln delta + a1 + a2 tau + a_log ln tau + sum n tau^t
//   + sum n ln(1 - exp(-b tau)) + sum n ln(c + d exp(theta tau))
//   + offset_a1 + offset_a2 tau   (the reference-state shift; h and s only).
struct IdealTerms {
    double a1, a2, a_log;
    int power_count;
    double power_n[kMaxIdealTerms], power_t[kMaxIdealTerms];
    int planck_count;
    double planck_n[kMaxIdealTerms], planck_b[kMaxIdealTerms];
    int general_count;
    double general_n[kMaxIdealTerms], general_theta[kMaxIdealTerms];
    double general_c[kMaxIdealTerms], general_d[kMaxIdealTerms];
    double offset_a1, offset_a2;
};

// A starting-value curve in theta = 1 - T/T_r:
//   exp form:    value = reducing * exp(f sum n theta^t), f = T_r/T if tau_r else 1
//   linear form: value = reducing * (1 + sum n theta^t)
struct Ancillary {
    int exp_form;
    int tau_r;
    double T_r, reducing;
    int count;
    double n[kMaxAncillaryTerms], t[kMaxAncillaryTerms];
    double T_min, T_max;
};

struct Fluid {
    const char* name;
    double R;                  // gas constant of this equation, J/(mol K)
    double M;                  // kg/mol
    double T_red, rho_red;     // reducing state of tau, delta
    double T_crit, rho_crit;   // the critical values the mixture's ideal part uses
    double P_crit;             // Pa
    double acentric;
    double T_triple;
    PowerTerms power;
    GaussianTerms gaussian;
    IdealTerms ideal;
    Ancillary p_sat, rho_liquid, rho_vapour;
};

// One pair's reducing parameters in the general form
//   Y_r = sum x_i^2 Y_i + sum_{i<j} 2 x_i x_j beta gamma (x_i + x_j)/(beta^2 x_i + x_j) Y_ij,
//   Y_ij = sqrt(T_i T_j) for T, (v_i^(1/3) + v_j^(1/3))^3 / 8 for v = 1/rho,
// with beta belonging to the order (i, j) as stored (i < j here), and the
// departure function's weight F (its terms are the set's `departure`).
struct PairParameters {
    double beta_T, gamma_T, beta_v, gamma_v, F;
};

struct PairSetTable {
    PairParameters pair[3];   // (N2, Ar), (N2, O2), (Ar, O2): pair index of (i, j)
    PowerTerms departure;     // one generalized departure function for every pair
};

// The pair parameters of the 2000 model in the paper's linear form
//   T_r = sum x_i T_i + sum_{i<j} x_i x_j zeta_ij,   v_r = sum x_i v_i + sum_{i<j} x_i x_j xi_ij,
// as published (xi in m3/mol); the general form above holds their exact conversion.
struct LinearPair {
    double zeta_K, xi_m3_per_mol;
};

extern const Fluid kFluids[3];              // N2, Ar, O2
extern const PairSetTable kPairSets[2];     // in the order of PairSet
extern const LinearPair kLinearPairs[3];    // same pair order

// Index of pair (i, j), i != j, in the tables above.
constexpr int pair_index(int i, int j) {
    return (i + j) - 1;   // (0,1) -> 0, (0,2) -> 1, (1,2) -> 2
}

}  // namespace reference
}  // namespace vorn
