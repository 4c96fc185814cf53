// Transport of a mixture by extended corresponding states, nitrogen the
// reference fluid (docs/reference_transport.md gives the method).
#pragma once

#include "models/reference/mixture.h"
#include "models/reference/transport.h"

namespace vorn {
namespace reference {

// The equivalent state of the reference fluid: the reduced state (tau0,
// delta0) of nitrogen's equation at which its reduced residual Helmholtz
// energy is A and delta alphar_delta is D (so its Z is 1 + D), by
// Chebyshev's method (Newton's step less the second-order term, from
// nitrogen's third derivatives) in (ln tau0, ln delta0) from (tau0, delta0),
// where nitrogen's residual part and third derivatives are start and
// start_third (the first step evaluates nothing). False when it does not
// converge (tau0, delta0 then keep the start). evaluations != nullptr: the
// number of evaluations of nitrogen's equation it made is added to it.
bool conformal_state(double A, double D, const Reduced& start, const ReducedThird& start_third,
                     double& tau0, double& delta0, int* evaluations = nullptr);

// The nitrogen state a mixture (or a pure fluid) of reduced state (tau,
// delta) and residual part r maps onto: the conformal state where the
// mixture is dense, the state of equal (tau, delta) where it is dilute, and a
// blend of the two in between. nitrogen, third: nitrogen's residual part and
// its third derivatives at (tau, delta).
void equivalent_state(const Reduced& r, const Reduced& nitrogen, const ReducedThird& third,
                      double tau, double delta, double& tau0, double& delta0);

// Below this reduced density of the mixture the equivalent state is the one
// of equal (tau, delta) (equivalent_state neither reads r nor solves).
constexpr double kConformalLow = 0.3;

// (dP/drho)_T of the mixture x at (T_ref, rho), dp holding delta = rho /
// rho_r(x), T_r = T_r(x): for the critical term's reference temperature of
// the tables' fluids (T_r / T_ref the fluids' common T_c / T_ref) from
// density polynomials formed once, otherwise as pressure() gives it.
double slope_at_reference(const double* x, const PairSetTable& set, double T_r,
                          const DeltaPowers& dp, double T_ref, double rho);

// What the mixture method takes from T alone: each fluid's dilute-gas
// viscosity and conductivity (phases at one T share them).
struct DiluteGas {
    double T = 0;
    double viscosity[kN] = {}, conductivity[kN] = {};
    double root[kN] = {};   // sqrt(viscosity), for Wilke's rule
};
void dilute_gas(double T, DiluteGas& out);

// Viscosity and conductivity of a phase of composition x (normalised) from
// the state the mixture model computed at (T, rho, x): kOk or kInvalid.
// dilute: dilute_gas(state.T) formed before (nullptr: formed here).
int mixture_transport(const double* x, const PhaseState& state, const PairSetTable& set,
                      TransportParts& out, const DiluteGas* dilute = nullptr);

}  // namespace reference
}  // namespace vorn
