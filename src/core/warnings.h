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
};
// clang-format on

// Triple-point temperatures, K (nitrogen, argon, oxygen).
constexpr double kTriplePoint[] = {63.15, 83.81, 54.36};

// Limits of the checks.
constexpr double kFractionSlack = 1e-9;      // a mole fraction may lie this far outside [0, 1]
constexpr double kIncipientSumTol = 1e-6;    // |sum - 1| of an incipient composition
constexpr double kNearCriticalDensity = 0.05;  // relative molar-density difference

// The warning bits of a record (see include/vorn32.h); 0 for NULL.
uint32_t record_warnings(const double* rec);

}  // namespace vorn
