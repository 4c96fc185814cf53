// Saturation pressure at given temperature by the equation of state (PLVN,
// with PDEW and PBUB).
#pragma once

#include "legacy/tpstat.h"

namespace vorn {

struct PlvnMemory {
    double P = 0;
    double K[3] = {};
    PhaseState liq, vap;  // liq.frac, vap.frac: the working fractions L and V
    double psat[3] = {};
    double K_prev[3] = {}, KE[3] = {}, KM[3] = {}, S = 0, y[3] = {};
};

struct Workspace;
// T in K; L: 0 selects the dew pressure (set to 0 on success), anything else
// the bubble pressure (left unchanged). Returns true when it wrote rec, false
// when it failed (rec and L untouched, the reason in status).
bool PLVN(Workspace& ws, const double* x, double T, double& L, double* rec, int& status);

// Dew pressure by bisection in a +-300 kPa bracket around the ideal dew
// pressure, one flash per pass (at most 17). P out in kPa; eos set up at T
// (once, unless it already is). liq and vap: each phase's fraction,
// composition, density and MIXCOF set (liq.frac in: the liquid fraction the
// search starts from).
// Returns 0 when solved, 1 when failed (status 66). The final densities are
// returned as found (0 for a failed root).
int PDEW(EOSWRK& eos, const AUXWRK& aux, FlashMemory& flash, PlvnMemory& mem, const double* x,
         double* K, double& P, double T, PhaseState& liq, PhaseState& vap, int& status);

// Bubble pressure by successive substitution on the K-values with the
// pressure update P <- P * sum(x K) (30 inner, 40 outer passes). eos set up
// at T; the K-values are mem.K. P out in kPa; liq.frac (L) read, vap.frac =
// 1 - L; both phases' compositions, densities and MIXCOF sets written.
// Returns 0 when solved, 1 when failed (status 56, 57 or 66). The final
// vapour density is returned as found.
int PBUB(const EOSWRK& eos, const AUXWRK& aux, PlvnMemory& mem, const double* x, double& P,
         double T, PhaseState& liq, PhaseState& vap, int& status);

}  // namespace vorn
