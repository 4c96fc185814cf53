// One phase at a known density: its caloric properties, its transport
// properties beside the other phase's, and the record of a saturation point.
// The single place where the solvers and the saturation completion turn a
// density and a composition into the values of the record.
#pragma once

#include "models/bender/eos.h"
#include "core/record.h"
#include "models/bender/transport.h"

namespace vorn {

// One phase as the solvers carry it: its molar fraction, the record values
// (composition in val.x, molar density in val.rho), and its mixture
// coefficient and derivative sets.
struct PhaseState {
    double frac = 0;
    PhaseValues val;
    MIXCOF mix;
    MIXDER der;
};

// A state of both phases, as TPSTAT writes it (the flash's K-values and
// each phase). Values of an absent phase are left as they
// were (callers weight them by zero).
struct TpState {
    double K[3] = {};
    PhaseState liq, vap;
};

// Which of the enthalpy and the entropy phase_properties evaluates: both, or,
// after a temperature search that already has one of them, the other.
enum class Caloric { enthalpy_and_entropy, entropy_only, enthalpy_only };

// The caloric properties of one phase at its density val.rho and composition
// val.x with its MIXCOF set (eos set up at T, IDGAS done at T; P kPa): the
// MIXDER set, h and/or s, cv, cp, molar volume, molar mass and mass density.
// The liquid's isochoric slot carries its isobaric heat capacity (the
// record's field 15). Z is not touched.
void phase_properties(const EOSWRK& eos, const AUXWRK& aux, double P, double T, PhaseState& ph,
                      bool liquid, Caloric which = Caloric::enthalpy_and_entropy);

// The one value of a phase a temperature search matches, nothing else: the
// MIXDER set without its second derivatives (EOSDER flag 2: the elements
// ENTHAL and ENTROP read are those of flag 1) and the enthalpy (which ==
// enthalpy_only) or the entropy (entropy_only), as phase_properties forms
// them. cv, cp, the molar volume, molar mass and mass density are left as
// they were.
void phase_search_value(const EOSWRK& eos, const AUXWRK& aux, double P, double T, PhaseState& ph,
                        Caloric which);

// Viscosity and conductivity of both phases by corresponding states (TRANCS)
// and then by kinetic theory (TRANKT), from the compositions and molar
// volumes in liq and vap (aux: the auxiliary data with CPIG at T). The
// correlations do not depend on the pressure. The call and the phases it
// evaluates (one when `present` finds V at 0 or 1, else two) are counted in
// eos.counts.
void transport_pair(const EOSWRK& eos, const AUXWRK& aux, double T, PhaseValues& liq,
                    PhaseValues& vap, TransportPhases phases, double vapour_fraction);

// Compressibility factor P v / (R T) of a phase with molar volume v.
double compressibility(double P, double v, double T);

// Every property of both phases of a saturation point (densities, MIXCOF
// sets and compositions in liq and vap; eos set up at T; P kPa) and the
// record with the all-phases flag 1: both phase blocks and the surface
// tension. L and V are the fractions to report.
void saturated_record(const EOSWRK& eos, AUXWRK& aux, double P, double T, PhaseState& liq,
                      PhaseState& vap, double L, double V, double* rec);

// The record of the state st holds at T (K) and P (kPa), the all-phases flag
// 0: the compressibility factor of each present phase (an absent phase's is
// left as it was: the record does not show it), the surface tension when both
// phases are present, 0 otherwise.
void state_record(double P, double T, TpState& st, double* rec);

// True when the two phases came out identical (a trivial solution of the
// equilibrium conditions): molar densities within 2e-2 relative.
bool identical_phases(double rhoL, double rhoV);

}  // namespace vorn
