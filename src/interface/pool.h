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

// The cores of the machine (std::thread::hardware_concurrency, at least 1),
// read once: the system's answer costs a file read each time.
size_t cores();

// Runs job on at most `threads` threads (the calling thread among them, on
// the workspace `own`), on the running pool (started with every core when
// none runs). Returns when every point is done. Safe to call from several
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
