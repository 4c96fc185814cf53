// State at given temperature and pressure: the flash splits the feed, then
// every property of each present phase is evaluated.
#include "legacy/tpstat.h"

#include "models/bender/constants.h"

namespace vorn {

int TPSTAT(EOSWRK& eos, AUXWRK& aux, FlashMemory& flash, const double* z, double P, double T,
           TpState& st, int& status, bool transport, TpValues values) {
    const int n = kComponents;
    const int* codes = kCodes;
    ++flash.tpstat_calls;
    AUXSET(aux, codes, n);
    EOSSET(eos, codes, n, T);

    // Initial K-values: vapour pressure over pressure.
    for (int i = 0; i < n; ++i) st.K[i] = PSATR(aux, T, P, i);
    eos.counts.vapour_pressures += n;

    PhaseState& liq = st.liq;
    PhaseState& vap = st.vap;
    if (FLASH(eos, flash, T, P, z, st.K, liq, vap, status) == 1) return 1;

    IDGAS(aux, n, T);
    ++eos.counts.ideal_gas;
    const double aV = vap.frac;
    if (values == TpValues::all) {
        if (aV > 0.0) phase_properties(eos, aux, P, T, vap, false);
        if (aV < 1.0) phase_properties(eos, aux, P, T, liq, true);
    } else {
        const Caloric which =
            values == TpValues::enthalpy_only ? Caloric::enthalpy_only : Caloric::entropy_only;
        if (aV > 0.0) phase_search_value(eos, aux, P, T, vap, which);
        if (aV < 1.0) phase_search_value(eos, aux, P, T, liq, which);
    }

    // Transport of the phases present (with aV = 1 the vapour's values are
    // copied into the liquid outputs).
    if (transport) {
        transport_pair(eos, aux, T, liq.val, vap.val, TransportPhases::present, aV);
    }
    return 0;
}


}  // namespace vorn
