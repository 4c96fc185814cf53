// Saturated-state completion: both phases of a saturation point evaluated
// with the equation of state at exactly the compositions found, with the
// transport properties and the surface tension, in a record that describes
// the saturated phase and the incipient one.
#include <limits>

#include "legacy/bubble.h"
#include "models/bender/phase.h"
#include "models/bender/constants.h"

namespace vorn {

void SATPROP(const EOSWRK& eos, AUXWRK& aux, double T, double P, const double* x,
             const double* y, double rhoL, const MIXCOF& mixL, double rhoV, const MIXCOF& mixV,
             double aL, double* rec) {
    const double aV = 1.0 - aL;

    // A failed density search returns 0. Nothing computed from it would be a
    // property of the phase, so it is carried on as NaN and every value that
    // depends on it comes out NaN rather than as a plausible number.
    constexpr double kNoDensity = std::numeric_limits<double>::quiet_NaN();
    if (rhoV == 0.0) rhoV = kNoDensity;
    if (rhoL == 0.0) rhoL = kNoDensity;

    PhaseState liq;
    PhaseState vap;
    liq.val.rho = rhoL;
    vap.val.rho = rhoV;
    liq.mix = mixL;
    vap.mix = mixV;
    for (int i = 0; i < kComponents; ++i) {
        liq.val.x[i] = x[i];
        vap.val.x[i] = y[i];
    }
    saturated_record(eos, aux, P, T, liq, vap, aL, aV, rec);
}

void SATSTA(EOSWRK& eos, AUXWRK& aux, double T, double P, const double* x, const double* y,
            double aL, double* rec) {
    AUXSET(aux, kCodes, kComponents);
    EOSSET(eos, kCodes, kComponents, T);

    // The completion's own status word; nothing reads it.
    int status_own = 0;
    MIXCOF mixV;
    MIXCOF mixL;
    const double rhoV = RHOVAP(eos, kGasConstant, T, P, y, kComponents, mixV, status_own);
    const double rhoL = RHOLIQ(eos, kGasConstant, T, P, x, kComponents, mixL, status_own);

    SATPROP(eos, aux, T, P, x, y, rhoL, mixL, rhoV, mixV, aL, rec);
}

}  // namespace vorn
