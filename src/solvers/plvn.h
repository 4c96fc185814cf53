// Saturation pressure at given temperature by the equation of state (PLVN,
// with PDEW and PBUB).
#pragma once

#include "solvers/tpstat.h"

namespace vorn {

struct PlvnMemory {
    double P = 0, V = 0;
    double K[3] = {};
    PhaseState liq, vap;
    double psat[3] = {};
    double K_prev[3] = {}, KE[3] = {}, KM[3] = {}, S = 0, y[3] = {};
};

struct Workspace;
// T in K; L: 0 selects the dew pressure (set to 0 on success), anything else
// the bubble pressure (left unchanged).
void PLVN(Workspace& ws, const double* x, double T, double& L, double* rec, int& status);

}  // namespace vorn
