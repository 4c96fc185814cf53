// The batch routines' arguments: the thread count capped at the points and
// the cores (threads are counted as they are created), and arrays that
// overlap rejected before anything is written.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "vorn32.h"

// Every thread the process creates is counted: the library's threads are
// made by pthread_create, which this program defines in front of the C
// library's.
namespace {
std::atomic<long> g_threads_created{0};
}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                              void* (*start)(void*), void* arg) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    g_threads_created.fetch_add(1);
    return next(thread, attr, start, arg);
}

namespace {

constexpr double kAir[3] = {0.7812, 0.0093, 0.2095};

struct Batch {
    size_t n;
    std::vector<double> z, P, T, rec;
    std::vector<int32_t> status;
    explicit Batch(size_t count)
        : n(count), z(3 * count), P(count), T(count), rec(VORN_RECORD_FIELDS * count, -1.0),
          status(count, 77) {
        for (size_t i = 0; i < n; ++i) {
            std::memcpy(&z[3 * i], kAir, sizeof kAir);
            P[i] = 101325.0 * (1.0 + static_cast<double>(i % 7));
            T[i] = 70.0 + static_cast<double>(i % 40);
        }
    }
    int32_t run(int32_t threads) {
        return vorn_htvn_batch(n, z.data(), P.data(), T.data(), rec.data(), status.data(), threads);
    }
};

size_t cores() { return std::max(1u, std::thread::hardware_concurrency()); }

TEST(BatchThreads, CappedAtThePointsAndTheCores) {
    Batch reference(3 * cores() + 5);
    ASSERT_EQ(reference.run(1), 0);
    struct Case {
        size_t points;
        int32_t threads;
        size_t most;  // threads created besides the caller's
    };
    const size_t many = 3 * cores() + 5;
    const Case cases[] = {
        {many, INT32_MAX, cores() - 1},
        {many, 0, cores() - 1},
        {many, -5, cores() - 1},
        {many, static_cast<int32_t>(4 * cores()), cores() - 1},
        {many, 1, 0},
        {3, INT32_MAX, std::min<size_t>(2, cores() - 1)},
        {1, INT32_MAX, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.points << " points, threads " << c.threads);
        Batch b(c.points);
        const long before = g_threads_created.load();
        ASSERT_EQ(b.run(c.threads), 0);
        const long created = g_threads_created.load() - before;
        EXPECT_LE(created, static_cast<long>(c.most));
        // and the results are those of one thread
        EXPECT_EQ(std::memcmp(b.rec.data(), reference.rec.data(), b.rec.size() * sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(b.status.data(), reference.status.data(),
                              b.status.size() * sizeof(int32_t)),
                  0);
    }
}

TEST(BatchThreads, TheCountIsEffective) {
    // the worker threads are the pool's: vorn_pool_start(2) creates one
    // besides the caller's (none on a machine of one core), a batch on it
    // creates none; without a pool a batch starts the workers it takes, once
    // each: a long one on two threads one, one on every core the others,
    // and three points none (done before a worker could join)
    const long workers = static_cast<long>(cores()) - 1;
    vorn_pool_stop();
    Batch b(2000), few(3);
    long before = g_threads_created.load();
    ASSERT_EQ(vorn_pool_start(2), VORN_OK);
    EXPECT_EQ(g_threads_created.load() - before, std::min<long>(1, workers));
    before = g_threads_created.load();
    ASSERT_EQ(b.run(0), 0);
    ASSERT_EQ(b.run(2), 0);
    EXPECT_EQ(g_threads_created.load() - before, 0);
    vorn_pool_stop();
    before = g_threads_created.load();
    ASSERT_EQ(few.run(0), 0);
    EXPECT_EQ(g_threads_created.load() - before, 0);
    ASSERT_EQ(b.run(2), 0);
    EXPECT_EQ(g_threads_created.load() - before, std::min<long>(1, workers));
    ASSERT_EQ(b.run(2), 0);
    ASSERT_EQ(b.run(0), 0);
    EXPECT_EQ(g_threads_created.load() - before, workers);
    ASSERT_EQ(b.run(0), 0);
    EXPECT_EQ(vorn_pool_start(-1), VORN_INVALID_INPUT);
    EXPECT_EQ(g_threads_created.load() - before, workers);
    vorn_pool_stop();
}

// Overlapping arrays: each case points one array of a batch of 4 into
// another one's storage.
TEST(BatchOverlap, AWrittenArrayOverlappingAnotherIsRejected) {
    constexpr size_t n = 4;
    constexpr size_t kRec = VORN_RECORD_FIELDS * n;
    enum Layout { kApart, kRecOverInputs, kRecOverP, kRecJustAfterT, kLOverP, kStatusOverRec };
    struct Case {
        const char* name;
        Layout layout;
        int32_t returned;
        bool statuses_set;  // every status[i] == 1
    };
    const Case cases[] = {
        {"separate arrays", kApart, 0, false},
        {"rec holds z, P and T", kRecOverInputs, VORN_INVALID_INPUT, true},
        {"rec starting inside P", kRecOverP, VORN_INVALID_INPUT, true},
        {"rec starting just after T", kRecJustAfterT, 0, false},
        {"L over P (TLVN)", kLOverP, VORN_INVALID_INPUT, true},
        {"status inside rec", kStatusOverRec, VORN_INVALID_INPUT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // one block of storage: z (3n), P (n), T or L (n), then room for rec
        std::vector<double> block(5 * n + kRec + 8, 0.0);
        double* z = block.data();
        double* P = z + 3 * n;
        double* T = P + n;
        double* rec = T + n + 8;
        for (size_t i = 0; i < n; ++i) {
            std::memcpy(z + 3 * i, kAir, sizeof kAir);
            P[i] = 101325.0;
            T[i] = c.layout == kLOverP ? 1.0 : 80.0;
        }
        std::vector<int32_t> own_status(n, 77);
        int32_t* status = own_status.data();
        switch (c.layout) {
            case kRecOverInputs: rec = z; break;
            case kRecOverP: rec = P + 2; break;
            case kRecJustAfterT: rec = T + n; break;
            case kStatusOverRec: status = reinterpret_cast<int32_t*>(rec + 7); break;
            default: break;
        }
        std::vector<double> before(block);
        std::vector<int32_t> status_before(status, status + n);
        int32_t r;
        if (c.layout == kLOverP)
            r = vorn_tlvn_batch(n, z, P, P + 1, rec, status, 1);
        else
            r = vorn_htvn_batch(n, z, P, T, rec, status, 1);
        EXPECT_EQ(r, c.returned);
        if (c.returned == 0) {
            for (size_t i = 0; i < n; ++i) EXPECT_EQ(status[i], VORN_OK);
            continue;
        }
        // rejected: the caller's storage is as it was, but for the statuses
        EXPECT_EQ(std::memcmp(block.data(), before.data(), block.size() * sizeof(double)), 0);
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(status[i], c.statuses_set ? VORN_INVALID_INPUT : status_before[i]);
    }
}

}  // namespace
