// Saturated-state completion: both phases of a saturation point evaluated
// with the equation of state at exactly the compositions found, with the
// transport properties and the surface tension, in a record that describes
// the saturated phase and the incipient one.
#include <limits>

#include "equilibrium/bubble.h"
#include "model/constants.h"
#include "model/record.h"
#include "transport/transport.h"

namespace vorn {

namespace {

// Caloric properties, molar volume, molar mass and mass density of one phase
// at its density and composition.
void phase_values(const EOSWRK& eos, const AUXWRK& aux, double R, double T, double P, double rho,
                  const double* comp, const MIXCOF& mix, PhaseValues& v) {
    MIXDER der;
    EOSDER(eos, T, rho, comp, kComponents, mix, der, 1);
    v.h = ENTHAL(P, rho, R, T, comp, aux.HIG, kComponents, mix, der);
    v.s = ENTROP(rho, R, T, comp, aux.SIG, kComponents, mix, der);
    v.cv = CVMIX(rho, R, T, comp, aux.CPIG, kComponents, der);
    v.cp = CPMIX(rho, R, T, v.cv, mix, der);
    v.rho = rho;
    v.v = 1.0 / rho;
    v.M = molar_mass(comp);
    v.mass_density = rho * v.M;
    for (int i = 0; i < kComponents; ++i) v.x[i] = comp[i];
}

}  // namespace

void SATPROP(const EOSWRK& eos, AUXWRK& aux, double T, double P, const double* x,
             const double* y, double rhoL, const MIXCOF& mixL, double rhoV, const MIXCOF& mixV,
             double aL, double* rec) {
    const double R = kGasConstant;
    const double aV = 1.0 - aL;

    // A failed density search returns 0. Nothing computed from it would be a
    // property of the phase, so it is carried on as NaN and every value that
    // depends on it comes out NaN rather than as a plausible number.
    constexpr double kNoDensity = std::numeric_limits<double>::quiet_NaN();
    if (rhoV == 0.0) rhoV = kNoDensity;
    if (rhoL == 0.0) rhoL = kNoDensity;

    IDGAS(aux, kComponents, T);

    PhaseValues vap;
    PhaseValues liq;
    phase_values(eos, aux, R, T, P, rhoV, y, mixV, vap);
    phase_values(eos, aux, R, T, P, rhoL, x, mixL, liq);
    // The liquid's isochoric slot carries its isobaric heat capacity.
    liq.cv = liq.cp;

    // Both phases always, whatever the phase fractions.
    TRANCS(T, P, R, kMolarMass, aux.Pc, aux.Tc, aux.CPIG, kComponents, x, y, liq.cond_cs,
           vap.cond_cs, liq.visc_cs, vap.visc_cs, kRiedelAlpha, liq.v, vap.v, 2, aV);
    TRANKT(T, P, R, kMolarMass, aux.Pc, aux.Tc, aux.CPIG, kComponents, x, y, liq.cond_kt,
           vap.cond_kt, liq.visc_kt, vap.visc_kt, kRiedelAlpha, liq.v, vap.v, 2, aV);

    liq.Z = P * liq.v / (R * T);
    vap.Z = P * vap.v / (R * T);

    const double sigma = SURFTN(liq.mass_density, vap.mass_density, liq.M, vap.M, x, y, kComponents);

    FILLREC(liq, vap, aL, aV, P, T, sigma, 1, rec);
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
