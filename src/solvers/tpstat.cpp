// State at given temperature and pressure: the flash splits the feed, then
// every property of each present phase is evaluated.
#include "solvers/tpstat.h"

#include "model/constants.h"
#include "transport/transport.h"

namespace vorn {

namespace {

// Caloric properties, molar volume, molar mass and mass density of one phase
// at its density and composition (EOSSET and IDGAS done at T).
void phase_properties(const EOSWRK& eos, const AUXWRK& aux, double R, int n, double P, double T,
                      PhaseState& ph, bool liquid) {
    PhaseValues& v = ph.val;
    EOSDER(eos, T, v.rho, v.x, n, ph.mix, ph.der, 1);
    v.h = ENTHAL(P, v.rho, R, T, v.x, aux.HIG, n, ph.mix, ph.der);
    v.s = ENTROP(v.rho, R, T, v.x, aux.SIG, n, ph.mix, ph.der);
    const double cv = CVMIX(v.rho, R, T, v.x, aux.CPIG, n, ph.der);
    v.cp = CPMIX(v.rho, R, T, cv, ph.mix, ph.der);
    // The liquid's isochoric slot carries its isobaric heat capacity.
    v.cv = liquid ? v.cp : cv;
    v.M = molar_mass(v.x);
    v.v = 1.0 / v.rho;
    v.mass_density = v.M * v.rho;
}

}  // namespace

int TPSTAT(EOSWRK& eos, AUXWRK& aux, FlashMemory& flash, double R, int n, const int* codes,
           const double* z, double P, double T, TpState& st, int& status) {
    ++flash.tpstat_calls;
    AUXSET(aux, codes, n);
    EOSSET(eos, codes, n, T);

    // Initial K-values: vapour pressure over pressure.
    for (int i = 0; i < n; ++i) st.K[i] = PSATR(aux, T, P, i);

    PhaseState& liq = st.liq;
    PhaseState& vap = st.vap;
    if (FLASH(eos, flash, R, T, P, z, st.K, n, liq.frac, liq.val.x, liq.val.rho, liq.mix,
              vap.frac, vap.val.x, vap.val.rho, vap.mix, status) == 1)
        return 1;

    IDGAS(aux, n, T);
    const double aV = vap.frac;
    if (aV > 0.0) phase_properties(eos, aux, R, n, P, T, vap, false);
    if (aV < 1.0) phase_properties(eos, aux, R, n, P, T, liq, true);

    // Transport: with aV = 0 only the liquid is evaluated, with aV = 1 only
    // the vapour (copied into the liquid outputs), otherwise both.
    TRANCS(T, P, R, kMolarMass, aux.Pc, aux.Tc, aux.CPIG, n, liq.val.x, vap.val.x, liq.val.cond_cs,
           vap.val.cond_cs, liq.val.visc_cs, vap.val.visc_cs, kRiedelAlpha, liq.val.v, vap.val.v, 1,
           aV);
    TRANKT(T, P, R, kMolarMass, aux.Pc, aux.Tc, aux.CPIG, n, liq.val.x, vap.val.x, liq.val.cond_kt,
           vap.val.cond_kt, liq.val.visc_kt, vap.val.visc_kt, kRiedelAlpha, liq.val.v, vap.val.v, 1,
           aV);
    return 0;
}

}  // namespace vorn
