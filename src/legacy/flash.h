// Isothermal flash: Rachford-Rice split with K-values from the K-value model,
// the equation of state, or a blend of both.
#pragma once

#include "models/bender/eos.h"
#include "models/bender/phase.h"
#include "legacy/rfind.h"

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

// The flash's inner step: a new search on [0, 1] for the liquid fraction u
// at which the Rachford-Rice balance of the feed z at the K-values K
// vanishes (RFIND, at most 50 residuals, each counted in evaluations). The
// residuals at u = 0 and u = 1, when evaluated, are kept in mem.f0 and
// mem.f1. False when there is no root in [0, 1] or the budget is spent.
bool rachford_rice_solve(const double* z, const double* K, int n, FlashMemory& mem, double& u,
                         long& evaluations);

// T K, P kPa, z feed, K in/out (eos set up at T). Writes of each phase its
// fraction, composition, density and MIXCOF set (liq.frac the liquid fraction
// L, vap.frac the vapour fraction V). Returns 0 when settled, 1 on failure
// (status holds 56, 57 or 58). V is written only on success.
int FLASH(const EOSWRK& eos, FlashMemory& mem, double T, double P, const double* z, double* K,
          PhaseState& liq, PhaseState& vap, int& status);

}  // namespace vorn
