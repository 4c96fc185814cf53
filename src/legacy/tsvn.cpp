// Temperature from entropy: the bracketed temperature search of the enthalpy
// solver with the entropy as target; at an entropy jump one lever step on the
// search's own residuals splits the feed.
#include <cmath>

#include "models/bender/constants.h"
#include "core/record.h"
#include "core/status.h"
#include "legacy/thvn.h"
#include "legacy/workspace.h"

namespace vorn {

namespace {

// The bracket ends are held in single precision.
constexpr double kLow = double(float(kSearchTLow));
constexpr double kHigh = double(float(kSearchTHigh));
static_assert(kLow == double(63.15f) && kHigh == double(373.15f), "rounded once, not twice");
static_assert(kLow == 63.150001525878906 && kHigh == 373.1499938964844, "the values as before");
constexpr int kEvaluations = 60;

}  // namespace

void entropy_lever(Workspace& ws, const double* z, double T, double V_a, double V_b, double f_a,
                   double f_b, TpState& st) {
    const double R = kGasConstant;
    double& V = st.vap.frac;
    double& L = st.liq.frac;
    V = V_a - (V_b - V_a) * f_a / (f_b - f_a);
    L = 1.0 - V;
    double* x = st.liq.val.x;
    double* y = st.vap.val.x;
    for (int i = 0; i < kComponents; ++i) {
        x[i] = z[i] / (V * st.K[i] + L);
        y[i] = st.K[i] * x[i];
    }
    PhaseState& vap = st.vap;
    PhaseState& liq = st.liq;
    EOSDER(ws.eos, T, vap.val.rho, y, kComponents, vap.mix, vap.der, 1);
    vap.val.s = ENTROP(vap.val.rho, R, T, y, ws.aux.SIG, kComponents, vap.mix, vap.der);
    EOSDER(ws.eos, T, liq.val.rho, x, kComponents, liq.mix, liq.der, 1);
    liq.val.s = ENTROP(liq.val.rho, R, T, x, ws.aux.SIG, kComponents, liq.mix, liq.der);
    ws.eos.counts.entropies += 2;
}

bool TSVN(Workspace& ws, const double* z, double P_pa, double s_t, double* rec, int& status) {
    TsvnMemory& m = ws.tsvn;
    TpState& st = m.st;
    RootSearch& search = m.search;
    const double P = P_pa / 1000.0;  // kPa; the caller's value is not changed

    // The status is first written by the density searches of the first
    // evaluation. V_a and V_b are kept from the previous call; every search
    // assigns both before it reads them.
    double T;
    const SearchSettings how = {kLow, kHigh, kEvaluations, &PhaseValues::s};
    if (!search_temperature(ws, z, P, s_t, how,
                            {st, search, m.s_last, m.rel, m.V_a, m.V_b, nullptr, nullptr}, T,
                            status))
        return false;

    // The bracket closed on an entropy jump: one lever step between the
    // bracket ends on the search's residuals, compositions from the K-values
    // of the last state (not renormalised), phase entropies at the densities
    // and coefficient sets that state left.
    if (std::fabs(m.rel) > kTemperatureSearchTol && m.V_a != m.V_b)
        entropy_lever(ws, z, T, m.V_a, m.V_b, search.fa, search.fb, st);

    finish_temperature_search(ws.eos, ws.aux, P, T, st, false, rec);
    return true;
}

}  // namespace vorn
