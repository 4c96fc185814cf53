// Equilibrium state at given temperature and pressure, filled into the record.
#include "solvers/htvn.h"

#include "model/constants.h"
#include "model/record.h"
#include "solvers/tpstat.h"
#include "solvers/workspace.h"

namespace vorn {

bool HTVN(Workspace& ws, const double* z, double P_pa, double T, double* rec, int& status) {
    // Working copy in kPa; the caller's pressure stays as it was.
    const double P = P_pa / 1000.0;
    const double R = kGasConstant;

    // The per-phase values live in the workspace: an absent phase keeps what
    // the previous call left there (weighted by zero in the record).
    TpState& st = ws.htvn;
    if (TPSTAT(ws.eos, ws.aux, ws.flash, R, kComponents, kCodes, z, P, T, st, status) == 1)
        return false;  // record untouched, status from the flash

    PhaseValues& liq = st.liq.val;
    PhaseValues& vap = st.vap.val;
    const double aV = st.vap.frac;
    double sigma = 0.0;
    if (aV <= 0.0) {
        liq.Z = liq.v * P / (R * T);
    } else if (aV >= 1.0) {
        vap.Z = vap.v * P / (R * T);
    } else {
        liq.Z = liq.v * P / (R * T);
        vap.Z = vap.v * P / (R * T);
        sigma = SURFTN(liq.mass_density, vap.mass_density, liq.M, vap.M, liq.x, vap.x, kComponents);
    }
    FILLREC(liq, vap, st.liq.frac, aV, P, T, sigma, 0, rec);
    return true;
}

}  // namespace vorn
