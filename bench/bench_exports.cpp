// Time per call of each exported routine on representative states, with the
// number of evaluations behind each call (flash passes, density searches,
// TPSTAT calls) as counters, averaged over the timed calls.
//
// Every state is called repeatedly on one workspace, as a caller evaluating
// the same state again sees it: the first call, from the at-load state, is
// not timed.
#include <benchmark/benchmark.h>

#include "bench_states.h"
#include "interface/workspace_handle.h"
#include "vorn32.h"

namespace {

using namespace vorn_bench;

// The evaluation counters of one workspace: the three the routines' results
// are checked against (flash passes, TPSTAT calls, density searches) and the
// kernel counts the floor is formed from (KernelCounts).
struct Counts {
    // Held by value, as is k below, so a Counts taken before the timed loop keeps its numbers
    // while the workspace goes on counting.
    long tpstat, flash_passes, density_searches;
    vorn::KernelCounts k;
    // Reads straight through ws without a null check, so the workspace must exist and must not
    // have been destroyed yet.
    explicit Counts(const vorn_workspace* ws)
        : tpstat(ws->ws.flash.tpstat_calls),
          flash_passes(ws->ws.flash.passes),
          density_searches(ws->ws.eos.density_searches),
          k(ws->ws.eos.counts) {}
};

// Publishes the growth of each count between two snapshots of the same workspace. The counts run
// on from call to call, so only the difference belongs to the timed loop.
void report(benchmark::State& state, const Counts& before, const Counts& after) {
    using benchmark::Counter;
    // kAvgIterations makes the library divide by the iteration count: a count that goes from 40 to
    // 3040 over 1000 iterations is shown as 3 per call. A fractional value means that the calls
    // did not all do the same work.
    const auto put = [&](const char* name, long b, long a) {
        state.counters[name] = Counter(static_cast<double>(a - b), Counter::kAvgIterations);
    };
    put("flash_passes", before.flash_passes, after.flash_passes);
    put("density_searches", before.density_searches, after.density_searches);
    put("tpstat", before.tpstat, after.tpstat);
    const vorn::KernelCounts &b = before.k, &a = after.k;
    put("setups", b.setups, a.setups);
    put("second_setups", b.second_setups, a.second_setups);
    put("liquid_searches", b.liquid_searches, a.liquid_searches);
    put("pressure_evaluations", b.pressure_evaluations, a.pressure_evaluations);
    put("slope_evaluations", b.slope_evaluations, a.slope_evaluations);
    put("fugacity_phases", b.fugacity_phases, a.fugacity_phases);
    put("fugacity_single", b.fugacity_single, a.fugacity_single);
    put("derivative_sets", b.derivative_sets, a.derivative_sets);
    put("enthalpies", b.enthalpies, a.enthalpies);
    put("entropies", b.entropies, a.entropies);
    put("heat_capacities", b.heat_capacities, a.heat_capacities);
    put("ideal_gas", b.ideal_gas, a.ideal_gas);
    put("vapour_pressures", b.vapour_pressures, a.vapour_pressures);
    put("kvalue_t", b.kvalue_t, a.kvalue_t);
    put("kvalue_x", b.kvalue_x, a.kvalue_x);
    put("rr_evaluations", b.rr_evaluations, a.rr_evaluations);
    put("transport_calls", b.transport_calls, a.transport_calls);
    put("transport_phases", b.transport_phases, a.transport_phases);
    put("records", b.records, a.records);
}

// call(ws, rec) returns the status of one call.
template <class Call>
void run(benchmark::State& state, Call call) {
    // One workspace serves the whole run, so each timed call starts from what the call before it
    // left there. Every way out of this function has to destroy it.
    vorn_workspace* ws = vorn_workspace_create();
    double rec[VORN_RECORD_FIELDS] = {};
    // This is the untimed first call. If it fails, the function returns before the timed loop, so
    // no time is reported for a state that cannot be evaluated.
    if (call(ws, rec) != VORN_OK) {
        state.SkipWithError("call failed");
        vorn_workspace_destroy(ws);
        return;
    }
    // Taken after the first call, so that the evaluations of that call stay out of the averages.
    const Counts before(ws);
    // Holds the last status that was not VORN_OK, not the largest one; it is only compared with
    // VORN_OK after the loop.
    int32_t worst = VORN_OK;
    for (auto _ : state) {
        const int32_t status = call(ws, rec);
        if (status != VORN_OK) worst = status;
        // The record counts as used and memory as changed, so the compiler can neither drop the
        // call nor move its writes out of the iteration.
        benchmark::DoNotOptimize(rec);
        benchmark::ClobberMemory();
    }
    // The second snapshot reads the workspace, so it has to come before the destroy below.
    report(state, before, Counts(ws));
    // A failure inside the loop does not stop the timing; it marks the whole result as an error
    // once the loop has ended.
    if (worst != VORN_OK) state.SkipWithError("call failed");
    vorn_workspace_destroy(ws);
}

// P is in Pa and T in K. The lambda takes its address arguments from this function's own
// parameters, which is valid because run finishes all calls before it returns. Success is judged
// by the status argument; the routine's return value is not used.
void HTVN_state(benchmark::State& state, const double* z, double P, double T) {
    run(state, [&](vorn_workspace* ws, double* rec) {
        int32_t status = 0;
        vorn_htvn(ws, z, &P, &T, rec, &status);
        return status;
    });
}
BENCHMARK_CAPTURE(HTVN_state, air_1atm_70K_liquid, kAir, kAtm, 70.0);
BENCHMARK_CAPTURE(HTVN_state, air_1atm_80K_two_phase, kAir, kAtm, 80.0);
BENCHMARK_CAPTURE(HTVN_state, air_1MPa_80K_liquid, kAir, 1.0e6, 80.0);
BENCHMARK_CAPTURE(HTVN_state, air_1atm_300K_gas, kAir, kAtm, 300.0);
BENCHMARK_CAPTURE(HTVN_state, air_2000kPa_119K_two_phase_blend, kAir, 2.0e6, 119.0);
BENCHMARK_CAPTURE(HTVN_state, air_3000kPa_127.3K_two_phase, kAir, 3.0e6, 127.3);
BENCHMARK_CAPTURE(HTVN_state, nitrogen_1atm_at_boiling_point, kNitrogen, kAtm, kNitrogenBoiling);

// The enthalpy h in J/mol is given and the temperature is what the routine has to find.
void THVN_state(benchmark::State& state, const double* z, double P, double h) {
    run(state, [&](vorn_workspace* ws, double* rec) {
        int32_t status = 0;
        vorn_thvn(ws, z, &P, &h, rec, &status);
        return status;
    });
}
BENCHMARK_CAPTURE(THVN_state, air_1atm_liquid, kAir, kAtm, kAirLiquidEnthalpy);
BENCHMARK_CAPTURE(THVN_state, air_1atm_two_phase, kAir, kAtm, kAirTwoPhaseEnthalpy);
BENCHMARK_CAPTURE(THVN_state, air_1atm_vapour, kAir, kAtm, kAirVapourEnthalpy);
BENCHMARK_CAPTURE(THVN_state, air_2000kPa_two_phase, kAir, 2.0e6, kAir2MPaEnthalpy);
// A pure component boils at one temperature at a given pressure, so enthalpy jumps there and
// temperature alone cannot fix the split. The mixture states above do not have this case.
BENCHMARK_CAPTURE(THVN_state, nitrogen_1atm_two_phase, kNitrogen, kAtm, kNitrogenMidEnthalpy);

// As THVN_state, with the entropy s in J/(mol K) as the target.
void TSVN_state(benchmark::State& state, const double* z, double P, double s) {
    run(state, [&](vorn_workspace* ws, double* rec) {
        int32_t status = 0;
        vorn_tsvn(ws, z, &P, &s, rec, &status);
        return status;
    });
}
BENCHMARK_CAPTURE(TSVN_state, air_1atm_liquid, kAir, kAtm, kAirLiquidEntropy);
BENCHMARK_CAPTURE(TSVN_state, air_1atm_two_phase, kAir, kAtm, kAirTwoPhaseEntropy);
BENCHMARK_CAPTURE(TSVN_state, air_1atm_vapour, kAir, kAtm, kAirVapourEntropy);
BENCHMARK_CAPTURE(TSVN_state, air_2000kPa_two_phase, kAir, 2.0e6, kAir2MPaEntropy);
BENCHMARK_CAPTURE(TSVN_state, nitrogen_1atm_two_phase, kNitrogen, kAtm, kNitrogenMidEntropy);

void TLVN_state(benchmark::State& state, double P, double L0) {
    run(state, [&](vorn_workspace* ws, double* rec) {
        int32_t status = 0;
        // L is read and written back by the routine, so each call gets a new copy of L0. With one
        // shared variable, later calls would start from an earlier result.
        double L = L0;
        vorn_tlvn(ws, kAir, &P, &L, rec, &status);
        return status;
    });
}
// L selects the saturation point: 1 for the bubble point, 0 for the dew point.
BENCHMARK_CAPTURE(TLVN_state, air_1atm_bubble, kAtm, 1.0);
BENCHMARK_CAPTURE(TLVN_state, air_1atm_dew, kAtm, 0.0);
BENCHMARK_CAPTURE(TLVN_state, air_3MPa_bubble, 3.0e6, 1.0);
BENCHMARK_CAPTURE(TLVN_state, air_3MPa_dew, 3.0e6, 0.0);

void PLVN_state(benchmark::State& state, double T, double L0) {
    run(state, [&](vorn_workspace* ws, double* rec) {
        int32_t status = 0;
        // Set again for each call, for the same reason as in TLVN_state.
        double L = L0;
        vorn_plvn(ws, kAir, &T, &L, rec, &status);
        return status;
    });
}
BENCHMARK_CAPTURE(PLVN_state, air_1atm_bubble, kAirBubble1atm, 1.0);
BENCHMARK_CAPTURE(PLVN_state, air_1atm_dew, kAirDew1atm, 0.0);
BENCHMARK_CAPTURE(PLVN_state, air_3MPa_bubble, kAirBubble3MPa, 1.0);
BENCHMARK_CAPTURE(PLVN_state, air_3MPa_dew, kAirDew3MPa, 0.0);

// The routine itself fixes the kind of point, so there is no L to restore between calls.
void BUBBLE_state(benchmark::State& state, double P) {
    run(state, [&](vorn_workspace* ws, double* rec) {
        int32_t status = 0;
        vorn_bubble(ws, kAir, &P, rec, &status);
        return status;
    });
}
BENCHMARK_CAPTURE(BUBBLE_state, air_1atm, kAtm);
BENCHMARK_CAPTURE(BUBBLE_state, air_1MPa, 1.0e6);

void DEW_state(benchmark::State& state, double P) {
    run(state, [&](vorn_workspace* ws, double* rec) {
        int32_t status = 0;
        vorn_dew(ws, kAir, &P, rec, &status);
        return status;
    });
}
BENCHMARK_CAPTURE(DEW_state, air_1atm, kAtm);
BENCHMARK_CAPTURE(DEW_state, air_1MPa, 1.0e6);

// The state at a vapour fraction: the saturation bracket (two Newton
// saturation points; TLVN or PLVN for a single component) and the search's
// HTVN states, all in the counters. Air at 1 atm, q = 0.5: target 12 us
// (55.8 us from the legacy brackets, README).
void PQ_state(benchmark::State& state, const double* z, double P, double q) {
    run(state, [&](vorn_workspace* ws, double* rec) {
        int32_t status = 0;
        vorn_pq(ws, z, &P, &q, rec, &status);
        return status;
    });
}
BENCHMARK_CAPTURE(PQ_state, air_1atm_q0.5, kAir, kAtm, 0.5);
BENCHMARK_CAPTURE(PQ_state, air_1atm_q0.1, kAir, kAtm, 0.1);
// q runs opposite to L: q = 0 is the bubble end, where TLVN takes L = 1.
BENCHMARK_CAPTURE(PQ_state, air_1atm_q0_bubble_boundary, kAir, kAtm, 0.0);
BENCHMARK_CAPTURE(PQ_state, air_3MPa_q0.5, kAir, 3.0e6, 0.5);
BENCHMARK_CAPTURE(PQ_state, nitrogen_1atm_q0.5, kNitrogen, kAtm, 0.5);

// The temperature T in K is held and the pressure is searched for, the reverse of PQ_state.
void TQ_state(benchmark::State& state, const double* z, double T, double q) {
    run(state, [&](vorn_workspace* ws, double* rec) {
        int32_t status = 0;
        vorn_tq(ws, z, &T, &q, rec, &status);
        return status;
    });
}
BENCHMARK_CAPTURE(TQ_state, air_80K_q0.5, kAir, 80.0, 0.5);
BENCHMARK_CAPTURE(TQ_state, air_120K_q0.5, kAir, 120.0, 0.5);

}  // namespace
