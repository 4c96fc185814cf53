// Isothermal flash: Rachford-Rice split with K-values from the K-value model,
// the equation of state, or a blend of both.
#pragma once

#include "eos/eos.h"
#include "equilibrium/phase.h"
#include "solvers/rfind.h"

namespace vorn {

// Working storage kept from call to call (zero at load).
struct FlashMemory {
    double f0 = 0, f1 = 0, f_trial = 0;
    RootSearch search;
    double KE[3] = {}, KM[3] = {}, S = 0;
    // Evaluation counters since the memory was zeroed: outer flash passes and
    // TPSTAT calls. Read by the benchmarks; no result depends on them.
    long passes = 0;
    long tpstat_calls = 0;
};

// T K, P kPa, z feed, K in/out (eos set up at T). Writes of each phase its
// fraction, composition, density and MIXCOF set (liq.frac the liquid fraction
// L, vap.frac the vapour fraction V). Returns 0 when settled, 1 on failure
// (status holds 56, 57 or 58). V is written only on success.
int FLASH(const EOSWRK& eos, FlashMemory& mem, double T, double P, const double* z, double* K,
          PhaseState& liq, PhaseState& vap, int& status);

}  // namespace vorn
