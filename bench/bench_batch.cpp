// The batch routines over 10 000 mixed states (liquid, two-phase and vapour
// states of air-like mixtures from 1 atm to 3 MPa), with one thread and with
// all cores. The speed-up is the ratio of the two medians (scripts/bench.sh
// prints it). Counters: points per second and the number of points that
// did not succeed (the same with any thread count).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "batch_points.h"
#include "vorn32.h"

namespace {

constexpr size_t kPoints = vorn_bench::kBatchPoints;
using Points = vorn_bench::BatchPoints;
const Points& points() { return vorn_bench::batch_points(); }

int32_t thread_count(const benchmark::State& state) { return static_cast<int32_t>(state.range(0)); }

// batch(p, rec, status, threads) runs one batch over all points.
template <class Batch>
void run(benchmark::State& state, Batch batch) {
    const Points& p = points();
    std::vector<double> rec(VORN_RECORD_FIELDS * kPoints);
    std::vector<int32_t> status(kPoints);
    const int32_t threads = thread_count(state);
    for (auto _ : state) {
        batch(p, rec.data(), status.data(), threads);
        benchmark::DoNotOptimize(rec.data());
        benchmark::ClobberMemory();
    }
    const long failed = std::count_if(status.begin(), status.end(), [](int32_t s) { return s != 0; });
    state.counters["threads"] =
        threads == 0 ? static_cast<double>(std::max(1u, std::thread::hardware_concurrency())) : threads;
    state.counters["failed"] = static_cast<double>(failed);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPoints));
}

void HTVN_batch(benchmark::State& state) {
    const std::vector<double> T = points().spread(vorn_bench::kBatchT);
    run(state, [&](const Points& p, double* rec, int32_t* st, int32_t threads) {
        vorn_htvn_batch(kPoints, p.z.data(), p.P.data(), T.data(), rec, st, threads);
    });
}

void THVN_batch(benchmark::State& state) {
    const std::vector<double> h = points().spread(vorn_bench::kBatchH);
    run(state, [&](const Points& p, double* rec, int32_t* st, int32_t threads) {
        vorn_thvn_batch(kPoints, p.z.data(), p.P.data(), h.data(), rec, st, threads);
    });
}

void TSVN_batch(benchmark::State& state) {
    const std::vector<double> s = points().spread(vorn_bench::kBatchS);
    run(state, [&](const Points& p, double* rec, int32_t* st, int32_t threads) {
        vorn_tsvn_batch(kPoints, p.z.data(), p.P.data(), s.data(), rec, st, threads);
    });
}

void TLVN_batch(benchmark::State& state) {
    std::vector<double> L(kPoints);
    run(state, [&](const Points& p, double* rec, int32_t* st, int32_t threads) {
        L = p.L;  // read and written back per point
        vorn_tlvn_batch(kPoints, p.z.data(), p.P.data(), L.data(), rec, st, threads);
    });
}

void PLVN_batch(benchmark::State& state) {
    const std::vector<double> T = points().spread(vorn_bench::kBatchSatT);
    std::vector<double> L(kPoints);
    run(state, [&](const Points& p, double* rec, int32_t* st, int32_t threads) {
        L = p.L;
        vorn_plvn_batch(kPoints, p.z.data(), T.data(), L.data(), rec, st, threads);
    });
}

void BUBBLE_batch(benchmark::State& state) {
    run(state, [&](const Points& p, double* rec, int32_t* st, int32_t threads) {
        vorn_bubble_batch(kPoints, p.z.data(), p.P.data(), rec, st, threads);
    });
}

void DEW_batch(benchmark::State& state) {
    run(state, [&](const Points& p, double* rec, int32_t* st, int32_t threads) {
        vorn_dew_batch(kPoints, p.z.data(), p.P.data(), rec, st, threads);
    });
}

// Arg 1: one thread; Arg 0: all cores.
#define VORN_BATCH(name) BENCHMARK(name)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()
VORN_BATCH(HTVN_batch);
VORN_BATCH(THVN_batch);
VORN_BATCH(TSVN_batch);
VORN_BATCH(TLVN_batch);
VORN_BATCH(PLVN_batch);
VORN_BATCH(BUBBLE_batch);
VORN_BATCH(DEW_batch);

// Vapour fractions 0 ... 1 of the points (vorn_pq at their pressures, vorn_tq
// at 78 ... 125 K).
void PQ_batch(benchmark::State& state) {
    const std::vector<double>& q = points().t;  // vapour fractions 0 ... 1
    run(state, [&](const Points& p, double* rec, int32_t* st, int32_t threads) {
        vorn_pq_batch(kPoints, p.z.data(), p.P.data(), q.data(), rec, st, threads);
    });
}

void TQ_batch(benchmark::State& state) {
    const std::vector<double> T = points().spread(vorn_bench::kBatchSatT);
    std::vector<double> q(kPoints);
    for (size_t i = 0; i < kPoints; ++i) q[i] = static_cast<double>(i % 89) / 88.0;
    run(state, [&](const Points& p, double* rec, int32_t* st, int32_t threads) {
        vorn_tq_batch(kPoints, p.z.data(), T.data(), q.data(), rec, st, threads);
    });
}
VORN_BATCH(PQ_batch);
VORN_BATCH(TQ_batch);

}  // namespace
