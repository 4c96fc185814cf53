// Repeated batches do not grow the process: after the first batches have
// started the pool, twenty more add no more than a small bound to the
// resident memory (a memory bound, not a timing).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "vorn32.h"

namespace {

// Resident memory of this process, bytes (the second field of /proc/self/statm).
long resident_bytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long size = 0, resident = -1;
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = -1;
    std::fclose(f);
    return resident < 0 ? -1 : resident * sysconf(_SC_PAGESIZE);
}

TEST(Memory, RepeatedBatchesDoNotGrowTheProcess) {
    constexpr size_t n = 5000;
    const double air[3] = {0.7812, 0.0093, 0.2095};
    std::vector<double> z(3 * n), P(n), T(n), h(n), rec(VORN_RECORD_FIELDS * n);
    std::vector<int32_t> status(n);
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) z[3 * i + k] = air[k];
        P[i] = 101325.0 + 2.9e6 * static_cast<double>(i % 7) / 6.0;
        T[i] = 70.0 + static_cast<double>(i % 230);
        h[i] = -500.0 + 12500.0 * static_cast<double>(i % 101) / 100.0;
    }
    auto batches = [&](int rounds) {
        for (int r = 0; r < rounds; ++r) {
            vorn_htvn_batch(n, z.data(), P.data(), T.data(), rec.data(), status.data(), 0);
            vorn_thvn_batch(n, z.data(), P.data(), h.data(), rec.data(), status.data(), r % 3 + 1);
        }
    };
    batches(3);  // the pool and the allocator's arenas of its threads are set up
    const long before = resident_bytes();
    ASSERT_GT(before, 0) << "/proc/self/statm unreadable";
    batches(20);
    const long grown = resident_bytes() - before;
    EXPECT_LT(grown, 1L << 20) << "grew by " << grown << " bytes over 20 rounds";
    // stopping and starting the pool again does not accumulate either
    for (int r = 0; r < 10; ++r) {
        vorn_pool_stop();
        batches(1);
    }
    const long restarted = resident_bytes() - before;
    EXPECT_LT(restarted, 4L << 20) << "grew by " << restarted << " bytes over 10 restarts";
    vorn_pool_stop();
}

}  // namespace
