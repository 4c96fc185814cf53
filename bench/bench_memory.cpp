// Memory of one large batch: the workspace size, the resident memory of the
// process before the arrays are allocated, and its peak during a batch of
// N points (default 1 000 000; first argument) of HTVN over every core, with
// the arrays' own size beside it. Printed as key=value lines for
// scripts/bench.sh.
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_states.h"
#include "vorn32.h"

namespace {

long peak_kib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;  // KiB under Linux
}

}  // namespace

int main(int argc, char** argv) {
    const size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    const long start = peak_kib();
    std::vector<double> z(3 * n), P(n), T(n), rec(VORN_RECORD_FIELDS * n);
    std::vector<int32_t> status(n);
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) z[3 * i + k] = vorn_bench::kAir[k];
        P[i] = vorn_bench::kAtm + (3.0e6 - vorn_bench::kAtm) * static_cast<double>(i % 97) / 96.0;
        T[i] = 70.0 + 230.0 * static_cast<double>(i % 101) / 100.0;
    }
    const long arrays = peak_kib();
    vorn_htvn_batch(n, z.data(), P.data(), T.data(), rec.data(), status.data(), 0);
    const long after_one = peak_kib();
    for (int r = 0; r < 3; ++r)
        vorn_htvn_batch(n, z.data(), P.data(), T.data(), rec.data(), status.data(), 0);
    const long after_four = peak_kib();
    const double array_bytes =
        static_cast<double>(n) * ((3 + 2 + VORN_RECORD_FIELDS) * sizeof(double) + sizeof(int32_t));
    std::printf("points=%zu\nworkspace_bytes=%zu\nstart_kib=%ld\narrays_kib=%.0f\n"
                "peak_after_arrays_kib=%ld\npeak_after_batch_kib=%ld\npeak_after_4_batches_kib=%ld\n",
                n, vorn_workspace_size(), start, array_bytes / 1024.0, arrays, after_one, after_four);
    vorn_pool_stop();
    return status[0] == 0 ? 0 : 1;
}
