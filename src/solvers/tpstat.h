// State at given temperature and pressure: flash, then every property of each
// present phase.
#pragma once

#include "eos/eos.h"
#include "model/record.h"
#include "solvers/flash.h"

namespace vorn {

// One phase as the state solvers carry it: its molar fraction, the record
// values (composition in val.x, molar density in val.rho), and its mixture
// coefficient and derivative sets.
struct PhaseState {
    double frac = 0;
    PhaseValues val;
    MIXCOF mix;
    MIXDER der;
};

// The output set of a TPSTAT call. Values of an absent phase are left as they
// were (callers weight them by zero).
struct TpState {
    double K[3] = {};
    PhaseState liq, vap;
};

// R, n, codes, z, P (kPa), T (K). Returns 0 when the state was computed, 1 when
// the flash failed (status holds its code). Leaves eos, aux (HIG, SIG, CPIG)
// set at T.
int TPSTAT(EOSWRK& eos, AUXWRK& aux, FlashMemory& flash, double R, int n, const int* codes,
           const double* z, double P, double T, TpState& st, int& status);

}  // namespace vorn
