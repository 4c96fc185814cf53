// The batch routines' persistent worker threads.
//
// One pool per process. A job is published under the pool's lock with a new
// generation number; the workers asked for take part, and every thread taking
// part (the caller too) claims chunks of points from one atomic counter until
// none is left. The caller then waits until no worker is busy and withdraws
// the job, so a worker that wakes late finds nothing and goes back to sleep.
// Jobs of several host threads take turns.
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
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace vorn_pool {

namespace {

using vorn::Workspace;

constexpr size_t kChunk = 16;  // points claimed at a time

size_t cores() { return std::max(1u, std::thread::hardware_concurrency()); }

void take_chunks(const Job& job, std::atomic<size_t>& next, Workspace& ws) {
    for (;;) {
        const size_t begin = next.fetch_add(kChunk);
        if (begin >= job.count) return;
        const size_t end = std::min(job.count, begin + kChunk);
        for (size_t i = begin; i < end; ++i) job.point(job.context, ws, i);
    }
}

void run_inline(const Job& job, Workspace& ws) {
    for (size_t i = 0; i < job.count; ++i) job.point(job.context, ws, i);
}

class Pool {
public:
    // threads in all, the caller of a batch counted: threads - 1 workers, or
    // as many as the system lets start.
    explicit Pool(size_t threads) : size_(threads) {
        const size_t workers = threads > 0 ? threads - 1 : 0;
        try {
            spaces_.reserve(workers);
            workers_.reserve(workers);
            for (size_t i = 0; i < workers; ++i) {
                spaces_.push_back(std::unique_ptr<Workspace>(new Workspace{}));
                workers_.emplace_back(&Pool::work, this, i, spaces_.back().get());
            }
        } catch (...) {
            // fewer workers than asked for: the batches share the ones started
        }
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() { shutdown(); }

    size_t size() const { return size_; }

    void run(const Job& job, size_t threads, Workspace& own) {
        std::lock_guard<std::mutex> turn(turn_);
        const size_t helpers = std::min(threads - 1, workers_.size());
        if (helpers == 0) {
            run_inline(job, own);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_);
            job_ = &job;
            next_.store(0);
            wanted_ = helpers;
            ++generation_;
        }
        wake_.notify_all();
        take_chunks(job, next_, own);
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [&] { return active_ == 0; });
        job_ = nullptr;
    }

    // Waits for the job running, ends the workers and joins them.
    void shutdown() {
        std::lock_guard<std::mutex> turn(turn_);
        {
            std::lock_guard<std::mutex> lock(m_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_)
            if (t.joinable()) t.join();
        workers_.clear();
        spaces_.clear();
    }

private:
    void work(size_t index, Workspace* own) {
        Workspace& ws = *own;
        unsigned long seen = 0;
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [&] {
                return stopping_ || (job_ && generation_ != seen && index < wanted_);
            });
            if (stopping_) return;
            seen = generation_;
            const Job job = *job_;
            ++active_;
            lock.unlock();
            take_chunks(job, next_, ws);
            lock.lock();
            if (--active_ == 0) done_.notify_one();
        }
    }

    size_t size_;  // threads asked for, the caller of a batch counted
    std::vector<std::unique_ptr<Workspace>> spaces_;  // one per worker
    std::vector<std::thread> workers_;
    std::mutex turn_;  // held by the job running
    std::mutex m_;     // guards what follows
    std::condition_variable wake_, done_;
    const Job* job_ = nullptr;
    std::atomic<size_t> next_{0};
    size_t wanted_ = 0;
    size_t active_ = 0;
    unsigned long generation_ = 0;
    bool stopping_ = false;
};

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
    if (!g_holder.pool) g_holder.pool = std::make_shared<Pool>(cores());
    return g_holder.pool;
}

}  // namespace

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
            g_holder.pool = std::make_shared<Pool>(n);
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
