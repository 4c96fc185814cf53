// Equilibrium state at given temperature and pressure, filled into the record.
#include "legacy/htvn.h"

#include "models/bender/constants.h"
#include "legacy/tpstat.h"
#include "legacy/workspace.h"

namespace vorn {

bool HTVN(Workspace& ws, const double* z, double P_pa, double T, double* rec, int& status) {
    // Working copy in kPa; the caller's pressure stays as it was.
    const double P = P_pa / 1000.0;

    // The per-phase values live in the workspace: an absent phase keeps what
    // the previous call left there (weighted by zero in the record).
    TpState& st = ws.htvn;
    if (TPSTAT(ws.eos, ws.aux, ws.flash, z, P, T, st, status) == 1)
        return false;  // record untouched, status from the flash

    state_record(P, T, st, rec);
    ++ws.eos.counts.records;
    return true;
}

}  // namespace vorn
