// The 80-field result record and its builder.
#pragma once

namespace vorn {

constexpr int kRecordFields = 80;

// Values of one phase as the record builder takes them. Units: h J/mol,
// s J/(mol K), rho mol/dm3, mass_density kg/m3, v dm3/mol, cv and cp
// J/(mol K) (for the liquid the cv slot carries cp), Z dimensionless,
// viscosities Pa s, conductivities W/(m K), M g/mol, x mole fractions.
struct PhaseValues {
    double h = 0, s = 0, rho = 0, mass_density = 0, v = 0, cv = 0, cp = 0, Z = 0;
    double visc_cs = 0, cond_cs = 0;  // corresponding states
    double visc_kt = 0, cond_kt = 0;  // kinetic theory
    double M = 0;
    double x[3] = {0, 0, 0};
};

// One phase's share of a mixture value, weight * value, where a phase of zero
// weight is absent and contributes nothing. The solvers keep an absent
// phase's values from an earlier call, and those may be NaN or infinite (a
// call at the edge of the model), which a plain product would carry into
// every later result. For a finite value the product itself is formed, so
// the signed zero it gives is the one the sum always had.
inline double phase_share(double weight, double value);

// Fills all 80 fields of rec (zeroed first). aL is the liquid molar
// fraction, aV the vapour fraction as the caller passes it (1 - aL), P in
// kPa, T in K, sigma the surface tension in N/m. all_phases == 1 writes both
// phase blocks and the surface tension whatever aL is.
void FILLREC(const PhaseValues& liquid, const PhaseValues& vapour, double aL, double aV, double P,
             double T, double sigma, int all_phases, double* rec);

}  // namespace vorn

#include <cmath>

#include "core/constants.h"

namespace vorn {
inline double phase_share(double weight, double value) {
    if (weight == 0.0 && !std::isfinite(value)) return weight * 0.0;
    return weight * value;
}

}  // namespace vorn
