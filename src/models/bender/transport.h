// Viscosity and thermal conductivity of the liquid and the vapour, by
// corresponding states (TRANCS) and by kinetic theory (TRANKT), of the
// library's three components (the molar masses kMolarMass, the Riedel
// factors kRiedelAlpha and the gas constant are the model's own).
#pragma once

namespace vorn {

// The state both routines evaluate.
struct TransportInput {
    double T;             // K
    const double* Pc;     // critical pressures of the auxiliary data, kPa
    const double* Tc;     // critical temperatures of the auxiliary data, K
    const double* cpig;   // ideal-gas heat capacities at T, J/(mol K)
    const double* xL;     // liquid composition
    const double* xV;     // vapour composition
    double vL, vV;        // molar volumes, dm3/mol
};

// Their results: conductivities W/(m K), viscosities Pa s.
struct TransportOutput {
    double lamL, lamV, muL, muV;
};

// Which phases a call evaluates.
enum class TransportPhases {
    // by the vapour fraction: 0 evaluates the liquid only (the vapour outputs
    // are left as they were), 1 the vapour, copied into the liquid outputs,
    // anything else both
    present = 1,
    both = 2,  // both, whatever the vapour fraction
};

void TRANCS(const TransportInput& in, TransportPhases phases, double vapour_fraction,
            TransportOutput& out);
void TRANKT(const TransportInput& in, TransportPhases phases, double vapour_fraction,
            TransportOutput& out);

}  // namespace vorn
