// The batch routines' persistent worker threads.
//
// One pool per process. A job is published by opening a new generation (an
// odd number in gen_); the workers asked for take part, and every thread
// taking part (the caller too) claims chunks of points from one atomic counter
// until none is left. The chunks shrink towards the end (a share of what is
// left, at most kMaxChunk, at least one point), so that the threads finish
// close together even when some points cost far more than others. The caller
// then closes the generation and waits until no worker is inside the job, so
// a worker that comes late finds the generation closed and leaves the job
// alone. Jobs of several host threads take turns.
//
// Waking: each worker sleeps on its own condition variable, so the woken
// workers do not queue for one lock. The caller wakes the workers of its job
// one after the other, and every worker joining helps with those not woken
// yet (one counter hands them out). Waking a sleeping worker costs the waker a
// few microseconds, but the woken worker starts only tens of microseconds
// later (the processor it sleeps on has to come back from idle), so waking in
// a tree, every woken worker waking two more, would add one such delay per
// level of the tree and start the last workers later than this.
//
// Waiting between jobs: after a job it was asked for a worker spins for kSpin
// (50 microseconds) at most, checking for the next job with a pause
// instruction between checks, and then sleeps; a worker a job leaves out
// sleeps at once. Batches called back to back so find their workers awake,
// and an idle pool costs no processor time once those 50 microseconds have
// passed. The caller waits for the last workers of its job the same way:
// kSpin of spinning, then sleeping until the last one leaves.
//
// Workers a job takes: as many as its work keeps busy (threads_for in
// pool.h). When a worker the job could take sleeps or is not started yet,
// the caller first evaluates the job's first points alone for kProbe (2 us)
// or kProbePoints, whichever ends first; their time per point, times the
// points left, is the job's work. A worker still spinning joins within about
// a microsecond; one asleep, or started for the job, takes its first point
// some 50 us after the job opens (measured 40-50 us for a sleeping thread
// woken on another processor of this machine), so short jobs take fewer.
//
// Starting: vorn_pool_start starts every worker at once. Otherwise a job
// starts the workers it takes that are not running yet, after it is open:
// each starts straight into it and takes what is left on the counter, while
// the caller, once it has started them (some 20-50 us each), takes its
// share. Under Linux a new thread is started on a processor other than its
// starter's (see Thread), then given its starter's set of processors.
//
// After fork() the child has none of the parent's workers: a fork handler
// abandons the parent's pool in the child (its memory is not freed there,
// since its threads and locks are the parent's), and the child's first batch
// on more than one thread starts a pool of its own. At unload (dlclose, or
// the end of the process) the pool is stopped and its workers joined; under
// Windows it is left as it is instead, its workers asleep (joining threads
// while the loader holds its lock would never return).
#include "interface/pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <immintrin.h>
#endif

#ifndef _WIN32
#include <pthread.h>
#endif
#ifdef __linux__
#include <sched.h>
#endif

namespace vorn_pool {

namespace {

using vorn::Workspace;

constexpr size_t kLine = 64;  // bytes of a cache line: what threads write apart
// Points claimed at a time at most: a thread that loses its processor to
// another program in the middle of a job holds back no more than this (with
// 64, batches on a loaded machine ended measurably later).
constexpr size_t kMaxChunk = 16;
constexpr size_t kShare = 2;  // a chunk: what is left / (kShare x threads taking part)
constexpr std::chrono::microseconds kSpin{50};  // spinning before sleeping

// A short pause inside a spin: lets the other hardware thread of the core run
// and saves power, without giving up the processor.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
    _mm_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#else
    std::this_thread::yield();
#endif
}

// Spins until ready() holds or kSpin has passed; returns ready().
template <class Ready>
bool spin_until(Ready ready) {
    const auto end = std::chrono::steady_clock::now() + kSpin;
    for (;;) {
        for (int i = 0; i < 16; ++i) {
            if (ready()) return true;
            relax();
        }
        if (std::chrono::steady_clock::now() >= end) return ready();
    }
}

// Claims chunks of points from next until none is left; `parts` threads
// share the job.
void take_chunks(const Job& job, size_t parts, std::atomic<size_t>& next, Workspace& ws) {
    for (;;) {
        const size_t seen = next.load(std::memory_order_relaxed);
        if (seen >= job.count) return;
        const size_t chunk = std::min(kMaxChunk, std::max<size_t>(1, (job.count - seen) / (kShare * parts)));
        const size_t begin = next.fetch_add(chunk, std::memory_order_relaxed);
        if (begin >= job.count) return;
        const size_t end = std::min(job.count, begin + chunk);
        for (size_t i = begin; i < end; ++i) job.point(job.context, ws, i);
    }
}

void run_inline(const Job& job, Workspace& ws, size_t from = 0) {
    for (size_t i = from; i < job.count; ++i) job.point(job.context, ws, i);
}

// A worker's workspace, on cache lines of its own: the workspaces of two
// workers, side by side on the heap, would otherwise share the line between
// them, and each thread's writes would take it from the other.
struct alignas(kLine) Space {
    Workspace ws{};
};

// The caller's measure of a job's cost per point: it evaluates points from
// the first on, alone, until kProbe has passed (or kProbePoints are done).
constexpr std::chrono::microseconds kProbe{2};
constexpr size_t kProbePoints = 8;

class Pool;

// What a worker's thread is started with.
struct Start {
    Pool* pool = nullptr;
    size_t index = 0;
    Workspace* ws = nullptr;
#ifdef __linux__
    cpu_set_t cpus;  // the processors its starter may run on: what it takes once started
#endif
};

// A worker's thread. Under Linux a new thread is first queued on its
// starter's processor and moves to an idle one only when the scheduler
// balances the load, a few milliseconds later (measured 2-6 ms, against
// 40-50 us on another processor): so it is started on the others and then
// given the starter's set.
class Thread {
public:
    bool start(Start* s);
    void join();
    bool joinable() const { return live_; }

private:
    bool live_ = false;
#ifdef __linux__
    pthread_t id_{};
#else
    std::thread t_;
#endif
};

// A place one thread sleeps in: woken by wake() once ready holds.
struct alignas(kLine) Bed {
    std::mutex m;
    std::condition_variable cv;
    std::atomic<bool> asleep{false};

    // Sleeps until ready() holds (checked under the lock, after asleep is set:
    // a waker that changed what ready() reads and then finds asleep false
    // knows that ready() will see its change).
    template <class Ready>
    void sleep(Ready ready) {
        std::unique_lock<std::mutex> lock(m);
        asleep.store(true);
        cv.wait(lock, ready);
        asleep.store(false, std::memory_order_relaxed);
    }
    // Wakes the sleeper, if any; what it waits for was changed before.
    void wake() {
        if (!asleep.load()) return;
        { std::lock_guard<std::mutex> lock(m); }  // the sleeper is inside wait
        cv.notify_one();
    }
};

class Pool {
public:
    // threads in all, the caller of a batch counted: threads - 1 workers, or
    // as many as the system lets start. eager: all started here; otherwise
    // by the first job, which starts those it takes, opens the job and
    // starts the others while they work on it.
    Pool(size_t threads, bool eager) : size_(threads) {
        const size_t workers = threads > 0 ? threads - 1 : 0;
        beds_.reset(new Bed[std::max<size_t>(1, workers)]);
        late_.reset(new double[std::max<size_t>(1, workers)]);
        starts_.reset(new Start[std::max<size_t>(1, workers)]);
        try {
            spaces_.reserve(workers);
            workers_.reserve(workers);
        } catch (...) {
            // no room: no workers
            return;
        }
        room_ = workers;
        if (eager) grow(workers);
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() { shutdown(); }

    size_t size() const { return size_; }

    void run(const Job& job, size_t threads, Workspace& own) {
        std::lock_guard<std::mutex> turn(turn_);
        const size_t most = std::min(threads - 1, room_);
        // the workers from the first on that spin, and what the others need
        size_t awake = 0;
        while (awake < std::min(most, workers_.size()) && !beds_[awake].asleep.load()) ++awake;
        size_t from = 0;  // the points the caller evaluated to measure them
        size_t helpers = most;
        if (awake < most) {
            const auto began = std::chrono::steady_clock::now();
            auto spent = std::chrono::steady_clock::duration::zero();
            while (from < job.count && from < kProbePoints && spent < kProbe) {
                job.point(job.context, own, from++);
                spent = std::chrono::steady_clock::now() - began;
            }
            if (from == job.count) return;
            const double per_point = std::chrono::duration<double, std::micro>(spent).count() /
                                     static_cast<double>(from);
            for (size_t i = 0; i < most; ++i) late_[i] = i < awake ? kAwakeUs : kColdUs;
            helpers = threads_for(per_point * static_cast<double>(job.count - from), late_.get(), most) - 1;
        }
        if (helpers == 0) {
            run_inline(job, own, from);
            return;
        }
        job_.store(&job, std::memory_order_relaxed);
        wanted_.store(helpers, std::memory_order_relaxed);
        next_.store(from, std::memory_order_relaxed);
        to_wake_.store(0, std::memory_order_relaxed);
        const uint64_t open = gen_.load(std::memory_order_relaxed) + 1;
        gen_.store(open);  // publishes the job
        // the workers not started yet start into the open job, after the
        // sleeping ones are woken (the workers joining help)
        const size_t started = std::min(helpers, workers_.size());
        wake_rest(started);
        grow(helpers);
        take_chunks(job, helpers + 1, next_, own);
        // every point is claimed: no worker joins any more, and the job ends
        // when the last one inside leaves
        gen_.store(open + 1);
        const auto left = [&] { return active_.load() == 0; };
        if (!spin_until(left)) done_.sleep(left);
    }

    // Waits for the job running, ends the workers and joins them.
    void shutdown() {
        std::lock_guard<std::mutex> turn(turn_);
        room_ = 0;  // a job that comes after runs on its caller alone
        stopping_.store(true);
        for (size_t i = 0; i < workers_.size(); ++i) beds_[i].wake();
        for (Thread& t : workers_)
            if (t.joinable()) t.join();
        workers_.clear();
        spaces_.clear();
    }

private:
    // Starts workers until there are `workers` (none of them inside a job
    // of its index or above); at the first the system refuses, stops and
    // takes the ones started as all there will be.
    void grow(size_t workers) {
        try {
            while (workers_.size() < workers) {
                const size_t i = workers_.size();
                if (spaces_.size() == i) spaces_.push_back(std::unique_ptr<Space>(new Space{}));
                Start& s = starts_[i];
                s.pool = this;
                s.index = i;
                s.ws = &spaces_[i]->ws;
                workers_.emplace_back();
                if (!workers_.back().start(&s)) {
                    workers_.pop_back();
                    room_ = workers_.size();
                    return;
                }
            }
        } catch (...) {
            room_ = workers_.size();  // fewer workers than asked for
        }
    }

    // Wakes the job's workers not woken yet (one that spins needs no more
    // than a look at its flag).
    void wake_rest(size_t helpers) {
        for (;;) {
            const size_t i = to_wake_.fetch_add(1, std::memory_order_relaxed);
            if (i >= helpers) return;
            beds_[i].wake();
        }
    }

public:
    // A worker's life: index its place, own its workspace (run on its thread).
    void work(size_t index, Workspace* own) {
        Workspace& ws = *own;
        Bed& bed = beds_[index];
        uint64_t seen = 0;  // the last generation looked at
        uint64_t g = 0;
        // a job opened since `seen`, or the end
        const auto called = [&] {
            g = gen_.load();
            return (g % 2 == 1 && g != seen) || stopping_.load();
        };
        // spins only after a job it was asked for: jobs on fewer threads,
        // called back to back, do not keep the workers they leave out spinning
        bool spin = true;
        for (;;) {
            if (!(spin && spin_until(called))) bed.sleep(called);
            if (stopping_.load()) return;
            seen = g;
            spin = index < wanted_.load(std::memory_order_relaxed);
            if (!spin) continue;
            // inside the job, unless it closed meanwhile: then the caller may
            // be gone, and the job with it
            active_.fetch_add(1);
            if (gen_.load() == g) {
                const Job job = *job_.load(std::memory_order_relaxed);
                const size_t helpers = wanted_.load(std::memory_order_relaxed);
                wake_rest(helpers);
                take_chunks(job, helpers + 1, next_, ws);
            }
            if (active_.fetch_sub(1) == 1) done_.wake();
        }
    }

private:
    size_t size_;  // threads asked for, the caller of a batch counted
    size_t room_ = 0;  // workers there may be (under turn_)
    std::unique_ptr<Bed[]> beds_;                 // one per worker
    std::unique_ptr<double[]> late_;              // per worker, for threads_for (under turn_)
    std::unique_ptr<Start[]> starts_;             // one per worker
    std::vector<std::unique_ptr<Space>> spaces_;  // one per worker
    std::vector<Thread> workers_;
    std::mutex turn_;  // held by the job running
    // Written by the caller once per job, read by the workers.
    alignas(kLine) std::atomic<uint64_t> gen_{0};  // odd: a job open
    std::atomic<const Job*> job_{nullptr};
    std::atomic<size_t> wanted_{0};  // workers asked for: indices below it
    std::atomic<bool> stopping_{false};
    // Written by every thread of a job, each on a line of its own.
    alignas(kLine) std::atomic<size_t> next_{0};     // the next point to claim
    alignas(kLine) std::atomic<size_t> to_wake_{0};  // the next worker to wake
    alignas(kLine) std::atomic<size_t> active_{0};   // workers inside the job
    Bed done_;  // the caller's, waiting for the last of them
};

#ifdef __linux__
void* thread_main(void* arg) {
    Start* s = static_cast<Start*>(arg);
    pthread_setaffinity_np(pthread_self(), sizeof s->cpus, &s->cpus);
    s->pool->work(s->index, s->ws);
    return nullptr;
}

bool Thread::start(Start* s) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    CPU_ZERO(&s->cpus);
    bool others = false;
    if (pthread_getaffinity_np(pthread_self(), sizeof s->cpus, &s->cpus) == 0) {
        cpu_set_t away = s->cpus;
        const int here = sched_getcpu();
        if (here >= 0 && here < CPU_SETSIZE) CPU_CLR(here, &away);
        others = CPU_COUNT(&away) > 0 && pthread_attr_setaffinity_np(&attr, sizeof away, &away) == 0;
    }
    if (!others) {
        // the set as it is (or every processor when it could not be read)
        if (CPU_COUNT(&s->cpus) == 0)
            for (int c = 0; c < CPU_SETSIZE; ++c) CPU_SET(c, &s->cpus);
    }
    live_ = pthread_create(&id_, &attr, thread_main, s) == 0;
    pthread_attr_destroy(&attr);
    return live_;
}

void Thread::join() {
    pthread_join(id_, nullptr);
    live_ = false;
}
#else
bool Thread::start(Start* s) {
    t_ = std::thread(&Pool::work, s->pool, s->index, s->ws);
    live_ = true;
    return true;
}

void Thread::join() {
    t_.join();
    live_ = false;
}
#endif

// Pools that cannot be stopped here (a parent's after fork, one at unload
// under Windows): kept, never destroyed, reachable from this list (volatile:
// a list nobody reads must still be stored, so leak checkers find it).
struct Abandoned {
    std::shared_ptr<Pool> pool;
    Abandoned* next;
};
Abandoned* volatile g_abandoned = nullptr;
void abandon(std::shared_ptr<Pool>& pool) {
    if (pool) g_abandoned = new Abandoned{std::move(pool), g_abandoned};
}

// The process's pool: stopped at unload (see the top of the file).
struct Holder {
    std::shared_ptr<Pool> pool;
    ~Holder() {
#ifdef _WIN32
        abandon(pool);
#endif
    }
};

std::mutex g_lock;  // guards g_holder.pool
Holder g_holder;

#ifndef _WIN32
void before_fork() { g_lock.lock(); }
void after_fork_parent() { g_lock.unlock(); }
void after_fork_child() {
    abandon(g_holder.pool);
    g_lock.unlock();
}
#endif

void watch_forks() {
#ifndef _WIN32
    static std::once_flag once;
    std::call_once(once, [] { pthread_atfork(before_fork, after_fork_parent, after_fork_child); });
#endif
}

std::shared_ptr<Pool> running_pool() {
    watch_forks();
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_holder.pool) g_holder.pool = std::make_shared<Pool>(cores(), false);
    return g_holder.pool;
}

}  // namespace

size_t cores() {
    static const size_t n = std::max(1u, std::thread::hardware_concurrency());
    return n;
}

void run(const Job& job, size_t threads, Workspace& own) {
    std::shared_ptr<Pool> pool;
    if (threads > 1) {
        try {
            pool = running_pool();
        } catch (...) {
            // no pool: the calling thread evaluates every point
        }
    }
    if (pool)
        pool->run(job, threads, own);
    else
        run_inline(job, own);
}

bool start(int threads) {
    if (threads < 0) return false;
    const size_t n = threads == 0 ? cores() : std::min(static_cast<size_t>(threads), cores());
    watch_forks();
    std::shared_ptr<Pool> old;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_holder.pool && g_holder.pool->size() == n) return true;
        old = std::move(g_holder.pool);
        try {
            g_holder.pool = std::make_shared<Pool>(n, true);
        } catch (...) {
            // no pool: the next batch on more than one thread tries again
        }
    }
    if (old) old->shutdown();
    return true;
}

void stop() {
    std::shared_ptr<Pool> old;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        old = std::move(g_holder.pool);
    }
    if (old) old->shutdown();
}

}  // namespace vorn_pool
