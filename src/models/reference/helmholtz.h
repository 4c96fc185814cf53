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
    double p[11] = {};        // delta^k, k = 0..10
    double e[5] = {};         // exp(-delta^l), l = 0..4 (e[0] = 1)
};
void delta_powers(double delta, DeltaPowers& out);

// The powers tau^(k/8) of one temperature (k = 0..15, then tau^(2m)):
// tau^(t8/8) = low[t8 % 16] * high[t8 / 16] for 0 <= t8 < 256.
struct TauPowers {
    double tau = 0;
    double low[16] = {};
    double high[16] = {};
    double inverse_low[16] = {};
    double inverse_high[16] = {};
};
void tau_powers(double tau, TauPowers& out);

// Sum of a block of power terms n delta^d tau^t exp(-delta^l), added to acc;
// full = false: d1 and d2 only (what the pressure and its slope need).
void add_power_terms(const PowerTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                     Reduced& acc, bool full = true);
// Sum of a block of gaussian terms, added to acc.
void add_gaussian_terms(const GaussianTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                        Reduced& acc, bool full = true);

// The residual part of fluid f at (tau, delta).
Reduced residual(const Fluid& f, const TauPowers& tp, const DeltaPowers& dp, bool full = true);
// The ideal-gas part of fluid f at (tau, delta), every block (the offset too).
Reduced ideal(const Fluid& f, double tau, double delta);

}  // namespace reference
}  // namespace vorn
