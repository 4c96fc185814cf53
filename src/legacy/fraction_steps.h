// The legacy routines the vapour-fraction searches (composed/fraction.h) are
// built from: HTVN's flash state on a freshly reset workspace, its record,
// the model on the workspace (for the Newton saturation points), TLVN's and
// PLVN's saturation points, and the lever split of a single-component feed.
#pragma once

#include <cstring>

#include "core/constants.h"
#include "legacy/htvn.h"
#include "legacy/plvn.h"
#include "legacy/tlvn.h"
#include "legacy/tpstat.h"
#include "legacy/workspace.h"
#include "models/bender/model.h"
#include "models/bender/phase.h"

namespace vorn {
namespace legacy {

class FractionSteps {
public:
    // A flash state and the ideal-gas heat capacities at its T that its
    // transport values read.
    struct Snapshot {
        TpState st;
        double cpig[kComponents];
    };

    using Model = bender::Model;

    explicit FractionSteps(Workspace& ws) : ws_(ws) {}

    // The model on the workspace's working sets.
    Model model() { return Model(ws_.eos, ws_.aux); }

    // Back to the at-load state, the evaluation counters (which no result
    // depends on) kept running.
    void reset() {
        Workspace& ws = ws_;
        const long passes = ws.flash.passes, tpstat = ws.flash.tpstat_calls;
        const long searches = ws.eos.density_searches;
        const KernelCounts counts = ws.eos.counts;
        std::memset(static_cast<void*>(&ws), 0, sizeof ws);
        ws.flash.passes = passes;
        ws.flash.tpstat_calls = tpstat;
        ws.eos.density_searches = searches;
        ws.eos.counts = counts;
    }

    // HTVN's state at (T, P kPa) without its transport values and record,
    // which only the point a search returns needs (record): the search reads
    // the vapour fraction alone, the flash and the caloric values do not read
    // transport values, and the correlations keep no state, so the record
    // formed later from the kept state is the one HTVN would have written.
    bool state(const double* z, double P, double T, Snapshot& snap, int& code) {
        if (TPSTAT(ws_.eos, ws_.aux, ws_.flash, z, P, T, ws_.htvn, code, false) == 1) return false;
        snap.st = ws_.htvn;
        for (int i = 0; i < kComponents; ++i) snap.cpig[i] = ws_.aux.CPIG[i];
        return true;
    }
    static double vapour_fraction(const Snapshot& snap) { return snap.st.vap.frac; }

    // HTVN's record of a kept state: the transport values TPSTAT would have
    // formed (the auxiliary constants as every TPSTAT sets them, the heat
    // capacities at the state's T), then the record.
    void record(Snapshot& snap, double P, double T, double* rec) {
        AUXWRK aux;
        AUXSET(aux, kCodes, kComponents);
        for (int i = 0; i < kComponents; ++i) aux.CPIG[i] = snap.cpig[i];
        const double V = snap.st.vap.frac;
        transport_pair(ws_.eos, aux, T, snap.st.liq.val, snap.st.vap.val,
                       TransportPhases::present, V);
        state_record(P, T, snap.st, rec);
        ++ws_.eos.counts.records;
    }

    // TLVN (temperature true: the pressure fixed, Pa) or PLVN (the
    // temperature fixed, K).
    bool saturation(bool temperature, const double* z, double fixed, double L, double* rec,
                    int& code) {
        return temperature ? TLVN(ws_, z, fixed, L, rec, code) : PLVN(ws_, z, fixed, L, rec, code);
    }

    // The state at the jump of a single-component feed: the lever split q
    // between HTVN's all-liquid state (P_l Pa, T_l) and its all-vapour state
    // (P_v, T_v), the record at the liquid's temperature and pressure.
    void lever_split(const double* z, double P_l, double T_l, double P_v, double T_v, double q,
                     double* rec) {
        int st = 0;
        reset();
        HTVN(ws_, z, P_v, T_v, rec, st);
        const PhaseState vapour = ws_.htvn.vap;
        reset();
        HTVN(ws_, z, P_l, T_l, rec, st);
        TpState& s = ws_.htvn;
        s.vap = vapour;
        s.vap.frac = q;
        s.liq.frac = 1.0 - q;
        state_record(P_l / 1000.0, T_l, s, rec);
        ++ws_.eos.counts.records;
    }

private:
    Workspace& ws_;
};

}  // namespace legacy
}  // namespace vorn
