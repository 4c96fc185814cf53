// Temperature from enthalpy: a bracketed search over the temperature, each
// trial a full state at (T, P); at an enthalpy jump the feed is split between
// the phases at the temperature the bracket closed on.
#include "legacy/thvn.h"

#include <cmath>

#include "models/bender/constants.h"
#include "core/record.h"
#include "core/status.h"
#include "legacy/workspace.h"

namespace vorn {

namespace {

constexpr double kLow = kSearchTLow;    // K
constexpr double kHigh = kSearchTHigh;  // K
constexpr int kEvaluations = 120;

}  // namespace

void finish_temperature_search(const EOSWRK& eos, const AUXWRK& aux, double P, double T,
                               TpState& st, bool enthalpy_searched, double* rec) {
    PhaseValues& liq = st.liq.val;
    PhaseValues& vap = st.vap.val;
    const double V = st.vap.frac;

    liq.M = 0.0;
    vap.M = 0.0;
    liq.mass_density = 0.0;
    vap.mass_density = 0.0;
    // The search has one of h and s already: the other one.
    const Caloric missing = enthalpy_searched ? Caloric::entropy_only : Caloric::enthalpy_only;
    if (V > 0.0) phase_properties(eos, aux, P, T, st.vap, false, missing);
    if (V < 1.0) phase_properties(eos, aux, P, T, st.liq, true, missing);

    transport_pair(eos, aux, T, liq, vap, TransportPhases::present, V);

    state_record(P, T, st, rec);
    ++eos.counts.records;
}

bool search_temperature(Workspace& ws, const double* z, double P, double target,
                        const SearchSettings& how, SearchProgress s, double& T, int& status) {
    constexpr double kTol = kTemperatureSearchTol;
    TpState& st = s.st;
    RootSearch& search = s.search;
    T = how.T_low;
    int code = 1;
    int counter = how.evaluations;
    bool evaluated = false;

    for (;;) {
        RFIND(how.T_low, how.T_high, code, search);
        const double w = search.b - search.a;

        // The state evaluated last belongs to the bracket end it has just become.
        if (evaluated) {
            if (search.a == T) {
                if (s.q_a) *s.q_a = s.last;
                s.V_a = st.vap.frac;
            } else {
                if (s.q_b) *s.q_b = s.last;
                s.V_b = st.vap.frac;
            }
        }

        T = search.xeval;
        if (code == 1) return true;
        if (code == 2) {
            status = status::kNotBracketed;
            return false;
        }

        // No transport in the trials. The viscosities and conductivities are
        // outputs only: the flash, the caloric properties, the residual, RFIND,
        // HSPLIT and the entropy lever read compositions, densities, mixture
        // sets, h, s and the fractions, never a transport value, and the
        // correlations keep no state. finish_temperature_search evaluates them
        // for every phase present at the final vapour fraction V (both when
        // 0 < V < 1), and the record shows a phase's transport only when that
        // phase is present: the liquid block and the liquid viscosity need
        // L != 0, the vapour's L != 1, and L = 1 - V wherever V is 0 or 1 (the
        // flash sets both together, and a liquid fraction below 6e-8 counts as
        // none, so 1 - L never rounds to 1). The values the trials would have
        // written are overwritten or never shown: the record is the same bit
        // for bit.
        //
        // Nor the caloric values the search does not match. A trial's h (for
        // THVN) or s (TSVN) is the residual's; the other one, cv, cp, the
        // molar volume, molar mass and mass density are read by nothing
        // before finish_temperature_search, which forms all of them (bar the
        // matched value) again for every phase present, from the densities,
        // compositions and mixture sets of the state it ends on; HSPLIT and
        // the entropy lever form their own MIXDER sets and phase values. So
        // the trials form the MIXDER set without its second derivatives
        // (whose other elements are those of the full set) and the matched
        // value alone: the same numbers where anything reads them.
        const TpValues values =
            how.quantity == &PhaseValues::h ? TpValues::enthalpy_only : TpValues::entropy_only;
        if (TPSTAT(ws.eos, ws.aux, ws.flash, z, P, T, st, status, false, values) == 1)
            return false;  // status from the flash, record untouched
        evaluated = true;

        // an absent phase contributes nothing (its values are an earlier call's)
        s.last = phase_share(st.liq.frac, st.liq.val.*how.quantity) +
                 phase_share(st.vap.frac, st.vap.val.*how.quantity);
        const double f = target - s.last;
        search.feval = f;
        s.rel = std::fabs(target) > kTol ? f / target : f;

        if (std::fabs(s.rel) < kTol || w / T < kTol) return true;
        if (--counter == 0) {
            status = status::kEvaluationLimit;
            return false;
        }
    }
}

bool THVN(Workspace& ws, const double* z, double P_pa, double h_t, double* rec, int& status) {
    ThvnMemory& m = ws.thvn;
    TpState& st = m.st;
    const double P = P_pa / 1000.0;  // kPa; the caller's value is not changed

    status = 0;
    double T;
    double V_a = 0.0, V_b = 1.0;  // vapour fractions of the states at the bracket ends
    const SearchSettings how = {kLow, kHigh, kEvaluations, &PhaseValues::h};
    if (!search_temperature(ws, z, P, h_t, how,
                            {st, m.search, m.h_last, m.rel, V_a, V_b, &m.h_a, &m.h_b}, T, status))
        return false;

    // The bracket closed on a temperature where the enthalpy jumps: split the
    // feed there so that the mixture enthalpy matches.
    if (std::fabs(m.rel) > kTemperatureSearchTol) {
        if (V_b <= V_a) {
            m.h_b = m.h_last;
            V_b = st.vap.frac;
        }
        if (V_a != V_b) {
            SplitBracket bracket = {V_a, m.h_a, V_b, m.h_b};
            HSPLIT(ws.eos, ws.aux, z, h_t, P, T, bracket, st, m.KE, m.KM);
        }
    }

    finish_temperature_search(ws.eos, ws.aux, P, T, st, true, rec);
    return true;
}

}  // namespace vorn
