// Saturation temperature at given pressure by the equation of state (TLVN,
// refinement TSATRF).
#pragma once

#include "legacy/tpstat.h"

namespace vorn {

struct TlvnMemory {
    double K[3] = {}, Ksave[3] = {};
    PhaseState liq, vap;  // liq.frac, vap.frac: the working fractions L and V
    int side = 0;
    // TSATRF's own storage
    double K_prev[3] = {}, KM[3] = {}, KE[3] = {}, S = 0;
};

struct Workspace;
// P in Pa; L in: 0 selects the dew point, anything else the bubble point;
// out on success: 0 or 1. Returns true when it wrote rec, false when it
// failed (rec and L untouched, the reason in status).
bool TLVN(Workspace& ws, const double* x, double P, double& L, double* rec, int& status);

// Which saturation point is searched.
enum class SatPoint { dew = 1, bubble = 2 };
// How the bracketing stage ended: its vapour fraction reached the band next to
// the saturation limit, or its bracket closed.
enum class RefineStart { band_reached = 1, bracket_closed = 2 };

// Refinement of a saturation temperature: successive substitution on the
// K-values with a false-position correction of T on the bubble or dew
// condition. P in kPa; step in K; x the feed; liq and vap: in, the fractions
// the bracketing left (vap.frac read); out, both phases' fractions,
// compositions, densities and MIXCOF sets. Uses mem.K_prev, mem.KM, mem.KE,
// mem.S. Returns 0 when solved (L 0 or 1, the incipient composition not
// normalised), 1 when failed (status 56, 57 or 65).
int TSATRF(EOSWRK& eos, TlvnMemory& mem, const double* x, double* K, double P, double& T,
           SatPoint point, RefineStart start, double step, PhaseState& liq, PhaseState& vap,
           int& status);

// Liquid-fraction estimate of the dew-point refinement: the material balance
// x_k = L xL_k + (1 - L) K_k xL_k solved for L per component, averaged over
// the components where it is defined (xL_k (1 - K_k) non-zero and finite; a
// component absent from the feed gives 0/0). previous when none is.
double dew_liquid_fraction(const double* x, const double* K, const double* xL, int n,
                           double previous);

}  // namespace vorn
