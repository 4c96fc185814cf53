// Bubble and dew point by the K-value model, completed with
// equation-of-state properties (SATSTA).
#pragma once

#include "eos/eos.h"

namespace vorn {

struct Workspace;

// Result of the temperature search.
enum class SatSearch { converged = 0, not_converged = 1 };

// P in Pa. Both always write rec (SATSTA, all-phases flag 1).
SatSearch BUBBLE(Workspace& ws, const double* x, double P, double* rec);
SatSearch DEW(Workspace& ws, const double* y, double P, double* rec);

// Saturated-state completion: T K, P kPa, x and y as found (not normalised),
// aL the liquid fraction to report.
void SATSTA(EOSWRK& eos, AUXWRK& aux, double T, double P, const double* x, const double* y,
            double aL, double* rec);

}  // namespace vorn
