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
// (the tables are left unset until tau_powers writes them)
struct TauPowers {
    double tau = 0;
    double log_tau = 0;       // tau^t = exp(t ln tau) for the other exponents
    double low[16];
    double high[16];
    double inverse_low[16];
    double inverse_high[16];
};
void tau_powers(double tau, TauPowers& out);
// Only what one equation's terms read (the same values where formed): the
// powers up to tau^(t8_max/8) (and tau^(2 t_max) of its gaussian terms),
// the inverse powers only when it has negative exponents.
struct TauNeeds {
    bool log = true, inverse = true;
    int high = 16;   // high[0..high-1]
};
TauNeeds tau_needs(const Fluid& f);
// The entries needs leaves out are set to NaN: the equation's terms never
// read them, and any other reader's result shows it.
void tau_powers(double tau, const TauNeeds& needs, TauPowers& out);

// Which parts of Reduced an evaluation forms (the others stay 0): a, d1 and
// d2 (the pressure, its slope and alphar), a, d1 and t1 (the fugacity
// coefficients), or all.
enum class Order { pressure, first, all };

// Sum of a block of power terms n delta^d tau^t exp(-delta^l), added to acc;
// full = false: Order::pressure.
void add_power_terms(const PowerTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                     Reduced& acc, bool full = true);
void add_power_terms(const PowerTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                     Reduced& acc, Order order);
// Sum of a block of gaussian terms, added to acc. skip_negligible: a term
// whose exponential is below exp(-kNegligibleExponent) is left out: with the
// coefficients, delta and tau of these equations (|n| < 1e4, delta < 6,
// tau < 4) it and its derivatives are below 1e-27, far below the rounding of
// any sum it would join, so only the time of its exponential is saved.
constexpr double kNegligibleExponent = 100;
void add_gaussian_terms(const GaussianTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                        Reduced& acc, bool full = true, bool skip_negligible = false);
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
// The same with the powers of delta already formed.
void evaluate_density_polynomial(const DensityPolynomial& poly, const DeltaPowers& dp, double& a,
                                 double& d1, double& d2);

// Up to four density polynomials on one layout, summed with weights when
// evaluated: only the (l, d) cells some of them use (in order of l), and
// one list of gaussian entries (d, eta, epsilon) with each source's
// coefficient (g_same: the first entry of the same exponential).
struct DensityCells {
    static constexpr int kSources = 4;
    static constexpr int kCells = DensityPolynomial::kL * DensityPolynomial::kD;
    static constexpr int kGaussian = DensityPolynomial::kGaussian;
    int cells = 0;
    int l[kCells] = {}, d[kCells] = {};
    double c[kSources][kCells] = {};
    int gaussian_count = 0;
    int g_d[kGaussian] = {}, g_same[kGaussian] = {};
    double g_eta[kGaussian] = {}, g_epsilon[kGaussian] = {};
    double g[kSources][kGaussian] = {};
};
// The layout of polys[0..count-1] (count <= kSources; the others zero).
// False when their gaussian entries do not fit.
bool density_cells(const DensityPolynomial* polys, int count, DensityCells& out);
// a, delta a_delta and delta^2 a_delta_delta of sum w[s] polys[s] at dp.
void evaluate_density_cells(const DensityCells& cells, const double* w, const DeltaPowers& dp,
                            double& a, double& d1, double& d2);

// The residual part of fluid f at (tau, delta).
Reduced residual(const Fluid& f, const TauPowers& tp, const DeltaPowers& dp, bool full = true,
                 bool skip_negligible = false);
Reduced residual(const Fluid& f, const TauPowers& tp, const DeltaPowers& dp, Order order);
// The same with its blocks' powers of tau formed.
Reduced residual(const Fluid& f, const TauTerms& power, const TauTerms& gaussian,
                 const TauPowers& tp, const DeltaPowers& dp, Order order);

// Third derivatives of a in u = ln tau and v = ln delta:
// uuv = d3a/(du du dv), uvv = d3a/(du dv dv), vvv = d3a/dv3.
struct ReducedThird {
    double uuv = 0, uvv = 0, vvv = 0;
};
// The residual part with those third derivatives as well.
Reduced residual(const Fluid& f, const TauPowers& tp, const DeltaPowers& dp, ReducedThird& third,
                 bool skip_negligible = false);
// The ideal-gas part of fluid f at (tau, delta), every block (the offset too).
Reduced ideal(const Fluid& f, double tau, double delta);

}  // namespace reference
}  // namespace vorn
