// Viscosity, thermal conductivity and surface tension of the reference model.
//
// Pure nitrogen, argon, oxygen and air (as a pseudo-pure fluid at its standard
// composition): the viscosity and conductivity correlations of each fluid
// (dilute gas from the collision integral, a residual part in reduced
// temperature and density, and for the conductivity the simplified
// Olchowy-Sengers critical enhancement, whose heat capacities and (dP/drho)_T
// come from the fluid's own equation of state).
//
// Mixtures of any other composition: extended corresponding states with
// nitrogen as the reference fluid (see docs/reference_transport.md).
//
// Units: T K, rho mol/m3, viscosity Pa s, conductivity W/(m K), surface
// tension N/m. Nothing here allocates or keeps state.
#pragma once

#include "models/reference/reference.h"
#include "models/reference/transport_fluid.h"

namespace vorn {
namespace reference {

// What the critical enhancement takes from an equation of state at (T, rho):
// the molar heat capacities and (dP/drho)_T, and (dP/drho)_T at the
// correlation's T_ref and the same density.
struct CriticalInputs {
    double cp = 0, cv = 0;       // J/(mol K)
    double dP_drho = 0;          // Pa m3/mol
    double dP_drho_ref = 0;      // Pa m3/mol
};

// The parts of one fluid's transport at (T, rho).
struct TransportParts {
    double viscosity_dilute = 0, viscosity_residual = 0;
    double conductivity_dilute = 0, conductivity_residual = 0, conductivity_critical = 0;
    double viscosity() const { return viscosity_dilute + viscosity_residual; }
    double conductivity() const {
        return conductivity_dilute + conductivity_residual + conductivity_critical;
    }
};

// The correlation's pieces (f is one of kTransportFluids).
double dilute_viscosity(const TransportFluid& f, double T);
double residual_viscosity(const TransportFluid& f, double T, double rho);
double dilute_conductivity(const TransportFluid& f, double T, double eta0);
double residual_conductivity(const TransportFluid& f, double T, double rho);
// Both residual parts at once (the same values).
void residual_parts(const TransportFluid& f, double T, double rho, double& viscosity,
                    double& conductivity);
// lambda_c with the total viscosity eta; 0 where the term vanishes.
double critical_enhancement(const CriticalEnhancement& c, double T, double rho, double eta,
                            const CriticalInputs& in);

// The critical-term inputs from the equation of state of a pure fluid (one of
// kFluids, or kAirPseudoPure) at (T, rho), with its own gas constant.
CriticalInputs critical_inputs(const Fluid& eos, const CriticalEnhancement& c, double T,
                               double rho);

// One fluid (TransportFluidIndex: N2, Ar, O2 or pseudo-pure air) at (T, rho),
// its critical enhancement from its own equation of state. Returns kOk, or
// kInvalid (T not positive and finite, rho negative or not finite, fluid
// unknown).
int fluid_transport(int fluid, double T, double rho, TransportParts& out);

// Composition within this distance of kAirComposition (largest difference of
// one mole fraction) takes the air correlation; beyond kAirBlendEnd the
// mixture method; in between a smooth blend of the two.
constexpr double kAirTolerance = 1.0e-3;
constexpr double kAirBlendEnd = 1.0e-2;

// Viscosity and conductivity of a phase of any composition, from the state
// the reference model computed (T, rho, x, cp, cv, (dP/drho)_T are used).
// Returns kOk or kInvalid.
int transport(const PhaseState& state, double& viscosity, double& conductivity,
              PairSet pairs = PairSet::lemmon2000);
// Both phases of a split (at one T): the same values as transport() of each,
// what depends on T alone formed once. Returns kOk, or the first phase's
// failure (liquid first); a phase that fails has NaN values.
int transport(const PhaseState& liquid, const PhaseState& vapour, double& liquid_viscosity,
              double& liquid_conductivity, double& vapour_viscosity, double& vapour_conductivity,
              PairSet pairs = PairSet::lemmon2000);

// Surface tension of a pure fluid (0 = N2, 1 = Ar, 2 = O2) at T: 0 at and
// above its critical temperature, NaN for an unknown fluid or T not positive.
double pure_surface_tension(int component, double T);

// Surface tension between a saturated liquid and the vapour in equilibrium
// with it, a pure fluid or a mixture (the rule: docs/reference_transport.md);
// 0 where the phases' corresponding-states temperature reaches the critical,
// NaN when the states are not at one temperature, the liquid is not the
// denser, or a composition is invalid.
double surface_tension(const PhaseState& liquid, const PhaseState& vapour);

}  // namespace reference
}  // namespace vorn
