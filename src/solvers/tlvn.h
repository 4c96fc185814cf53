// Saturation temperature at given pressure by the equation of state (TLVN,
// refinement TSATRF).
#pragma once

#include "solvers/tpstat.h"

namespace vorn {

struct TlvnMemory {
    double K[3] = {}, Ksave[3] = {};
    PhaseState liq, vap;
    double V = 0;
    int side = 0;
    // TSATRF's own storage
    double K_prev[3] = {}, KM[3] = {}, KE[3] = {}, S = 0;
};

struct Workspace;
// P in Pa; L in: 0 selects the dew point, anything else the bubble point;
// out on success: 0 or 1.
void TLVN(Workspace& ws, const double* x, double P, double& L, double* rec, int& status);

}  // namespace vorn
