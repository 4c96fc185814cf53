// The HTVN batch on a few threads against one thread, in a process of its
// own: the first batch (which starts the worker pool), batches back to back
// (workers still spinning) and batches after a pause (workers asleep).
//
//   vorn_batch_ratio [POINTS [THREADS [REPEATS [PAUSE_US]]]]
//
// (defaults 4000, 4, 9, 2000). Points: the batch benchmarks' mixed states,
// from the first on (repeated beyond 10 000). Prints one line of key=value:
// the median microseconds per batch of each kind and its speed-up over the
// one-thread batch; the one-thread batches run first, without the pool.
// Per thread, a speed-up over THREADS is the ratio of the batch's throughput
// to THREADS times the one-thread throughput.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "batch_points.h"
#include "vorn32.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const long points = argc > 1 ? std::atol(argv[1]) : 4000;
    const long threads = argc > 2 ? std::atol(argv[2]) : 4;
    const long repeats = argc > 3 ? std::atol(argv[3]) : 9;
    const long pause = argc > 4 ? std::atol(argv[4]) : 2000;
    if (points < 1 || threads < 1 || repeats < 1 || pause < 0) {
        std::fprintf(stderr, "usage: vorn_batch_ratio [POINTS [THREADS [REPEATS [PAUSE_US]]]]\n");
        return 2;
    }
    const size_t n = static_cast<size_t>(points);
    const vorn_bench::BatchPoints& p = vorn_bench::batch_points();
    const std::vector<double> spread = p.spread(vorn_bench::kBatchT);
    std::vector<double> z(3 * n), P(n), T(n), rec(VORN_RECORD_FIELDS * n);
    std::vector<int32_t> status(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = i % vorn_bench::kBatchPoints;
        std::copy(&p.z[3 * j], &p.z[3 * j] + 3, &z[3 * i]);
        P[i] = p.P[j];
        T[i] = spread[j];
    }
    const auto batch = [&](long on) {
        const auto began = Clock::now();
        vorn_htvn_batch(n, z.data(), P.data(), T.data(), rec.data(), status.data(),
                        static_cast<int32_t>(on));
        return std::chrono::duration<double, std::micro>(Clock::now() - began).count();
    };
    const auto rest = [&] {
        const auto until = Clock::now() + std::chrono::microseconds(pause);
        while (Clock::now() < until) std::this_thread::sleep_until(until);
    };
    std::vector<double> one, warm, slept;
    batch(1);  // the output arrays' pages and the tables touched once
    for (long r = 0; r < repeats; ++r) one.push_back(batch(1));
    const double first = batch(threads);
    for (long r = 0; r < repeats; ++r) warm.push_back(batch(threads));
    for (long r = 0; r < repeats; ++r) {
        rest();
        slept.push_back(batch(threads));
    }
    const double t1 = median(one);
    std::printf("points=%ld threads=%ld one_us=%.1f first_us=%.1f warm_us=%.1f slept_us=%.1f "
                "first_x=%.3f warm_x=%.3f slept_x=%.3f\n",
                points, threads, t1, first, median(warm), median(slept), t1 / first,
                t1 / median(warm), t1 / median(slept));
    return 0;
}
