// The T, P state of air on the reference model beside the legacy routine
// (HTVN) for the same state: one thread, the workspace kept between calls.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_states.h"
#include "models/reference/phase.h"
#include "models/reference/reference.h"
#include "vorn32.h"

namespace {

using namespace vorn_bench;

void reference_tp_state(benchmark::State& state, const double* z, double P, double T) {
    vorn::reference::Workset work;
    vorn::reference::TpState out;
    if (vorn::reference::tp_state(z, T, P, out, work) != vorn::reference::kOk) {
        state.SkipWithError("tp_state failed");
        return;
    }
    const int phases = out.phases;
    int worst = 0;
    for (auto _ : state) {
        const int rc = vorn::reference::tp_state(z, T, P, out, work);
        if (rc != 0) worst = rc;
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.counters["phases"] = phases;
    if (worst != 0) state.SkipWithError("tp_state failed");
}

// The same without the workset's starting values: a fresh workset each call.
void reference_tp_state_cold(benchmark::State& state, const double* z, double P, double T) {
    vorn::reference::TpState out;
    int worst = 0;
    for (auto _ : state) {
        vorn::reference::Workset work;
        const int rc = vorn::reference::tp_state(z, T, P, out, work);
        if (rc != 0) worst = rc;
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    if (worst != 0) state.SkipWithError("tp_state failed");
}

void legacy_htvn(benchmark::State& state, const double* z, double P, double T) {
    vorn_workspace* ws = vorn_workspace_create();
    double rec[VORN_RECORD_FIELDS] = {};
    int32_t status = 0;
    vorn_htvn(ws, z, &P, &T, rec, &status);
    for (auto _ : state) {
        vorn_htvn(ws, z, &P, &T, rec, &status);
        benchmark::DoNotOptimize(rec);
        benchmark::ClobberMemory();
    }
    if (status != VORN_OK) state.SkipWithError("HTVN failed");
    vorn_workspace_destroy(ws);
}

// vorn_state on a reference workspace: the state and its record (the
// reference transport, the legacy kinetic-theory values, the surface tension
// of a split), what a caller of the library pays beside tp_state alone.
void reference_vorn_state(benchmark::State& state, const double* z, double P, double T) {
    vorn_workspace* ws = vorn_workspace_create();
    vorn_workspace_set_model(ws, VORN_MODEL_REFERENCE);
    double rec[VORN_RECORD_FIELDS] = {};
    int32_t status = 0;
    vorn_state(ws, z, &P, &T, rec, &status);
    for (auto _ : state) {
        vorn_state(ws, z, &P, &T, rec, &status);
        benchmark::DoNotOptimize(rec);
        benchmark::ClobberMemory();
    }
    if (status != VORN_OK) state.SkipWithError("vorn_state failed");
    vorn_workspace_destroy(ws);
}

#define VORN_SIDE_BY_SIDE(name, z, P, T)                        \
    BENCHMARK_CAPTURE(reference_tp_state, name, z, P, T);       \
    BENCHMARK_CAPTURE(reference_tp_state_cold, name, z, P, T);  \
    BENCHMARK_CAPTURE(reference_vorn_state, name, z, P, T);     \
    BENCHMARK_CAPTURE(legacy_htvn, name, z, P, T)

VORN_SIDE_BY_SIDE(air_1atm_70K_liquid, kAir, kAtm, 70.0);
VORN_SIDE_BY_SIDE(air_1atm_80K_two_phase, kAir, kAtm, 80.0);
VORN_SIDE_BY_SIDE(air_1atm_300K_gas, kAir, kAtm, 300.0);
VORN_SIDE_BY_SIDE(air_2000kPa_119K_two_phase, kAir, 2.0e6, 119.0);
VORN_SIDE_BY_SIDE(air_5MPa_150K_supercritical, kAir, 5.0e6, 150.0);
VORN_SIDE_BY_SIDE(air_3MPa_100K_liquid, kAir, 3.0e6, 100.0);
VORN_SIDE_BY_SIDE(air_3MPa_130K_near_critical, kAir, 3.0e6, 130.0);

// Air over a grid of states, 60-300 K by 10 K and 0.01-10 MPa by factors of
// 10^(1/4), each state with its own kept workset (primed by one call) or a
// fresh one. The items rate is states per second; a mean hides the slow
// corners, which the states above time one by one.
void reference_tp_state_grid(benchmark::State& state, bool kept) {
    constexpr int kT = 25, kP = 13;
    static vorn::reference::Workset work[kT][kP];
    vorn::reference::TpState out;
    int worst = 0;
    for (int a = 0; a < kT; ++a)
        for (int b = 0; b < kP; ++b) {
            work[a][b] = vorn::reference::Workset();
            const double T = 60.0 + 10.0 * a, P = 1.0e4 * std::pow(10.0, 0.25 * b);
            if (vorn::reference::tp_state(kAir, T, P, out, work[a][b]) != 0) worst = 1;
        }
    for (auto _ : state) {
        for (int a = 0; a < kT; ++a)
            for (int b = 0; b < kP; ++b) {
                const double T = 60.0 + 10.0 * a, P = 1.0e4 * std::pow(10.0, 0.25 * b);
                vorn::reference::Workset fresh;
                vorn::reference::Workset& w = kept ? work[a][b] : fresh;
                if (vorn::reference::tp_state(kAir, T, P, out, w) != 0) worst = 1;
                benchmark::DoNotOptimize(out);
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kT * kP);
    if (worst != 0) state.SkipWithError("tp_state failed");
}
BENCHMARK_CAPTURE(reference_tp_state_grid, air_60_300K_10kPa_10MPa, true);
BENCHMARK_CAPTURE(reference_tp_state_grid, air_60_300K_10kPa_10MPa_fresh, false);

// One evaluation of a trial phase as the stability test makes it, and its
// parts: at 150 K and 5 MPa (air's isotherm has one root there), two
// compositions near air taken in turn, each root searched from the other's
// (the trial's last root), then the fugacity coefficients at it; the parts:
// the reducing state and density polynomial of one composition, one density
// of the polynomial, the fugacity coefficients at a root.
constexpr double kTrialT = 150.0, kTrialP = 5.0e6;
constexpr double kTrialY[2][3] = {{0.7812, 0.0093, 0.2095}, {0.7612, 0.0093, 0.2295}};

void reference_trial_evaluation(benchmark::State& state) {
    namespace ref = vorn::reference;
    const ref::PairSetTable& set = ref::pair_table(ref::PairSet::lemmon2000);
    ref::PhaseFugacity pf;
    double rho = 0;
    int worst = 0, k = 0;
    for (auto _ : state) {
        if (ref::phase_fugacity(kTrialY[k], set, kTrialT, kTrialP, ref::Phase::liquid, false, rho,
                                pf) != ref::kOk)
            worst = 1;
        rho = pf.rho;
        k = 1 - k;
        benchmark::DoNotOptimize(pf);
    }
    if (worst != 0) state.SkipWithError("phase_fugacity failed");
}
BENCHMARK(reference_trial_evaluation);

void reference_trial_parts(benchmark::State& state) {
    namespace ref = vorn::reference;
    const ref::PairSetTable& set = ref::pair_table(ref::PairSet::lemmon2000);
    const double* y = kTrialY[0];
    ref::Reducing red;
    ref::reducing(y, set, red);
    ref::DensitySearch search;
    ref::density_search(y, set, red, kTrialT, search, true);
    double rho = 0;
    if (ref::solve_density(search, red, kTrialT, kTrialP, ref::Phase::liquid, 0.0, rho) != ref::kOk) {
        state.SkipWithError("no root");
        return;
    }
    const int part = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (part == 0) {
            ref::reducing(y, set, red);
            ref::density_search(y, set, red, kTrialT, search, true);
            benchmark::DoNotOptimize(search);
        } else if (part == 1) {
            benchmark::DoNotOptimize(ref::pressure(search, rho));
        } else {
            ref::Fugacity f;
            ref::fugacity(y, set, red, search, kTrialT, rho, false, f);
            benchmark::DoNotOptimize(f);
        }
    }
    state.SetLabel(part == 0 ? "reducing state and polynomial" : part == 1 ? "one density" : "fugacity");
}
BENCHMARK(reference_trial_parts)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
