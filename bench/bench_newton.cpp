// The Newton routines beside the legacy routine on the same state,
// in one run: the time per call of vorn_tsat/vorn_psat (the benchmark's own
// time; vorn_ph/vorn_ps beside THVN/TSVN the same way) and, as counters, the
// legacy routine's time per call on the same state (TLVN/PLVN) measured in the same process just before, and the ratio
// legacy / Newton. The _fresh states reset the workspace before every call
// of either routine (the cost of a first call, without what an earlier call
// on the same state left in the workspace: PLVN's bubble search starts from
// the K-values it kept).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_states.h"
#include "vorn32.h"

namespace {

using namespace vorn_bench;

// Microseconds per call of call(ws, rec) over a fixed number of calls (after
// one untimed call).
template <class Call>
double microseconds_per_call(vorn_workspace* ws, Call call, int calls) {
    double rec[VORN_RECORD_FIELDS];
    call(ws, rec);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        call(ws, rec);
        benchmark::DoNotOptimize(rec);
    }
    const std::chrono::duration<double, std::micro> d = std::chrono::steady_clock::now() - start;
    return d.count() / calls;
}

template <class Newton, class Legacy>
void side_by_side(benchmark::State& state, Newton newton_call, Legacy legacy_call, bool fresh) {
    auto newton = [&](vorn_workspace* ws, double* rec) {
        if (fresh) vorn_workspace_reset(ws);
        return newton_call(ws, rec);
    };
    auto legacy = [&](vorn_workspace* ws, double* rec) {
        if (fresh) vorn_workspace_reset(ws);
        return legacy_call(ws, rec);
    };
    vorn_workspace* ws = vorn_workspace_create();
    double rec[VORN_RECORD_FIELDS] = {};
    if (newton(ws, rec) != VORN_OK || legacy(ws, rec) != VORN_OK) {
        state.SkipWithError("call failed");
        vorn_workspace_destroy(ws);
        return;
    }
    constexpr int kCalls = 2000;
    const double t_legacy = microseconds_per_call(ws, legacy, kCalls);
    const double t_newton = microseconds_per_call(ws, newton, kCalls);
    int32_t worst = VORN_OK;
    for (auto _ : state) {
        const int32_t status = newton(ws, rec);
        if (status != VORN_OK) worst = status;
        benchmark::DoNotOptimize(rec);
        benchmark::ClobberMemory();
    }
    state.counters["legacy_us"] = t_legacy;
    state.counters["newton_us"] = t_newton;
    state.counters["legacy_ratio"] = t_legacy / t_newton;
    if (worst != VORN_OK) state.SkipWithError("call failed");
    vorn_workspace_destroy(ws);
}

// A Newton saturation routine beside the legacy one on the same point (the
// legacy routine's L: 1 for a bubble point, 0 for a dew point).
using NewtonSaturation = int32_t (*)(vorn_workspace*, const double*, const double*, int32_t,
                                     double*, int32_t*);
using LegacySaturation = int32_t (*)(vorn_workspace*, const double*, const double*, double*,
                                     double*, int32_t*);

void saturation_side_by_side(benchmark::State& state, NewtonSaturation newton,
                             LegacySaturation legacy, const double* x, double given,
                             int32_t kind, bool fresh) {
    side_by_side(
        state,
        [&](vorn_workspace* ws, double* rec) {
            int32_t status = 0;
            newton(ws, x, &given, kind, rec, &status);
            return status;
        },
        [&](vorn_workspace* ws, double* rec) {
            int32_t status = 0;
            double L = kind == VORN_KIND_BUBBLE ? 1.0 : 0.0;
            legacy(ws, x, &given, &L, rec, &status);
            return status;
        },
        fresh);
}

void TSAT_state(benchmark::State& state, const double* x, double P, int32_t kind, bool fresh) {
    saturation_side_by_side(state, vorn_tsat, vorn_tlvn, x, P, kind, fresh);
}
BENCHMARK_CAPTURE(TSAT_state, air_1atm_bubble, kAir, kAtm, VORN_KIND_BUBBLE, false);
BENCHMARK_CAPTURE(TSAT_state, air_1atm_bubble_fresh, kAir, kAtm, VORN_KIND_BUBBLE, true);
BENCHMARK_CAPTURE(TSAT_state, air_1atm_dew, kAir, kAtm, VORN_KIND_DEW, false);
BENCHMARK_CAPTURE(TSAT_state, air_1atm_dew_fresh, kAir, kAtm, VORN_KIND_DEW, true);
BENCHMARK_CAPTURE(TSAT_state, air_3MPa_bubble, kAir, 3.0e6, VORN_KIND_BUBBLE, false);
BENCHMARK_CAPTURE(TSAT_state, air_3MPa_dew, kAir, 3.0e6, VORN_KIND_DEW, false);

void PSAT_state(benchmark::State& state, const double* x, double T, int32_t kind, bool fresh) {
    saturation_side_by_side(state, vorn_psat, vorn_plvn, x, T, kind, fresh);
}
BENCHMARK_CAPTURE(PSAT_state, air_1atm_bubble, kAir, kAirBubble1atm, VORN_KIND_BUBBLE, false);
BENCHMARK_CAPTURE(PSAT_state, air_1atm_bubble_fresh, kAir, kAirBubble1atm, VORN_KIND_BUBBLE, true);
BENCHMARK_CAPTURE(PSAT_state, air_1atm_dew, kAir, kAirDew1atm, VORN_KIND_DEW, false);
BENCHMARK_CAPTURE(PSAT_state, air_1atm_dew_fresh, kAir, kAirDew1atm, VORN_KIND_DEW, true);
BENCHMARK_CAPTURE(PSAT_state, air_3MPa_bubble, kAir, kAirBubble3MPa, VORN_KIND_BUBBLE, false);
BENCHMARK_CAPTURE(PSAT_state, air_3MPa_dew, kAir, kAirDew3MPa, VORN_KIND_DEW, false);

// vorn_ph beside THVN and vorn_ps beside TSVN on one target.
void HS_state(benchmark::State& state, const double* z, double P, double target, bool entropy,
              bool fresh) {
    side_by_side(
        state,
        [&](vorn_workspace* ws, double* rec) {
            int32_t status = 0;
            if (entropy)
                vorn_ps(ws, z, &P, &target, rec, &status);
            else
                vorn_ph(ws, z, &P, &target, rec, &status);
            return status;
        },
        [&](vorn_workspace* ws, double* rec) {
            int32_t status = 0;
            if (entropy)
                vorn_tsvn(ws, z, &P, &target, rec, &status);
            else
                vorn_thvn(ws, z, &P, &target, rec, &status);
            return status;
        },
        fresh);
}
BENCHMARK_CAPTURE(HS_state, ph_air_1atm_two_phase, kAir, kAtm, kAirTwoPhaseEnthalpy, false, false);
BENCHMARK_CAPTURE(HS_state, ph_air_1atm_two_phase_fresh, kAir, kAtm, kAirTwoPhaseEnthalpy, false,
                  true);
BENCHMARK_CAPTURE(HS_state, ps_air_1atm_two_phase, kAir, kAtm, kAirTwoPhaseEntropy, true, false);
BENCHMARK_CAPTURE(HS_state, ps_air_1atm_two_phase_fresh, kAir, kAtm, kAirTwoPhaseEntropy, true,
                  true);
BENCHMARK_CAPTURE(HS_state, ph_air_1atm_liquid, kAir, kAtm, kAirLiquidEnthalpy, false, false);
BENCHMARK_CAPTURE(HS_state, ph_air_1atm_vapour, kAir, kAtm, kAirVapourEnthalpy, false, false);
BENCHMARK_CAPTURE(HS_state, ph_air_2MPa_two_phase, kAir, 2.0e6, kAir2MPaEnthalpy, false, false);
BENCHMARK_CAPTURE(HS_state, ps_air_2MPa_two_phase, kAir, 2.0e6, kAir2MPaEntropy, true, false);
BENCHMARK_CAPTURE(HS_state, ph_nitrogen_1atm_jump, kNitrogen, kAtm, kNitrogenMidEnthalpy, false,
                  false);
BENCHMARK_CAPTURE(HS_state, ps_nitrogen_1atm_jump, kNitrogen, kAtm, kNitrogenMidEntropy, true,
                  false);

}  // namespace
