// The mixture model: reducing functions, the residual part with its
// composition derivatives, the ideal part, and what follows from them at
// (T, rho, x): properties and fugacity coefficients with their slopes.
#pragma once

#include "models/reference/helmholtz.h"
#include "models/reference/reference.h"

namespace vorn {
namespace reference {

constexpr int kN = kComponents;

// T_r(x), rho_r(x) and their derivatives in the mole fractions taken as
// independent variables (first and second).
struct Reducing {
    double T = 0, rho = 0;
    double T_x[kN] = {}, rho_x[kN] = {};
    double T_xx[kN][kN] = {}, rho_xx[kN][kN] = {};
};
void reducing(const double* x, const PairSetTable& set, Reducing& out);
// T_r(x) and rho_r(x) alone (the same values).
void reducing_state(const double* x, const PairSetTable& set, double& T, double& rho);

// The residual part at (tau, delta, x) and its derivatives in x (x taken as
// independent): ax = d alphar/dx_i, dx = delta d2 alphar/(d delta dx_i),
// tx = tau d2 alphar/(d tau dx_i), axx = d2 alphar/(dx_i dx_j).
struct Residual {
    Reduced r;
    double ax[kN] = {}, dx[kN] = {}, tx[kN] = {};
    double axx[kN][kN] = {};
};
// composition = false: only r; full = false: only r.a, r.d1 and r.d2 (what the
// density solver needs: Order::pressure).
void mixture_residual(const double* x, const PairSetTable& set, double tau, double delta,
                      bool composition, Residual& out, bool full = true);
// The same with the powers of tau already formed (tp.tau = tau): a density
// search at fixed T and x forms them once.
void mixture_residual(const double* x, const PairSetTable& set, const TauPowers& tp,
                      double delta, bool composition, Residual& out, bool full = true);
// The same with the powers of delta formed as well; pure != nullptr: also
// each component's own residual part at (tau, delta) (pure[i], as summed:
// left zero for a component absent from x when composition is false).
// skip_negligible: as for add_gaussian_terms.
void mixture_residual(const double* x, const PairSetTable& set, const TauPowers& tp,
                      const DeltaPowers& dp, bool composition, Residual& out, bool full = true,
                      Reduced* pure = nullptr, bool skip_negligible = false);
// The same from the components' residual parts at (tau, delta) already
// formed (pure[i] for every component in x, or every one with composition).
void mixture_residual(const double* x, const PairSetTable& set, const TauPowers& tp,
                      const DeltaPowers& dp, const Reduced* pure, bool composition,
                      Residual& out, bool full = true);
// The same forming the parts order names (of r; of ax, dx, tx those it has).
void mixture_residual(const double* x, const PairSetTable& set, const TauPowers& tp,
                      double delta, bool composition, Residual& out, Order order);

// The molar gas constant and mass of a composition.
double gas_constant(const double* x);
double molar_mass(const double* x);

// P and (dP/drho)_T at (T, rho, x) with the reducing state already known;
// with_alphar: alphar as well.
struct Pressure {
    double P = 0, dP_drho = 0;
    double Z = 0;
    double alphar = 0;
};
Pressure pressure(const double* x, const PairSetTable& set, const Reducing& red, double T,
                  double rho, bool with_alphar = false);
// The same with the powers of tau = red.T/T and of delta = rho/red.rho formed.
Pressure pressure(const double* x, const PairSetTable& set, const TauPowers& tp,
                  const DeltaPowers& dp, double T, double rho, bool with_alphar = false);
// The residual part's density dependence at (T, x) with the reducing state
// of x known, and P, (dP/drho)_T and alphar from it at rho: what a density
// search evaluates at many densities of one T and x.
// The search keeps each fluid's and the departure function's powers of tau
// the polynomial was formed from: the properties and fugacity coefficients
// at its roots are formed from them too.
struct DensitySearch {
    TauPowers tp;
    DensityPolynomial poly;
    double RT = 0, rho_r = 0;
    TauTerms terms[kN + 1];      // the fluids' power terms', then the departure function's
    TauTerms gaussian[kN];
    bool every_fluid = false;    // the absent fluids' factors formed too
};
// every_fluid: the powers of tau of every fluid's terms (what the
// composition derivatives from the search need), else of those present.
void density_search(const double* x, const PairSetTable& set, const Reducing& red, double T,
                    DensitySearch& out, bool every_fluid = false);
Pressure pressure(const DensitySearch& search, double rho);
// mixture_residual at delta with a search's powers of tau (with
// composition, where the search formed every fluid's; else formed again).
void mixture_residual(const double* x, const PairSetTable& set, const DensitySearch& search,
                      double delta, bool composition, Residual& out, Order order);

// ln phi_i at (T, rho, x) and, with slopes, n (d ln phi_i/dn_j) at T, P and
// T (d ln phi_i/dT) at P, n and P (d ln phi_i/dP) at T, n.
struct Fugacity {
    double ln_phi[kN] = {};
    // ln f_i = ln(x_i rho R T) + n d(n alphar)/dn_i: the same as
    // ln(x_i P phi_i), formed without P, whose rounding in a liquid at a small
    // fraction of its internal pressure would otherwise set its precision
    // (0 for a component absent from x); formed with the slopes only
    double ln_f[kN] = {};
    double dn[kN][kN] = {};
    double T_dT[kN] = {};
    double P_dP[kN] = {};
    double Z = 0, P = 0;
};
void fugacity(const double* x, const PairSetTable& set, double T, double rho, bool slopes,
              Fugacity& out);
// The same with the reducing state of x and the powers of tau = red.T/T
// already known.
void fugacity(const double* x, const PairSetTable& set, const Reducing& red, const TauPowers& tp,
              double T, double rho, bool slopes, Fugacity& out);
// The same at a root of a density search of x at T, with the search's
// powers of tau where it formed every fluid's.
void fugacity(const double* x, const PairSetTable& set, const Reducing& red,
              const DensitySearch& search, double T, double rho, bool slopes, Fugacity& out);

// Every property of one phase at (T, rho, x); x normalised, T, rho > 0.
void evaluate_phase(const double* x, const PairSetTable& set, double T, double rho,
                    PhaseState& out);
// The same at a root of a density search of x at T (its reducing state
// red), with the search's powers of tau where it formed every fluid's.
void evaluate_phase(const double* x, const PairSetTable& set, const Reducing& red,
                    const DensitySearch& search, double T, double rho, PhaseState& out);

// The table of a pair set.
const PairSetTable& pair_table(PairSet pairs);

}  // namespace reference
}  // namespace vorn
