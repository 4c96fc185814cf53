// The batch routines' persistent worker pool: the same records on any number
// of threads, in any order, from several host threads at once, after the pool
// is stopped and started again, in a forked child, and no thread left behind
// by vorn_pool_stop or by unloading the library with the pool running. The
// workers spin for a moment after each batch before they sleep: batches
// called back to back, a stop and a fork right after a batch meet them
// spinning.
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "vorn32.h"

namespace {

constexpr double kAir[3] = {0.7812, 0.0093, 0.2095};

size_t cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// Threads of this process now (the entries of /proc/self/task).
long process_threads() {
    DIR* d = opendir("/proc/self/task");
    if (!d) return -1;
    long n = 0;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') ++n;
    closedir(d);
    return n;
}

// The threads of this process once it has `expected` of them, or after two
// seconds: a joined thread can stay listed for a moment after pthread_join
// returns, until the kernel has released it.
long threads_settled(long expected) {
    long n = process_threads();
    for (int i = 0; i < 200 && n != expected; ++i) {
        usleep(10000);
        n = process_threads();
    }
    return n;
}

// Points enough for a batch to keep every core busy on any machine: a batch
// takes only the workers its work keeps busy, about 50 us each when they
// start, and these three batches are milliseconds on one thread.
constexpr size_t kLong = 2000;

// Liquid, two-phase and vapour air, 1 atm to 3 MPa, a few compositions;
// reversed() gives the same points backwards.
struct Points {
    size_t n;
    std::vector<double> z, P, T, h, s;
    explicit Points(size_t count) : n(count), z(3 * count), P(count), T(count), h(count), s(count) {
        for (size_t i = 0; i < n; ++i) {
            for (int k = 0; k < 3; ++k) z[3 * i + k] = kAir[k];
            z[3 * i + 0] += 0.01 * static_cast<double>(i % 5);
            z[3 * i + 2] -= 0.01 * static_cast<double>(i % 5);
            P[i] = 101325.0 + 2.9e6 * static_cast<double>(i % 7) / 6.0;
            T[i] = 70.0 + 60.0 * static_cast<double>(i % 11) / 10.0 + (i % 13 == 0 ? 170.0 : 0.0);
            h[i] = -500.0 + 1500.0 * static_cast<double>(i % 9);
            s[i] = -80.0 + 15.0 * static_cast<double>(i % 9);
        }
    }
    Points reversed() const {
        Points r(n);
        for (size_t i = 0; i < n; ++i) {
            const size_t j = n - 1 - i;
            std::copy(&z[3 * j], &z[3 * j] + 3, &r.z[3 * i]);
            r.P[i] = P[j];
            r.T[i] = T[j];
            r.h[i] = h[j];
            r.s[i] = s[j];
        }
        return r;
    }
};

// The records and statuses of three batch routines over the points.
struct Results {
    std::vector<double> rec;
    std::vector<int32_t> status;
    bool operator==(const Results& o) const {
        return rec.size() == o.rec.size() &&
               std::memcmp(rec.data(), o.rec.data(), rec.size() * sizeof(double)) == 0 &&
               status == o.status;
    }
};

Results run_all(const Points& p, int32_t threads) {
    Results r;
    const size_t n = p.n;
    r.rec.assign(3 * VORN_RECORD_FIELDS * n, -1.0);
    r.status.assign(3 * n, 77);
    double* rec = r.rec.data();
    int32_t* st = r.status.data();
    vorn_htvn_batch(n, p.z.data(), p.P.data(), p.T.data(), rec, st, threads);
    vorn_thvn_batch(n, p.z.data(), p.P.data(), p.h.data(), rec + VORN_RECORD_FIELDS * n, st + n,
                    threads);
    vorn_tsvn_batch(n, p.z.data(), p.P.data(), p.s.data(), rec + 2 * VORN_RECORD_FIELDS * n,
                    st + 2 * n, threads);
    return r;
}

// Point i of block b of a result, reversed within each block.
Results reverse_blocks(const Results& r, size_t n) {
    Results o = r;
    for (size_t b = 0; b < 3; ++b)
        for (size_t i = 0; i < n; ++i) {
            const size_t j = n - 1 - i;
            std::memcpy(&o.rec[(b * n + i) * VORN_RECORD_FIELDS], &r.rec[(b * n + j) * VORN_RECORD_FIELDS],
                        VORN_RECORD_FIELDS * sizeof(double));
            o.status[b * n + i] = r.status[b * n + j];
        }
    return o;
}

TEST(Pool, SameRecordsOnAnyThreadsInAnyOrder) {
    const Points p(333);
    vorn_pool_stop();
    const Results one = run_all(p, 1);
    ASSERT_NE(std::count(one.status.begin(), one.status.end(), 0), 0);
    struct Case {
        const char* name;
        int32_t pool;     // vorn_pool_start(pool) first; -1: no explicit start
        int32_t threads;  // of the batches
    };
    const Case cases[] = {
        {"started by the batch, every core", -1, 0}, {"two threads on that pool", -1, 2},
        {"three threads", -1, 3},                    {"a pool of two, every core asked", 2, 0},
        {"a pool of one (inline)", 1, 0},            {"a pool of every core", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorn_pool_stop();
        if (c.pool >= 0) { ASSERT_EQ(vorn_pool_start(c.pool), VORN_OK); }
        EXPECT_TRUE(run_all(p, c.threads) == one);
        EXPECT_TRUE(reverse_blocks(run_all(p.reversed(), c.threads), p.n) == one);
    }
    vorn_pool_stop();
}

TEST(Pool, StopLeavesNoThreadAndStartGivesOnePerCore) {
    vorn_pool_stop();
    const long alone = process_threads();
    ASSERT_GT(alone, 0);
    const long workers = static_cast<long>(cores()) - 1;
    struct Case {
        const char* name;
        int32_t threads;  // vorn_pool_start
        long expected;    // threads besides the process's own
    };
    const Case cases[] = {{"every core", 0, workers},
                          {"two", 2, std::min(1L, workers)},
                          {"far more than cores", 100000, workers},
                          {"one: no worker", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(vorn_pool_start(c.threads), VORN_OK);
        EXPECT_EQ(threads_settled(alone + c.expected) - alone, c.expected);
        ASSERT_EQ(vorn_pool_start(c.threads), VORN_OK);  // the same size again: the same pool
        EXPECT_EQ(threads_settled(alone + c.expected) - alone, c.expected);
        vorn_pool_stop();
        EXPECT_EQ(threads_settled(alone), alone);
    }
    // a batch starts the workers it takes, a stop ends them, twice over;
    // one on three threads starts two, one on every core the others
    const Points p(kLong);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const long three = std::min(2L, workers);
        run_all(p, 3);
        EXPECT_EQ(threads_settled(alone + three) - alone, three);
        run_all(p, 0);
        EXPECT_EQ(threads_settled(alone + workers) - alone, workers);
        vorn_pool_stop();
        EXPECT_EQ(threads_settled(alone), alone);
    }
    vorn_pool_stop();  // twice: nothing to do
    EXPECT_EQ(threads_settled(alone), alone);
    EXPECT_EQ(vorn_pool_start(-3), VORN_INVALID_INPUT);
    EXPECT_EQ(threads_settled(alone), alone);
}

TEST(Pool, BatchesFromSeveralHostThreadsAtOnce) {
    const Points p(97);
    vorn_pool_stop();
    const Results one = run_all(p, 1);
    constexpr int kHosts = 4, kRounds = 5;
    std::vector<int> equal(kHosts, 0);
    std::vector<std::thread> hosts;
    for (int t = 0; t < kHosts; ++t)
        hosts.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) equal[t] += run_all(p, t % 2 ? 0 : 3) == one;
        });
    // meanwhile the pool is stopped and started under the batches
    for (int r = 0; r < 3; ++r) {
        vorn_pool_stop();
        vorn_pool_start(r == 1 ? 2 : 0);
    }
    for (std::thread& h : hosts) h.join();
    for (int t = 0; t < kHosts; ++t) EXPECT_EQ(equal[t], kRounds) << "host thread " << t;
    vorn_pool_stop();
}

// HTVN of each point alone, on a freshly reset workspace: what a batch gives.
Results single_calls(const Points& p) {
    Results r;
    r.rec.assign(VORN_RECORD_FIELDS * p.n, -1.0);
    r.status.assign(p.n, 77);
    vorn_workspace* ws = vorn_workspace_create();
    for (size_t i = 0; i < p.n; ++i) {
        vorn_workspace_reset(ws);
        r.status[i] = 0;
        vorn_htvn(ws, &p.z[3 * i], &p.P[i], &p.T[i], &r.rec[VORN_RECORD_FIELDS * i], &r.status[i]);
    }
    vorn_workspace_destroy(ws);
    return r;
}

// The HTVN batch over the first n points, into a fresh result.
Results htvn_batch(const Points& p, size_t n, int32_t threads) {
    Results r;
    r.rec.assign(VORN_RECORD_FIELDS * n, -1.0);
    r.status.assign(n, 77);
    vorn_htvn_batch(n, p.z.data(), p.P.data(), p.T.data(), r.rec.data(), r.status.data(), threads);
    return r;
}

// The first n points of a result.
Results head(const Results& r, size_t n) {
    Results o;
    o.rec.assign(r.rec.begin(), r.rec.begin() + static_cast<std::ptrdiff_t>(VORN_RECORD_FIELDS * n));
    o.status.assign(r.status.begin(), r.status.begin() + static_cast<std::ptrdiff_t>(n));
    return o;
}

TEST(Pool, ManySmallBatchesBackToBackFromSeveralHostThreads) {
    // batches of 1 to 3 x cores + 5 points (fewer points than threads, one
    // chunk, many), one right after the other, so the workers are still
    // spinning from the last one, from three host threads at once
    const Points p(3 * cores() + 5);
    const Results alone = single_calls(p);
    ASSERT_NE(std::count(alone.status.begin(), alone.status.end(), 0), 0);
    vorn_pool_stop();
    constexpr int kHosts = 3, kBatches = 150;
    std::vector<int> wrong(kHosts, 0);
    std::vector<std::thread> hosts;
    for (int t = 0; t < kHosts; ++t)
        hosts.emplace_back([&, t] {
            for (int b = 0; b < kBatches; ++b) {
                const size_t n = 1 + static_cast<size_t>(b * 7 + t) % p.n;
                const int32_t threads = (b + t) % 3 == 0 ? 2 : 0;
                if (!(htvn_batch(p, n, threads) == head(alone, n))) ++wrong[t];
            }
        });
    for (std::thread& h : hosts) h.join();
    for (int t = 0; t < kHosts; ++t) EXPECT_EQ(wrong[t], 0) << "host thread " << t;
    vorn_pool_stop();
}

TEST(Pool, StopAndRestartRightAfterABatch) {
    // the workers are spinning when the stop comes: it still ends them all
    vorn_pool_stop();
    const long alone = process_threads();
    const Points p(2 * cores() + 3);
    const Results expected = single_calls(p);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(htvn_batch(p, p.n, 0) == expected);
        if (round % 2) {
            // a pool of another size, started while the old one spins
            ASSERT_EQ(vorn_pool_start(2), VORN_OK);
            ASSERT_TRUE(htvn_batch(p, p.n, 0) == expected);
        }
        vorn_pool_stop();
        ASSERT_EQ(threads_settled(alone), alone);
    }
}

// Threads of this process the kernel shows running or ready to run (state R
// in /proc/self/task/*/stat), those in `except` not counted.
long running_threads(const std::vector<long>& except) {
    DIR* d = opendir("/proc/self/task");
    if (!d) return -1;
    long n = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const long tid = std::atol(e->d_name);
        if (std::find(except.begin(), except.end(), tid) != except.end()) continue;
        std::ifstream f(std::string("/proc/self/task/") + e->d_name + "/stat");
        std::string line;
        std::getline(f, line);
        const size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'R') ++n;
    }
    closedir(d);
    return n;
}

long this_thread_id() { return static_cast<long>(syscall(SYS_gettid)); }

TEST(Pool, WorkersSleepOnceTheBatchesStop) {
    // after batches on every thread and on two, back to back, from a host
    // thread, every worker stops running: their spinning is bounded
    vorn_pool_stop();
    ASSERT_EQ(vorn_pool_start(0), VORN_OK);
    const Points p(3000);
    std::thread batches([&] {
        for (int round = 0; round < 3; ++round) {
            htvn_batch(p, p.n, 0);
            for (int b = 0; b < 200; ++b) htvn_batch(p, 8, 2);
        }
    });
    batches.join();
    const std::vector<long> me = {this_thread_id()};
    long running = running_threads(me);
    for (int i = 0; i < 200 && running != 0; ++i) {
        usleep(10000);
        running = running_threads(me);
    }
    EXPECT_EQ(running, 0) << "workers still running two seconds after the last batch";
    vorn_pool_stop();
}

// Waits for a child at most `seconds`; its exit status, or -1 (killed) when it
// did not end in time.
int wait_child(pid_t pid, int seconds) {
    for (int i = 0; i < 100 * seconds; ++i) {
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -2;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(Pool, AForkedChildStartsItsOwnPool) {
    const Points p(kLong);
    vorn_pool_stop();
    const Results one = run_all(p, 1);
    ASSERT_EQ(vorn_pool_start(0), VORN_OK);
    ASSERT_TRUE(run_all(p, 0) == one);  // the parent's pool is running
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // the child has one thread and none of the parent's workers
        int code = process_threads() == 1 ? 0 : 10;
        if (!(run_all(p, 0) == one)) code += 1;
        if (cores() > 1 && process_threads() != static_cast<long>(cores())) code += 2;
        vorn_pool_stop();
        if (threads_settled(1) != 1) code += 4;
        if (!(run_all(p, 3) == one)) code += 1;
        _exit(code);  // and one with a live pool, ended by exit below
    }
    EXPECT_EQ(wait_child(pid, 60), 0);
    EXPECT_TRUE(run_all(p, 0) == one);  // the parent's pool still serves
    // a child that ends the process normally with its pool running (the
    // library's destructors stop it) does not hang
    const pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        const int code = run_all(p, 0) == one ? 0 : 1;
        std::exit(code);
    }
    EXPECT_EQ(wait_child(second, 60), 0);
    // forks right after a batch, the workers spinning: each child has one
    // thread, starts its own pool and gets the same records
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(run_all(p, 0) == one);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int code = process_threads() == 1 ? 0 : 1;
            if (!(run_all(p, 0) == one)) code += 2;
            vorn_pool_stop();
            _exit(code);
        }
        EXPECT_EQ(wait_child(child, 60), 0);
    }
    vorn_pool_stop();
}

TEST(Pool, UnloadingTheLibraryWithItsPoolRunningJoinsTheWorkers) {
    // a second copy of the library, loaded and unloaded on its own
    vorn_pool_stop();
    char dir[] = "/tmp/vorn_pool_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string copy = std::string(dir) + "/libvorn32_copy.so";
    {
        std::ifstream in(VORN_LIBRARY_FILE, std::ios::binary);
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
        ASSERT_TRUE(in && out);
    }
    const long alone = process_threads();
    void* lib = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    using BatchFn = int32_t (*)(size_t, const double*, const double*, const double*, double*,
                                int32_t*, int32_t);
    const auto batch = reinterpret_cast<BatchFn>(dlsym(lib, "vorn_htvn_batch"));
    ASSERT_NE(batch, nullptr);
    const Points p(kLong);
    std::vector<double> rec(VORN_RECORD_FIELDS * p.n), mine(rec.size());
    std::vector<int32_t> st(p.n), my_st(p.n);
    ASSERT_EQ(batch(p.n, p.z.data(), p.P.data(), p.T.data(), rec.data(), st.data(), 0), 0);
    EXPECT_EQ(threads_settled(alone + static_cast<long>(cores()) - 1) - alone, static_cast<long>(cores()) - 1);
    vorn_htvn_batch(p.n, p.z.data(), p.P.data(), p.T.data(), mine.data(), my_st.data(), 1);
    EXPECT_EQ(std::memcmp(rec.data(), mine.data(), rec.size() * sizeof(double)), 0);
    EXPECT_EQ(dlclose(lib), 0);
    EXPECT_EQ(threads_settled(alone), alone);
    std::remove(copy.c_str());
    rmdir(dir);
}

}  // namespace
