// How many threads a batch's job takes (threads_for): every worker taken
// spends at least as long on points as it took to come, the next one would
// not, and a job never takes fewer threads for more work.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "interface/pool.h"

namespace {

using vorn_pool::kAwakeUs;
using vorn_pool::kColdUs;
using vorn_pool::threads_for;

// The job's time on the caller and the first n - 1 workers, all ending together.
double job_time(double work, const std::vector<double>& late, size_t n) {
    double lost = 0.0;
    for (size_t k = 0; k + 1 < n; ++k) lost += late[k];
    return (work + lost) / static_cast<double>(n);
}

TEST(ThreadsFor, TakesTheWorkersTheWorkKeepsBusy) {
    const std::vector<double> awake(14, kAwakeUs), cold(14, kColdUs);
    std::vector<double> mixed(14, kColdUs);
    std::fill(mixed.begin(), mixed.begin() + 3, kAwakeUs);
    struct Case {
        const char* name;
        double work;  // microseconds on one thread
        const std::vector<double>* late;
        size_t workers;
        size_t threads;  // expected
    };
    const Case cases[] = {
        {"no worker", 1e6, &cold, 0, 1},
        {"no work", 0.0, &awake, 14, 1},
        {"awake workers, a short job", 100.0, &awake, 14, 15},  // shares of about 7 us
        {"awake workers, a long job", 1e4, &awake, 14, 15},
        {"cold workers, a job shorter than two wake-ups", 100.0, &cold, 14, 1},
        {"cold workers, 300 us: five threads", 300.0, &cold, 14, 5},
        {"cold workers, a 4000-point batch of 1 us points", 4000.0, &cold, 3, 4},
        {"cold workers, 10 ms", 1e4, &cold, 14, 15},
        {"three awake, the rest cold, 200 us", 200.0, &mixed, 14, 4},
        {"not a number of microseconds", -1.0, &cold, 14, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(threads_for(c.work, c.late->data(), c.workers), c.threads);
    }
}

TEST(ThreadsFor, EachWorkerTakenGivesMoreThanItCosts) {
    const std::vector<double> cold(14, kColdUs), awake(14, kAwakeUs);
    for (const std::vector<double>* late : {&cold, &awake}) {
        size_t before = 1;
        for (double work = 0.0; work < 3e4; work = work * 1.1 + 1.0) {
            const size_t n = threads_for(work, late->data(), late->size());
            ASSERT_GE(n, before) << work;  // more work, never fewer threads
            before = n;
            const double t = job_time(work, *late, n);
            for (size_t k = 0; k + 1 < n; ++k) EXPECT_GE(t - (*late)[k], (*late)[k]) << work << " " << k;
            if (n <= late->size()) {
                // the next worker would spend less time on points than coming
                const double next = (*late)[n - 1];
                EXPECT_LT(job_time(work, *late, n + 1) - next, next) << work;
            }
        }
    }
}

}  // namespace
