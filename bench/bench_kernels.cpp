// The kernels the solvers spend their time in, each on a phase of air at
// 1 atm and 80 K (the liquid and the vapour of the two-phase split). Each
// kernel that a routine's floor counts (scripts/bench.sh) has its median
// here: one call of the kernel as the routines call it.
#include <benchmark/benchmark.h>

#include "bench_states.h"
#include "models/bender/kvalue.h"
#include "models/bender/phase.h"
#include "models/bender/eos.h"
#include "models/bender/constants.h"
#include "legacy/flash.h"
#include "legacy/tpstat.h"
#include "models/bender/transport.h"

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
    // The liquid as the solvers carry it, with its MIXDER set.
    PhaseState liquid() const {
        PhaseState ph;
        for (int i = 0; i < 3; ++i) ph.val.x[i] = kLiquid[i];
        ph.val.rho = rhoL;
        ph.mix = mixL;
        EOSDER(eos, 80.0, rhoL, kLiquid, 3, mixL, ph.der, 1);
        return ph;
    }
    PhaseState vapour() const {
        PhaseState ph;
        for (int i = 0; i < 3; ++i) ph.val.x[i] = kVapour[i];
        ph.val.rho = rhoV;
        ph.mix = mixV;
        EOSDER(eos, 80.0, rhoV, kVapour, 3, mixV, ph.der, 1);
        return ph;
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

void BM_EOSSET_SECOND(benchmark::State& state) {
    // the second derivatives of a set-up, formed on their first use
    EOSWRK eos;
    EOSSET(eos, kCodes, 3, 80.0);
    for (auto _ : state) {
        eos.second_derivatives_ready = 0;
        EOSSET_SECOND(eos);
        benchmark::DoNotOptimize(eos);
    }
}
BENCHMARK(BM_EOSSET_SECOND);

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

// The density searches, with their steps as counters (per search): the
// floor takes a step's cost as (search - EOSMIX) / steps, so that a search
// that needs more steps than these costs more.
void density_steps(benchmark::State& state, const Setup& s, long pressures0, long slopes0) {
    using benchmark::Counter;
    state.counters["pressure_evaluations"] = Counter(
        static_cast<double>(s.eos.counts.pressure_evaluations - pressures0), Counter::kAvgIterations);
    state.counters["slope_evaluations"] = Counter(
        static_cast<double>(s.eos.counts.slope_evaluations - slopes0), Counter::kAvgIterations);
}

void BM_RHOLIQ(benchmark::State& state) {
    Setup s;
    MIXCOF mix;
    int status = 0;
    const KernelCounts c = s.eos.counts;
    for (auto _ : state) benchmark::DoNotOptimize(RHOLIQ(s.eos, kR, 80.0, 101.325, kLiquid, 3, mix, status));
    density_steps(state, s, c.pressure_evaluations, c.slope_evaluations);
}
BENCHMARK(BM_RHOLIQ);

void BM_RHOVAP(benchmark::State& state) {
    Setup s;
    MIXCOF mix;
    int status = 0;
    const KernelCounts c = s.eos.counts;
    for (auto _ : state) benchmark::DoNotOptimize(RHOVAP(s.eos, kR, 80.0, 101.325, kVapour, 3, mix, status));
    density_steps(state, s, c.pressure_evaluations, c.slope_evaluations);
}
BENCHMARK(BM_RHOVAP);

void BM_FUGLN(benchmark::State& state) {
    Setup s;
    for (auto _ : state) benchmark::DoNotOptimize(FUGLN(s.eos, s.rhoL, kR, 80.0, kLiquid, 3, s.mixL, 0));
}
BENCHMARK(BM_FUGLN);

void BM_FUGLN_ALL(benchmark::State& state) {
    // every component of one phase, as the K-value updates call it
    Setup s;
    double mu[3];
    for (auto _ : state) {
        FUGLN_ALL(s.eos, s.rhoL, kR, 80.0, kLiquid, 3, s.mixL, mu);
        benchmark::DoNotOptimize(mu);
    }
}
BENCHMARK(BM_FUGLN_ALL);

void BM_EOSDER(benchmark::State& state) {
    Setup s;
    MIXDER der;
    for (auto _ : state) {
        EOSDER(s.eos, 80.0, s.rhoL, kLiquid, 3, s.mixL, der, 1);
        benchmark::DoNotOptimize(der);
    }
}
BENCHMARK(BM_EOSDER);

void BM_ENTHAL(benchmark::State& state) {
    Setup s;
    const PhaseState ph = s.liquid();
    for (auto _ : state)
        benchmark::DoNotOptimize(ENTHAL(101.325, ph.val.rho, kR, 80.0, ph.val.x, s.aux.HIG, 3, ph.mix, ph.der));
}
BENCHMARK(BM_ENTHAL);

void BM_ENTROP(benchmark::State& state) {
    Setup s;
    const PhaseState ph = s.liquid();
    for (auto _ : state)
        benchmark::DoNotOptimize(ENTROP(ph.val.rho, kR, 80.0, ph.val.x, s.aux.SIG, 3, ph.mix, ph.der));
}
BENCHMARK(BM_ENTROP);

void BM_CVCP(benchmark::State& state) {
    // CVMIX and CPMIX, as every caloric evaluation calls them together
    Setup s;
    const PhaseState ph = s.liquid();
    for (auto _ : state) {
        const double cv = CVMIX(ph.val.rho, kR, 80.0, ph.val.x, s.aux.CPIG, 3, ph.der);
        benchmark::DoNotOptimize(CPMIX(ph.val.rho, kR, 80.0, cv, ph.mix, ph.der));
    }
}
BENCHMARK(BM_CVCP);

void BM_IDGAS(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        IDGAS(s.aux, 3, 80.0);
        benchmark::DoNotOptimize(s.aux);
    }
}
BENCHMARK(BM_IDGAS);

void BM_PSATR(benchmark::State& state) {
    // one component
    Setup s;
    for (auto _ : state) benchmark::DoNotOptimize(PSATR(s.aux, 80.0, 101.325, 0));
}
BENCHMARK(BM_PSATR);

void BM_KVALUE_T(benchmark::State& state) {
    KvalueAtT t;
    for (auto _ : state) {
        KVALUE_T(101325.0, 80.0, t);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_KVALUE_T);

void BM_KVALUE_X(benchmark::State& state) {
    KvalueAtT t;
    KVALUE_T(101325.0, 80.0, t);
    double x[3] = {kLiquid[0], kLiquid[1], kLiquid[2]};
    double y[3], K[3], S;
    for (auto _ : state) {
        // x and t escape: the inline call is evaluated on every iteration
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(t);
        KVALUE_X(t, x, y, K, S);
        benchmark::DoNotOptimize(K);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KVALUE_X);

void BM_RR_SOLVE(benchmark::State& state) {
    // the flash's Rachford-Rice solution at the K-values of air's split at
    // 1 atm and 80 K; the counter is its residual evaluations, so the time
    // of one is the median over that counter
    double K[3];
    for (int i = 0; i < 3; ++i) K[i] = kVapour[i] / kLiquid[i];
    FlashMemory mem;
    long evaluations = 0;
    double u = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rachford_rice_solve(kAir, K, 3, mem, u, evaluations));
        benchmark::DoNotOptimize(u);
    }
    state.counters["rr_evaluations"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RR_SOLVE);

// Transport of the phases a call evaluates (TRANCS and TRANKT, as
// transport_pair runs them): the liquid alone, the vapour alone, both.
void BM_TRANSPORT(benchmark::State& state, TransportPhases phases, double V) {
    Setup s;
    PhaseState liq = s.liquid(), vap = s.vapour();
    liq.val.v = 1.0 / s.rhoL;
    vap.val.v = 1.0 / s.rhoV;
    for (auto _ : state) {
        transport_pair(s.eos, s.aux, 80.0, liq.val, vap.val, phases, V);
        benchmark::DoNotOptimize(liq);
        benchmark::DoNotOptimize(vap);
    }
}
BENCHMARK_CAPTURE(BM_TRANSPORT, liquid, TransportPhases::present, 0.0);
BENCHMARK_CAPTURE(BM_TRANSPORT, vapour, TransportPhases::present, 1.0);
BENCHMARK_CAPTURE(BM_TRANSPORT, both, TransportPhases::both, 0.5);

void BM_RECORD(benchmark::State& state) {
    // the record of a two-phase state: both compressibility factors, the
    // surface tension and FILLREC
    Setup s;
    TpState st;
    st.liq = s.liquid();
    st.vap = s.vapour();
    st.liq.frac = 0.5;
    st.vap.frac = 0.5;
    for (PhaseState* ph : {&st.liq, &st.vap}) {
        ph->val.v = 1.0 / ph->val.rho;
        ph->val.M = molar_mass(ph->val.x);
        ph->val.mass_density = ph->val.rho * ph->val.M;
    }
    double rec[kRecordFields];
    for (auto _ : state) {
        state_record(101.325, 80.0, st, rec);
        benchmark::DoNotOptimize(rec);
    }
}
BENCHMARK(BM_RECORD);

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
