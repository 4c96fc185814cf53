// The legacy equation of state's pieces the Newton solvers need (through
// bender::Model): density roots solved to full precision and each phase's
// ln phi with its temperature and pressure slopes at fixed composition.
#pragma once

#include "models/bender/eos.h"

namespace vorn {
namespace bender {

// The density root of one phase at T (K), P (kPa), composition x (eos set up
// at T), polished to full precision by Newton steps on the pressure equation.
// With guess > 0 the steps start from guess (a nearby root of the same phase,
// e.g. the previous trial's) and fall back on the library's search when they
// do not settle; otherwise the search (RHOLIQ or RHOVAP) runs first. False
// with status 56/57 when no root is found.
bool density(const EOSWRK& eos, double T, double P, const double* x, bool liquid, double guess,
             double& rho, MIXCOF& mix, int& status);

// ln phi of each component of a phase at its density rho (mix its mixture
// coefficients, der their temperature derivatives from EOSDER), and when the
// pointers are given d ln phi/dT at fixed P and composition and d ln phi/d ln P
// at fixed T and composition (der is read only for the temperature slopes).
void lnphi(const EOSWRK& eos, double T, double P, const double* x, double rho, const MIXCOF& mix,
           const MIXDER& der, double* ln_phi, double* dlnphi_dT, double* dlnphi_dlnP);

// ln phi of each component of a phase alone (its own density, from guess as
// density() takes it), for the difference quotients in the composition.
bool lnphi_only(const EOSWRK& eos, double T, double P, const double* x, bool liquid,
                double* ln_phi, int& status, double guess = 0.0);

// d ln phi_i / d x_j of a phase (i = 0..2 into d) by a forward difference of
// kCompositionDifference in x_j, the perturbed composition normalised: base is
// ln phi at x, rho the phase's density there (the guess of the perturbed
// root). False with status 56/57 when no root is found.
bool lnphi_composition_slope(const EOSWRK& eos, double T, double P, const double* x, bool liquid,
                             const double* base, double rho, int j, double* d, int& status);

// The same slopes analytic, every j at once: d[i][j] = d ln phi_i/d x_j of a
// phase at its density rho (mix: its coefficients at x normalised), the
// derivative along the perturbation the forward difference takes (x_j
// raised, the composition normalised), where a Newton solver asks for them
// (models::KRuleSlopes::analytic_composition).
void lnphi_composition_slopes(const EOSWRK& eos, double T, const double* x, double rho,
                              const MIXCOF& mix, double (*d)[3]);

// Step of the forward differences of ln phi in a composition.
constexpr double kCompositionDifference = 1e-7;

}  // namespace bender
}  // namespace vorn
