// Saturation temperature at given pressure by the equation of state (TLVN,
// refinement TSATRF).
#pragma once

#include "solvers/tpstat.h"

namespace vorn {

struct TlvnMemory {
    double K[3] = {}, Ksave[3] = {};
    PhaseState liq, vap;  // liq.frac is the working liquid fraction L
    double V = 0;
    int side = 0;
    // TSATRF's own storage
    double K_prev[3] = {}, KM[3] = {}, KE[3] = {}, S = 0;
};

struct Workspace;
// P in Pa; L in: 0 selects the dew point, anything else the bubble point;
// out on success: 0 or 1. Returns true when it wrote rec, false when it
// failed (rec and L untouched, the reason in status).
bool TLVN(Workspace& ws, const double* x, double P, double& L, double* rec, int& status);

// Refinement of a saturation temperature: successive substitution on the
// K-values with a false-position correction of T on the bubble or dew
// condition. P in kPa; mode 1 dew, 2 bubble; origin 1 when the bracketing
// reached its band of vapour fractions, 2 when its bracket closed; step in K.
// Uses mem.K_prev, mem.KM, mem.KE, mem.S. Returns 0 when solved (L 0 or 1,
// the incipient composition not normalised), 1 when failed (status 56, 57 or
// 65).
int TSATRF(EOSWRK& eos, TlvnMemory& mem, double R, int n, const int* codes, const double* x,
           double* K, double P, double& T, int mode, int origin, double step, double& L,
           double* xL, double& rhoL, MIXCOF& mixL, double& V, double* xV, double& rhoV,
           MIXCOF& mixV, int& status);

// Liquid-fraction estimate of the dew-point refinement: the material balance
// x_k = L xL_k + (1 - L) K_k xL_k solved for L per component, averaged over
// the components where it is defined (xL_k (1 - K_k) non-zero and finite; a
// component absent from the feed gives 0/0). previous when none is.
double dew_liquid_fraction(const double* x, const double* K, const double* xL, int n,
                           double previous);

}  // namespace vorn
