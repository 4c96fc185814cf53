// The reduced Helmholtz energy of one pure-fluid equation and its
// derivatives, in the reduced forms the properties use.
#pragma once

#include "models/reference/fluid.h"

namespace vorn {
namespace reference {

// a and its derivatives, each multiplied by the matching powers of delta
// and tau: d1 = delta a_delta, t1 = tau a_tau, d2 = delta^2 a_delta_delta,
// t2 = tau^2 a_tau_tau, dt = delta tau a_delta_tau.
struct Reduced {
    double a = 0, d1 = 0, t1 = 0, d2 = 0, t2 = 0, dt = 0;
};

// The powers of delta and the shared exponentials exp(-delta^l) of one
// density, computed once and used by every block evaluated at that delta.
struct DeltaPowers {
    double delta = 0;
    double p[12] = {};        // delta^k, k = 0..11
    double e[5] = {};         // exp(-delta^l), l = 0..4 (e[0] = 1)
};
void delta_powers(double delta, DeltaPowers& out);

// The powers tau^(k/8) of one temperature (k = 0..15, then tau^(2m)):
// tau^(t8/8) = low[t8 % 16] * high[t8 / 16] for 0 <= t8 < 256.
// (tau_powers writes every field: the tables are left unset until then)
struct TauPowers {
    double tau = 0;
    double log_tau = 0;       // tau^t = exp(t ln tau) for the other exponents
    double low[16];
    double high[16];
    double inverse_low[16];
    double inverse_high[16];
};
void tau_powers(double tau, TauPowers& out);

// Which parts of Reduced an evaluation forms (the others stay 0): d1 and d2
// (the pressure and its slope), a, d1 and t1 (the fugacity coefficients),
// or all.
enum class Order { pressure, first, all };

// Sum of a block of power terms n delta^d tau^t exp(-delta^l), added to acc;
// full = false: d1 and d2 only (what the pressure and its slope need).
void add_power_terms(const PowerTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                     Reduced& acc, bool full = true);
void add_power_terms(const PowerTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                     Reduced& acc, Order order);
// Sum of a block of gaussian terms, added to acc.
void add_gaussian_terms(const GaussianTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                        Reduced& acc, bool full = true);
void add_gaussian_terms(const GaussianTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                        Reduced& acc, Order order);

// The density dependence of a weighted sum of residual parts at one tau,
// for the density searches (many densities at one T and x): the power terms
// collapse to one coefficient per (l, d), sum w n tau^t, and the gaussian
// terms to one per (d, eta, epsilon), sum w n tau^t exp(-beta (tau - gamma)^2),
// so that a density costs a few dozen products and one exponential per
// distinct l and per distinct (eta, epsilon).
// A default-constructed one is empty (clear_density_polynomial makes it so
// again); the entries past the counts are unset.
struct DensityPolynomial {
    static constexpr int kL = 5, kD = 12, kGaussian = 16;
    double c[kL][kD] = {};
    unsigned used[kL] = {};   // bit d: some term has this (l, d)
    int max_d = 0;
    int gaussian_count = 0;
    double g[kGaussian], g_eta[kGaussian], g_epsilon[kGaussian];
    int g_d[kGaussian];
    int g_first[kGaussian];   // the first entry with this entry's (eta, epsilon)
};
void clear_density_polynomial(DensityPolynomial& poly);

// The powers tau^t of a block's terms at one tau, term by term: formed once
// for the density search and the properties and fugacities at its roots
// (one T and x), each term's product formed as where they are not kept.
struct TauTerms {
    int count;
    double power[kMaxPowerTerms];
};
void tau_terms(const PowerTerms& terms, const TauPowers& tp, TauTerms& out);
void tau_terms(const GaussianTerms& terms, const TauPowers& tp, TauTerms& out);
// The blocks' sums with their terms' powers of tau formed, added to acc.
void add_power_terms(const PowerTerms& terms, const TauTerms& tt, const DeltaPowers& dp,
                     Reduced& acc, Order order);
void add_gaussian_terms(const GaussianTerms& terms, const TauTerms& tt, const TauPowers& tp,
                        const DeltaPowers& dp, Reduced& acc, Order order);

// weight times a block's terms added to the polynomial.
void add_density_polynomial(const PowerTerms& terms, const TauTerms& tt, double weight,
                            DensityPolynomial& out);
void add_density_polynomial(const GaussianTerms& terms, const TauTerms& tt, const TauPowers& tp,
                            double weight, DensityPolynomial& out);
// a, delta a_delta and delta^2 a_delta_delta of the sum at delta.
void evaluate_density_polynomial(const DensityPolynomial& poly, double delta, double& a,
                                 double& d1, double& d2);

// The residual part of fluid f at (tau, delta).
Reduced residual(const Fluid& f, const TauPowers& tp, const DeltaPowers& dp, bool full = true);
Reduced residual(const Fluid& f, const TauPowers& tp, const DeltaPowers& dp, Order order);
// The same with its blocks' powers of tau formed.
Reduced residual(const Fluid& f, const TauTerms& power, const TauTerms& gaussian,
                 const TauPowers& tp, const DeltaPowers& dp, Order order);
// The ideal-gas part of fluid f at (tau, delta), every block (the offset too).
Reduced ideal(const Fluid& f, double tau, double delta);

}  // namespace reference
}  // namespace vorn
