// Transport of the reference model beside the state it is computed for.
//   ReferenceState/*      the reference model's T, P state (the base);
//   ReferenceTransport/*  viscosity and conductivity of the phases of that
//                         state (the cost transport adds to the record).
// AirPhases: a liquid (90 K, 1 MPa) and a vapour (300 K, 1 atm) of air
// itself (the air correlation); TwoPhaseAir: the liquid and the vapour of
// air split at 80 K, 1 atm (mixtures: corresponding states), as the record
// evaluates them (both at once); OxygenRichLiquid: one liquid phase, 93 %
// oxygen at 90 K, 1 MPa (corresponding states); one thread.
#include <benchmark/benchmark.h>

#include "models/reference/reference.h"
#include "models/reference/transport.h"

namespace {

using namespace vorn::reference;

struct Phases {
    PhaseState liquid, vapour;
};

Phases air_phases() {
    Phases p;
    double rL = 0, rV = 0;
    density(kAirComposition, 90.0, 1.0e6, Phase::liquid, 0, rL);
    density(kAirComposition, 300.0, 101325.0, Phase::vapour, 0, rV);
    phase_at_density(kAirComposition, 90.0, rL, p.liquid);
    phase_at_density(kAirComposition, 300.0, rV, p.vapour);
    return p;
}

Phases split_air() {
    Workset work;
    TpState tp;
    tp_state(kAirComposition, 80.0, 101325.0, tp, work);
    return {tp.liquid, tp.vapour};
}

void transport_of(benchmark::State& state, const Phases& p) {
    for (auto _ : state) {
        double eta_L, lambda_L, eta_V, lambda_V;
        transport(p.liquid, eta_L, lambda_L);
        transport(p.vapour, eta_V, lambda_V);
        benchmark::DoNotOptimize(eta_L + lambda_L + eta_V + lambda_V);
    }
}

void BM_ReferenceTransport_AirPhases(benchmark::State& state) { transport_of(state, air_phases()); }

void BM_ReferenceTransport_TwoPhaseAir(benchmark::State& state) {
    const Phases p = split_air();
    for (auto _ : state) {
        double eta_L, lambda_L, eta_V, lambda_V;
        transport(p.liquid, p.vapour, eta_L, lambda_L, eta_V, lambda_V);
        benchmark::DoNotOptimize(eta_L + lambda_L + eta_V + lambda_V);
    }
}

// each phase on its own (what the pair shares, counted twice)
void BM_ReferenceTransport_TwoPhaseAirSeparately(benchmark::State& state) {
    transport_of(state, split_air());
}

void BM_ReferenceTransport_OxygenRichLiquid(benchmark::State& state) {
    const double x[3] = {0.05, 0.02, 0.93};
    double rho = 0;
    density(x, 90.0, 1.0e6, Phase::liquid, 0, rho);
    PhaseState liquid;
    phase_at_density(x, 90.0, rho, liquid);
    for (auto _ : state) {
        double eta, lambda;
        transport(liquid, eta, lambda);
        benchmark::DoNotOptimize(eta + lambda);
    }
}

void BM_ReferenceState_TwoPhaseAir(benchmark::State& state) {
    for (auto _ : state) {
        Workset work;
        TpState tp;
        tp_state(kAirComposition, 80.0, 101325.0, tp, work);
        benchmark::DoNotOptimize(tp.liquid.rho + tp.vapour.rho);
    }
}

void BM_ReferenceState_AirLiquid(benchmark::State& state) {
    for (auto _ : state) {
        Workset work;
        TpState tp;
        tp_state(kAirComposition, 90.0, 1.0e6, tp, work);
        benchmark::DoNotOptimize(tp.liquid.rho);
    }
}

}  // namespace

BENCHMARK(BM_ReferenceTransport_AirPhases);
BENCHMARK(BM_ReferenceTransport_TwoPhaseAir);
BENCHMARK(BM_ReferenceTransport_TwoPhaseAirSeparately);
BENCHMARK(BM_ReferenceTransport_OxygenRichLiquid);
BENCHMARK(BM_ReferenceState_AirLiquid);
BENCHMARK(BM_ReferenceState_TwoPhaseAir);
