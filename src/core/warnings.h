// Physical-validity warnings of a result record: the conditions, their
// stable names and their meanings, described once. vorn_record_warnings,
// vorn_warning_name and vorn_warning_message hand them out; the command-line
// program and the Python package read them from there.
#pragma once

#include <cstdint>

#include "vorn32.h"

namespace vorn {

struct WarningInfo {
    uint32_t bit;         // VORN_WARNING_*
    const char* name;     // stable identifier: "impossible_heat_capacity"
    const char* message;  // what it means for the user of the numbers
};

// clang-format off
inline constexpr WarningInfo kWarningTable[] = {
    {VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY, "impossible_heat_capacity",
     "thermodynamically impossible state: a phase with cp <= 0, or a vapour with cv <= 0 or "
     "cp < cv; the equation of state is extrapolated far outside its data and the caloric "
     "values of this state are meaningless"},
    {VORN_WARNING_BELOW_TRIPLE_POINT, "below_triple_point",
     "the temperature lies below the lowest triple point of the components in the liquid "
     "(N2 63.15 K, Ar 83.81 K, O2 54.36 K): the liquid would be solid, and the liquid values "
     "are an extrapolation of the model"},
    {VORN_WARNING_COMPOSITION, "composition_out_of_range",
     "a mole fraction of a phase lies outside [0, 1]: the phase compositions are not a "
     "physical mixture (a feed that does not sum to 1, or a saturation search that ended off "
     "the composition range)"},
    {VORN_WARNING_NEAR_CRITICAL, "near_critical",
     "the two phases' molar densities agree within 5 %: the state is close to a critical "
     "point, where the model's phase split and properties are poorly determined"},
    {VORN_WARNING_INVERTED_PHASES, "inverted_phases",
     "the vapour is denser (kg/m3) than the liquid: the phases are not a physical "
     "vapour-liquid pair"},
    {VORN_WARNING_INCIPIENT_NOT_NORMALISED, "incipient_not_normalised",
     "the incipient phase's mole fractions do not sum to 1 within 1e-6 (the saturation "
     "search's residual): normalise that composition before using it as a feed"},
    {VORN_WARNING_LIQUID_CP_INACCURATE, "liquid_cp_inaccurate",
     "the liquid's heat capacity lies outside the model's validated accuracy (more than 10 % "
     "from the reference equations: cold oxygen- or argon-rich liquid, e.g. O2 +35 % at 80 K, "
     "Ar +20 % at 87.3 K; nitrogen-rich liquid below about 80 K, e.g. air -11 % at 78.8 K): "
     "the liquid cp and the cold liquid's enthalpy and entropy differences are off by as much; "
     "use the reference model (VORN_MODEL_REFERENCE) for them"},
    {VORN_WARNING_KVALUE_PRESSURE, "kvalue_high_pressure",
     "a bubble or dew point of the K-value correlation alone (BUBBLE, DEW, vorn_bubble, "
     "vorn_dew) above 1.9 MPa, where it departs from the equation-of-state saturation routines "
     "by more than 0.1 K (air's bubble point 0.39 K low at 3 MPa) and vorn_dew can fail: use "
     "vorn_tsat at a pressure or vorn_psat at a temperature"},
};
// clang-format on

// Triple-point temperatures, K (nitrogen, argon, oxygen).
constexpr double kTriplePoint[] = {63.15, 83.81, 54.36};

// Limits of the checks.
constexpr double kFractionSlack = 1e-9;      // a mole fraction may lie this far outside [0, 1]
constexpr double kIncipientSumTol = 1e-6;    // |sum - 1| of an incipient composition
constexpr double kNearCriticalDensity = 0.05;  // relative molar-density difference

// Cold-liquid heat capacity: below this temperature (K) the model's liquid cp
// is more than 10 % from the reference equations. A triangle of nodes over the
// liquid composition, row i at x_O2 = i/20, entry j of the row at
// x_Ar = j/20 (x_N2 the rest), interpolated linearly on each triangle of the
// grid. A node is the highest temperature at which
// |cp(model) / cp(reference) - 1| exceeds 0.10, scanning the compressed
// liquid at 1 MPa downwards from 110 K to 45 K in steps of 0.1 K; where
// none is (x_O2 0.05 with x_Ar 0, 0.10 with 0.15, 0.20 with 0.25: the
// deviation changes sign there) the lowest of the neighbouring nodes stands
// in, so that the interpolation around them follows their neighbours; at 0.2 MPa the nodes lie within 0.2 K of these, at 5 MPa
// within 1.2 K. They agree with the validation report's own points: O2 +8 %
// at 90 K, +35 % at 80 K (node 88.7 K); Ar +12 % at 90 K, +0.2 % at 100 K
// (91.0 K); N2 +4.9 % at 70 K (68.0 K); air and N2-O2 at 80 K and 1 MPa,
// -9.8 % and -10.0 % (79.6 K at x_O2 0.2). The low nodes inside the triangle
// lie where the deviation changes sign from the nitrogen-rich liquids'
// negative one to the oxygen- and argon-rich liquids' positive one.
// clang-format off
inline constexpr double kCpLimitNodes[] = {
    68.0, 69.2, 70.6, 72.0, 73.5, 75.0, 76.4, 77.8, 79.1, 80.3, 81.5, 82.6, 83.7, 84.7, 85.6, 86.6, 87.5, 88.3, 89.2, 90.1, 91.0,  // x_O2 0.00
    62.1, 62.1, 65.2, 68.0, 70.6, 72.9, 75.0, 76.8, 78.4, 79.9, 81.3, 82.5, 83.7, 84.8, 85.8, 86.7, 87.7, 88.6, 89.4, 90.3,  // x_O2 0.05
    76.7, 74.3, 67.3, 65.8, 65.8, 70.3, 73.5, 76.0, 78.0, 79.8, 81.3, 82.6, 83.9, 85.0, 86.0, 87.0, 87.9, 88.8, 89.7,  // x_O2 0.10
    78.7, 77.3, 75.0, 70.3, 60.3, 66.2, 72.0, 75.4, 77.9, 79.8, 81.5, 82.9, 84.2, 85.3, 86.3, 87.3, 88.2, 89.1,  // x_O2 0.15
    79.6, 78.4, 76.6, 73.6, 67.8, 62.4, 70.8, 75.3, 78.1, 80.2, 81.9, 83.3, 84.6, 85.7, 86.7, 87.6, 88.5,  // x_O2 0.20
    79.9, 78.8, 77.1, 74.6, 70.0, 62.4, 70.4, 75.7, 78.7, 80.8, 82.5, 83.9, 85.1, 86.1, 87.1, 88.0,  // x_O2 0.25
    79.8, 78.7, 77.1, 74.5, 70.3, 63.3, 71.6, 76.9, 79.7, 81.7, 83.2, 84.5, 85.6, 86.6, 87.5,  // x_O2 0.30
    79.5, 78.3, 76.6, 73.9, 69.4, 62.6, 74.1, 78.4, 80.9, 82.6, 84.0, 85.2, 86.2, 87.1,  // x_O2 0.35
    79.0, 77.6, 75.6, 72.6, 67.7, 60.8, 76.8, 80.1, 82.1, 83.6, 84.8, 85.8, 86.7,  // x_O2 0.40
    78.2, 76.6, 74.3, 70.7, 65.0, 74.7, 79.3, 81.7, 83.3, 84.6, 85.6, 86.5,  // x_O2 0.45
    77.1, 75.2, 72.4, 67.9, 61.6, 78.6, 81.4, 83.2, 84.4, 85.4, 86.3,  // x_O2 0.50
    75.7, 73.3, 69.7, 64.2, 78.1, 81.3, 83.1, 84.4, 85.4, 86.1,  // x_O2 0.55
    73.8, 70.7, 66.0, 77.9, 81.5, 83.3, 84.5, 85.4, 86.1,  // x_O2 0.60
    71.2, 67.0, 78.3, 81.9, 83.6, 84.7, 85.6, 86.2,  // x_O2 0.65
    67.6, 79.5, 82.7, 84.2, 85.1, 85.8, 86.4,  // x_O2 0.70
    81.3, 83.7, 84.9, 85.6, 86.2, 86.6,  // x_O2 0.75
    85.0, 85.8, 86.3, 86.6, 86.9,  // x_O2 0.80
    86.8, 87.0, 87.2, 87.3,  // x_O2 0.85
    87.8, 87.8, 87.7,  // x_O2 0.90
    88.4, 88.2,  // x_O2 0.95
    88.7,  // x_O2 1.00
};
// clang-format on
constexpr int kCpLimitSteps = 20;

// The temperature below which the liquid cp of composition x (N2, Ar, O2;
// normalised here, negative fractions taken as 0) is flagged; NaN for a
// composition that is not finite or sums to nothing.
double liquid_cp_limit(const double* x);

// BUBBLE and DEW: the K-value correlation alone. Below 1500 kPa it is the rule
// of TLVN, PLVN, vorn_tsat and vorn_psat as well, and the points agree; above,
// those blend it with equation-of-state K-values. Over 1.0-3.5 MPa in steps of
// 0.1 MPa (air, the pure fluids, N2-O2 10/90, 50/50 and 90/10, Ar-O2 50/50,
// N2/Ar/O2 0.05/0.1/0.85) their temperatures stay within 0.09 K of
// vorn_tsat's up to 1.9 MPa (the report's mean deviation of either from the
// reference is 0.1 K) and depart beyond: 0.12 K at 2.0 MPa (Ar-O2 50/50),
// 0.39 K (air bubble) and 0.70 K (N2-O2 50/50 bubble) at 3 MPa.
constexpr double kKValuePressureLimit = 1.9e6;  // Pa

// The warning bits of a record (see include/vorn32.h); 0 for NULL.
uint32_t record_warnings(const double* rec);
// Those of a record of BUBBLE or DEW: record_warnings and the pressure limit.
uint32_t bubble_dew_warnings(const double* rec);

}  // namespace vorn
