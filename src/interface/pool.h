// The batch routines' persistent worker threads: started once (by the first
// batch that runs on more than one thread, or by vorn_pool_start) and kept
// waiting between batches, each with its own workspace.
#pragma once

#include <cstddef>

#include "legacy/workspace.h"

namespace vorn_pool {

// One piece of work: point(context, ws, i) for every i in [0, count), each on
// a workspace the caller of point resets as it needs.
struct Job {
    void (*point)(void* context, vorn::Workspace& ws, size_t i);
    void* context;
    size_t count;
};

// How many threads a job keeps busy: the calling thread, then worker k,
// which takes its first point late[k] microseconds after the job opens, as
// long as its share of the job once there is at least that long (a worker
// that would spend more of its time in the job coming than working costs
// more than it gives). work: the job's microseconds on one thread; workers:
// how many there may be at most. The latencies the pool gives it:
constexpr double kAwakeUs = 1.0;  // a worker spinning after the last job
// a sleeping worker woken, or one started for the job: its processor comes
// back from idle first
constexpr double kColdUs = 50.0;
inline size_t threads_for(double work, const double* late, size_t workers) {
    size_t n = 1;
    double lost = 0.0;  // the latencies of the workers taken
    while (n <= workers) {
        const double l = late[n - 1];
        // the job's time with this worker too, if every thread ends together
        const double t = (work + lost + l) / static_cast<double>(n + 1);
        if (!(t - l >= l)) break;
        lost += l;
        ++n;
    }
    return n;
}

// The cores of the machine (std::thread::hardware_concurrency, at least 1),
// read once: the system's answer costs a file read each time.
size_t cores();

// Runs job on at most `threads` threads (the calling thread among them, on
// the workspace `own`), as many as its work keeps busy, on the running pool
// (made when none runs; a job starts the workers it takes that are not
// running yet). Returns when every point is done. Safe to call from several
// threads at once: their jobs take turns on the pool.
void run(const Job& job, size_t threads, vorn::Workspace& own);

// Starts the pool with `threads` threads in all, the calling thread of a batch
// counted (so threads - 1 workers); 0: one per core. A running pool of
// another size is stopped first. Returns false when threads < 0.
bool start(int threads);

// Stops the pool: waits for the job it is running, ends and joins every worker
// and frees their workspaces. The next batch on more than one thread starts a
// new pool.
void stop();

}  // namespace vorn_pool
