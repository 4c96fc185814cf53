// The kernels the solvers spend their time in, each on a phase of air at
// 1 atm and 80 K (the liquid and the vapour of the two-phase split).
#include <benchmark/benchmark.h>

#include "bench_states.h"
#include "equilibrium/kvalue.h"
#include "eos/eos.h"
#include "model/constants.h"
#include "solvers/flash.h"
#include "transport/transport.h"

namespace {

using namespace vorn;
using vorn_bench::kAir;

constexpr double kR = kGasConstant;

// The liquid and vapour of air at 1 atm and 80 K, compositions near the split.
constexpr double kLiquid[3] = {0.65, 0.013, 0.337};
constexpr double kVapour[3] = {0.886, 0.006, 0.108};

struct Setup {
    EOSWRK eos;
    AUXWRK aux;
    MIXCOF mixL, mixV;
    double rhoL = 0, rhoV = 0;
    Setup() {
        EOSSET(eos, kCodes, 3, 80.0);
        AUXSET(aux, kCodes, 3);
        IDGAS(aux, 3, 80.0);
        int status = 0;
        rhoL = RHOLIQ(eos, kR, 80.0, 101.325, kLiquid, 3, mixL, status);
        rhoV = RHOVAP(eos, kR, 80.0, 101.325, kVapour, 3, mixV, status);
    }
};

void BM_EOSSET(benchmark::State& state) {
    EOSWRK eos;
    double T = 80.0;
    for (auto _ : state) {
        EOSSET(eos, kCodes, 3, T);
        benchmark::DoNotOptimize(eos);
    }
}
BENCHMARK(BM_EOSSET);

void BM_EOSMIX(benchmark::State& state) {
    Setup s;
    MIXCOF mix;
    for (auto _ : state) {
        EOSMIX(s.eos, kLiquid, 3, mix);
        benchmark::DoNotOptimize(mix);
    }
}
BENCHMARK(BM_EOSMIX);

void BM_PRESS(benchmark::State& state) {
    Setup s;
    double rho = s.rhoL;
    for (auto _ : state) benchmark::DoNotOptimize(PRESS(rho, kR, 80.0, s.mixL));
}
BENCHMARK(BM_PRESS);

void BM_RHOLIQ(benchmark::State& state) {
    Setup s;
    MIXCOF mix;
    int status = 0;
    for (auto _ : state) benchmark::DoNotOptimize(RHOLIQ(s.eos, kR, 80.0, 101.325, kLiquid, 3, mix, status));
}
BENCHMARK(BM_RHOLIQ);

void BM_RHOVAP(benchmark::State& state) {
    Setup s;
    MIXCOF mix;
    int status = 0;
    for (auto _ : state) benchmark::DoNotOptimize(RHOVAP(s.eos, kR, 80.0, 101.325, kVapour, 3, mix, status));
}
BENCHMARK(BM_RHOVAP);

void BM_FUGLN(benchmark::State& state) {
    Setup s;
    for (auto _ : state) benchmark::DoNotOptimize(FUGLN(s.eos, s.rhoL, kR, 80.0, kLiquid, 3, s.mixL, 0));
}
BENCHMARK(BM_FUGLN);

void BM_KVALUE(benchmark::State& state) {
    double y[3], K[3], S;
    for (auto _ : state) {
        KVALUE(101325.0, 80.0, kLiquid, y, K, S);
        benchmark::DoNotOptimize(K);
    }
}
BENCHMARK(BM_KVALUE);

void BM_FLASH(benchmark::State& state) {
    // the two-phase split of air at 1 atm and 80 K from the vapour-pressure
    // K-values, on memory zeroed as at load
    Setup s;
    FlashMemory mem;
    double K[3];
    PhaseState liq, vap;
    int status = 0;
    long passes = 0;
    for (auto _ : state) {
        mem = FlashMemory{};
        for (int i = 0; i < 3; ++i) K[i] = PSATR(s.aux, 80.0, 101.325, i);
        FLASH(s.eos, mem, 80.0, 101.325, kAir, K, liq, vap, status);
        passes += mem.passes;
        benchmark::DoNotOptimize(liq);
        benchmark::DoNotOptimize(vap);
    }
    const double L = liq.frac;
    if (status != 0 || !(L > 0.0 && L < 1.0)) state.SkipWithError("not a two-phase split");
    state.counters["flash_passes"] =
        benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FLASH);

void BM_TRANCS(benchmark::State& state) {
    Setup s;
    TransportOutput out = {0, 0, 0, 0};
    for (auto _ : state) {
        const TransportInput in = {80.0,    s.aux.Pc, s.aux.Tc,     s.aux.CPIG,
                                   kLiquid, kVapour,  1.0 / s.rhoL, 1.0 / s.rhoV};
        TRANCS(in, TransportPhases::both, 0.5, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_TRANCS);

void BM_TRANKT(benchmark::State& state) {
    Setup s;
    TransportOutput out = {0, 0, 0, 0};
    for (auto _ : state) {
        const TransportInput in = {80.0,    s.aux.Pc, s.aux.Tc,     s.aux.CPIG,
                                   kLiquid, kVapour,  1.0 / s.rhoL, 1.0 / s.rhoV};
        TRANKT(in, TransportPhases::both, 0.5, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_TRANKT);

}  // namespace
