// The reference model's saturation, vapour-fraction and enthalpy routines
// beside the legacy routine for the same state, in one run: the benchmark's
// own time is the reference routine's; the counters give the legacy
// routine's time per call on the same state (measured in the same process
// just before) and the ratio reference / legacy.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_states.h"
#include "models/reference/reference.h"
#include "models/reference/saturation.h"
#include "vorn32.h"

namespace {

using namespace vorn_bench;
namespace ref = vorn::reference;

// Microseconds per call of the legacy routine on a kept workspace.
template <class Call>
double legacy_microseconds(Call call) {
    vorn_workspace* ws = vorn_workspace_create();
    double rec[VORN_RECORD_FIELDS];
    int32_t status = 0;
    call(ws, rec, status);
    constexpr int kCalls = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
        call(ws, rec, status);
        benchmark::DoNotOptimize(rec);
    }
    const std::chrono::duration<double, std::micro> d = std::chrono::steady_clock::now() - start;
    vorn_workspace_destroy(ws);
    return status == VORN_OK ? d.count() / kCalls : -1.0;
}

template <class Reference, class Legacy>
void beside(benchmark::State& state, Reference reference, Legacy legacy) {
    const double t_legacy = legacy_microseconds(legacy);
    if (reference() != ref::kOk) {
        state.SkipWithError("reference call failed");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    long calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reference());
        ++calls;
    }
    const std::chrono::duration<double, std::micro> d = std::chrono::steady_clock::now() - start;
    const double t_reference = d.count() / static_cast<double>(calls);
    state.counters["legacy_us"] = t_legacy;
    state.counters["reference_us"] = t_reference;
    state.counters["reference_over_legacy"] = t_reference / t_legacy;
}

// Bubble (q = 0) or dew (q = 1) temperature at P beside TLVN.
void REF_tsat(benchmark::State& state, double P, double q) {
    ref::Equilibrium e;
    beside(
        state, [&] { return ref::temperature_at_vapour_fraction(kAir, P, q, e); },
        [&](vorn_workspace* ws, double* rec, int32_t& status) {
            double L = q == 0 ? 1.0 : 0.0;
            vorn_tlvn(ws, kAir, &P, &L, rec, &status);
        });
}
BENCHMARK_CAPTURE(REF_tsat, air_1atm_bubble, kAtm, 0.0);
BENCHMARK_CAPTURE(REF_tsat, air_1atm_dew, kAtm, 1.0);
BENCHMARK_CAPTURE(REF_tsat, air_3MPa_bubble, 3.0e6, 0.0);
BENCHMARK_CAPTURE(REF_tsat, air_3MPa_dew, 3.0e6, 1.0);

// Bubble or dew pressure at T beside PLVN (the legacy model's saturation
// temperatures at 1 atm and 3 MPa).
void REF_psat(benchmark::State& state, double T, double q) {
    ref::Equilibrium e;
    beside(
        state, [&] { return ref::pressure_at_vapour_fraction(kAir, T, q, e); },
        [&](vorn_workspace* ws, double* rec, int32_t& status) {
            double L = q == 0 ? 1.0 : 0.0;
            vorn_plvn(ws, kAir, &T, &L, rec, &status);
        });
}
BENCHMARK_CAPTURE(REF_psat, air_1atm_bubble, kAirBubble1atm, 0.0);
BENCHMARK_CAPTURE(REF_psat, air_1atm_dew, kAirDew1atm, 1.0);
BENCHMARK_CAPTURE(REF_psat, air_3MPa_bubble, kAirBubble3MPa, 0.0);
BENCHMARK_CAPTURE(REF_psat, air_3MPa_dew, kAirDew3MPa, 1.0);

// The state at q = 0.5 and P beside vorn_pq.
void REF_pq(benchmark::State& state, double P) {
    ref::Equilibrium e;
    const double q = 0.5;
    beside(
        state, [&] { return ref::temperature_at_vapour_fraction(kAir, P, q, e); },
        [&](vorn_workspace* ws, double* rec, int32_t& status) {
            vorn_pq(ws, kAir, &P, &q, rec, &status);
        });
}
BENCHMARK_CAPTURE(REF_pq, air_1atm_half, kAtm);
BENCHMARK_CAPTURE(REF_pq, air_3MPa_half, 3.0e6);

// T at given h (or s) and P, two-phase: the reference model's target is its
// own h (s) at q = 0.5; THVN (TSVN) beside it on the legacy model's
// two-phase target at 1 atm.
void REF_hs(benchmark::State& state, double P, bool entropy) {
    ref::Equilibrium e;
    ref::PhaseState L, V;
    if (ref::temperature_at_vapour_fraction(kAir, P, 0.5, e) != ref::kOk ||
        ref::phase_at_density(e.liquid, e.T, e.rho_liquid, L) != ref::kOk ||
        ref::phase_at_density(e.vapour, e.T, e.rho_vapour, V) != ref::kOk) {
        state.SkipWithError("no two-phase target");
        return;
    }
    const double target = entropy ? 0.5 * (L.s + V.s) : 0.5 * (L.h + V.h);
    ref::TpState out;
    beside(
        state,
        [&] {
            return entropy ? ref::state_at_entropy(kAir, P, target, out)
                           : ref::state_at_enthalpy(kAir, P, target, out);
        },
        [&](vorn_workspace* ws, double* rec, int32_t& status) {
            double Pl = kAtm;
            if (entropy) vorn_tsvn(ws, kAir, &Pl, &kAirTwoPhaseEntropy, rec, &status);
            else vorn_thvn(ws, kAir, &Pl, &kAirTwoPhaseEnthalpy, rec, &status);
        });
}
BENCHMARK_CAPTURE(REF_hs, ph_air_1atm_two_phase, kAtm, false);
BENCHMARK_CAPTURE(REF_hs, ps_air_1atm_two_phase, kAtm, true);
BENCHMARK_CAPTURE(REF_hs, ph_air_3MPa_two_phase, 3.0e6, false);

}  // namespace
