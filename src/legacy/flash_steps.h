// The legacy routines' steps that the enthalpy and entropy fallback
// (composed/hs.h) takes from the isothermal flash: TPSTAT on a memory of the
// fallback's own, HSPLIT (THVN's split at an enthalpy jump), TSVN's entropy
// lever, and the searches' last steps.
#pragma once

#include "core/constants.h"
#include "legacy/flash.h"
#include "legacy/thvn.h"
#include "legacy/tpstat.h"
#include "legacy/workspace.h"

namespace vorn {
namespace legacy {

class FlashSteps {
public:
    using Memory = FlashMemory;

    explicit FlashSteps(Workspace& ws) : ws_(ws) {}

    int state(Memory& mem, const double* z, double P, double T, TpState& st, int& code) {
        return TPSTAT(ws_.eos, ws_.aux, mem, z, P, T, st, code, false);
    }
    void enthalpy_split(const double* z, double h, double P, double T, double V_a, double h_a,
                        double V_b, double h_b, TpState& st) {
        double KE[3], KM[3];
        for (int i = 0; i < kComponents; ++i) KE[i] = KM[i] = st.K[i];
        SplitBracket bracket = {V_a, h_a, V_b, h_b};
        HSPLIT(ws_.eos, ws_.aux, z, h, P, T, bracket, st, KE, KM);
    }
    void entropy_split(const double* z, double T, double V_a, double V_b, double f_a, double f_b,
                       TpState& st) {
        entropy_lever(ws_, z, T, V_a, V_b, f_a, f_b, st);
    }
    void finish(double P, double T, TpState& st, bool enthalpy_searched, double* rec) {
        finish_temperature_search(ws_.eos, ws_.aux, P, T, st, enthalpy_searched, rec);
    }

private:
    Workspace& ws_;
};

}  // namespace legacy
}  // namespace vorn
