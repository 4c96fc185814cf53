// The equations of two phases in equilibrium, shared by the saturation,
// vapour-fraction, enthalpy/entropy and envelope routines: unknowns
// ln K_i (of the components present), ln T, ln P and the vapour fraction q;
// equations ln K_i + ln phi_i(vapour) - ln phi_i(liquid) = 0, the
// Rachford-Rice sum sum (y_i - x_i) = 0, and two of the unknowns fixed.
#pragma once

#include "models/reference/fluid.h"
#include "models/reference/mixture.h"
#include "models/reference/reference.h"

namespace vorn {
namespace reference {

// Indices of the unknowns in EquilibriumPoint::v: 0..2 ln K of N2, Ar, O2.
constexpr int kVarLnT = 3, kVarLnP = 4, kVarQ = 5;
constexpr int kMaxUnknowns = kN + 3;

struct EquilibriumPoint {
    double v[6] = {0, 0, 0, 0, 0, 0};
};

struct EquilibriumSystem {
    double z[kN] = {0, 0, 0};   // the feed, normalised
    int present = 0;             // components with z > 0, in comp[0..present-1]
    int comp[kN] = {0, 0, 0};
    int spec[2] = {kVarLnP, kVarQ};   // the two fixed unknowns and their values
    double value[2] = {0, 0};
    const PairSetTable* set = nullptr;
    // beyond a mixture's critical point along a line of fixed q the phase
    // of composition x (the feed, at q = 0) takes the vapour root and y the
    // liquid root
    bool swapped = false;
    // the identical-phase rule stops the Newton (off on the envelope, whose
    // points near the critical point are legitimately close)
    bool stop_when_identical = true;
    // scales the Newton's step bounds (ln K and ln P 1, ln T 0.05, q 0.25)
    double step_bound = 1;
};

// The residuals and Jacobian at one point (columns: ln K of comp[0..present-1],
// ln T, ln P, q), the phases' compositions and densities; rho_liquid and
// rho_vapour on entry are the starting densities (0: none).
struct EquilibriumEval {
    double F[kMaxUnknowns] = {};
    double J[kMaxUnknowns][kMaxUnknowns] = {};
    double step[kMaxUnknowns] = {};
    double x[kN] = {}, y[kN] = {};
    double T = 0, P = 0;
    double rho_liquid = 0, rho_vapour = 0;   // of x and of y
    double density_tolerance = 1e-8;          // last Newton step in ln rho of the roots
    // ln phi_i at T, P and T d ln phi_i/dT of the phases of x and y
    double ln_phi_x[kN] = {}, ln_phi_y[kN] = {};
    double T_dT_x[kN] = {}, T_dT_y[kN] = {};
};

// The starting estimate of ln p_sat of component c at T (its ancillary curve,
// or the corresponding-states line above its critical temperature) and its
// slope d ln p / d ln T.
void vapour_pressure_estimate(int c, double T, double& ln_p, double& slope);
double ancillary_value(const Ancillary& a, double T);

// The density root of a phase from a starting density (Newton, a few steps),
// or the full search when the start is 0 or the steps do not settle.
int density_near(const double* x, const PairSetTable& set, double T, double P, Phase phase,
                 double guess, double& rho, double tolerance = 1e-8);
// The same with the reducing state and the density polynomial at (T, x)
// already formed.
int density_near(const DensitySearch& search, const Reducing& red, double T, double P,
                 Phase phase, double guess, double& rho, double tolerance = 1e-8);

// Solve A s = b (n <= kMaxUnknowns) by elimination with partial pivoting;
// false when A is singular. A and b are overwritten.
bool solve_linear(int n, double (*A)[kMaxUnknowns], double* b, double* s);

// Ideal-solution starting values at fraction q: K_i = p_sat,i(T)/P from the
// ancillary curves, with sum z (K - 1)/(1 - q + q K) = 0 solved for ln T
// (solve_T, ln P of u given) or ln P (ln T of u given); fills u.
void ideal_start(const EquilibriumSystem& sys, double q, bool solve_T, EquilibriumPoint& u);
// Starting densities of the phases of u for its first evaluation.
void starting_densities(const EquilibriumSystem& sys, const EquilibriumPoint& u,
                        EquilibriumEval& e);

bool setup_system(const double* z, const PairSetTable& set, EquilibriumSystem& sys);
int equilibrium_residuals(const EquilibriumSystem& sys, const EquilibriumPoint& u,
                          EquilibriumEval& e);
// Two phases within 2e-2 in density with equal compositions (1e-3 in every
// mole fraction): near the critical region the equations also hold between
// two nearby roots of one branch, and such a point is no equilibrium.
bool identical_phases(const double* x, const double* y, double rho_liquid, double rho_vapour);
// Newton from u to max |F| <= 1e-12; kOk, kTrivial or kNotConverged.
int equilibrium_newton(const EquilibriumSystem& sys, EquilibriumPoint& u, EquilibriumEval& e,
                       int& iterations);

}  // namespace reference
}  // namespace vorn
