// Where the time of a batch goes on the worker pool. Every point of a batch
// routine's 10 000 mixed states (batch_points.h) is timed from its start to
// its end, with the thread it ran on, over batches on every core called back
// to back (or a pause apart), beside each point's time alone on one thread.
// A measuring aid for the pool, not a benchmark with targets (README,
// "Worker pool, ceilings, floors and memory").
//
//   vorn_pool_timeline [ROUTINE [BATCHES [PAUSE_US [THREADS]]]]
//     ROUTINE   HTVN (default), THVN, TSVN, TLVN, PLVN, BUBBLE or DEW
//     BATCHES   batches timed (default 50)
//     PAUSE_US  microseconds between two batches (default 0: back to back)
//     THREADS   threads of the batches (default 0: every core)
//
// Each figure is the median over the batches.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "batch_points.h"
#include "interface/pool.h"
#include "vorn32.h"

namespace {

using Clock = std::chrono::steady_clock;
using vorn_bench::kBatchPoints;

double now_us() {
    return std::chrono::duration<double, std::micro>(Clock::now().time_since_epoch()).count();
}

// One routine on point i of the states, on a freshly reset workspace.
struct Routine {
    const char* name;
    std::vector<double> value;  // its second argument per point, when not P
    int kind;
};

// Where and when each point of one batch ran.
struct Trace {
    std::vector<double> start, end;
    std::vector<int> thread;
    Trace() : start(kBatchPoints), end(kBatchPoints), thread(kBatchPoints) {}
};

struct Context {
    const Routine* routine;
    Trace* trace;
};

std::atomic<int> g_threads{0};

// This thread's number and workspace, made on its first point.
struct ThreadState {
    int index = g_threads++;
    vorn_workspace* ws = vorn_workspace_create();
    ~ThreadState() { vorn_workspace_destroy(ws); }
};

void point(void* context, vorn::Workspace&, size_t i) {
    thread_local ThreadState me;
    const Context& c = *static_cast<Context*>(context);
    const vorn_bench::BatchPoints& p = vorn_bench::batch_points();
    const double* z = &p.z[3 * i];
    double rec[VORN_RECORD_FIELDS];
    int32_t status = 0;
    double L = p.L[i];
    const double* v = c.routine->value.empty() ? nullptr : &c.routine->value[i];
    const double began = now_us();
    vorn_workspace_reset(me.ws);
    switch (c.routine->kind) {
    case 0: vorn_htvn(me.ws, z, &p.P[i], v, rec, &status); break;
    case 1: vorn_thvn(me.ws, z, &p.P[i], v, rec, &status); break;
    case 2: vorn_tsvn(me.ws, z, &p.P[i], v, rec, &status); break;
    case 3: vorn_tlvn(me.ws, z, &p.P[i], &L, rec, &status); break;
    case 4: vorn_plvn(me.ws, z, v, &L, rec, &status); break;
    case 5: vorn_bubble(me.ws, z, &p.P[i], rec, &status); break;
    default: vorn_dew(me.ws, z, &p.P[i], rec, &status); break;
    }
    c.trace->start[i] = began;
    c.trace->end[i] = now_us();
    c.trace->thread[i] = me.index;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    const vorn_bench::BatchPoints& p = vorn_bench::batch_points();
    const Routine routines[] = {
        {"HTVN", p.spread(vorn_bench::kBatchT), 0}, {"THVN", p.spread(vorn_bench::kBatchH), 1},
        {"TSVN", p.spread(vorn_bench::kBatchS), 2}, {"TLVN", {}, 3},
        {"PLVN", p.spread(vorn_bench::kBatchSatT), 4}, {"BUBBLE", {}, 5}, {"DEW", {}, 6}};
    const std::string name = argc > 1 ? argv[1] : "HTVN";
    const Routine* routine = nullptr;
    for (const Routine& r : routines)
        if (name == r.name) routine = &r;
    const long batches = argc > 2 ? std::atol(argv[2]) : 50;
    const long pause = argc > 3 ? std::atol(argv[3]) : 0;
    const long asked = argc > 4 ? std::atol(argv[4]) : 0;
    if (!routine || batches < 1 || pause < 0 || asked < 0) {
        std::fprintf(stderr, "usage: vorn_pool_timeline [HTVN|THVN|TSVN|TLVN|PLVN|BUBBLE|DEW [BATCHES [PAUSE_US "
                             "[THREADS]]]]\n");
        return 2;
    }
    const size_t cores = asked > 0 ? std::min(static_cast<size_t>(asked), vorn_pool::cores()) : vorn_pool::cores();
    vorn::Workspace own{};
    std::vector<Trace> traces(static_cast<size_t>(batches) + 1);

    // each point alone: the least of three runs on this thread
    std::vector<double> alone(kBatchPoints, 1e300);
    for (int r = 0; r < 3; ++r) {
        Context c{routine, &traces[0]};
        vorn_pool::run({point, &c, kBatchPoints}, 1, own);
        for (size_t i = 0; i < kBatchPoints; ++i)
            alone[i] = std::min(alone[i], traces[0].end[i] - traces[0].start[i]);
    }
    double sum_alone = 0.0;
    for (double a : alone) sum_alone += a;

    // the batches on every core, one first to start the pool
    std::vector<double> began(traces.size()), ended(traces.size());
    for (size_t b = 0; b < traces.size(); ++b) {
        if (b > 0 && pause > 0) {
            const auto until = Clock::now() + std::chrono::microseconds(pause);
            while (Clock::now() < until) std::this_thread::sleep_until(until);
        }
        Context c{routine, &traces[b]};
        began[b] = now_us();
        vorn_pool::run({point, &c, kBatchPoints}, cores, own);
        ended[b] = now_us();
    }

    std::vector<double> wall, taking_part, first_med, first_max, spread, caller_lag, cost, busy, tail,
        tail_points;
    const size_t threads = static_cast<size_t>(g_threads.load());
    for (size_t b = 1; b < traces.size(); ++b) {
        const Trace& t = traces[b];
        std::vector<double> first(threads, 1e300), last(threads, 0.0), spent(threads, 0.0);
        double on_workers = 0.0;
        for (size_t i = 0; i < kBatchPoints; ++i) {
            const size_t k = static_cast<size_t>(t.thread[i]);
            first[k] = std::min(first[k], t.start[i]);
            last[k] = std::max(last[k], t.end[i]);
            spent[k] += t.end[i] - t.start[i];
            on_workers += t.end[i] - t.start[i];
        }
        std::vector<double> starts, finishes;
        size_t last_one = 0;
        for (size_t k = 0; k < threads; ++k)
            if (last[k] > 0.0) {
                starts.push_back(first[k] - began[b]);
                finishes.push_back(last[k]);
                if (last[k] > last[last_one]) last_one = k;
            }
        std::sort(finishes.begin(), finishes.end());
        const double span = ended[b] - began[b];
        wall.push_back(span);
        taking_part.push_back(static_cast<double>(starts.size()));
        first_med.push_back(median(starts));
        first_max.push_back(*std::max_element(starts.begin(), starts.end()));
        spread.push_back(finishes.back() - finishes.front());
        caller_lag.push_back(ended[b] - finishes.back());
        cost.push_back(on_workers / sum_alone);
        busy.push_back(on_workers / (static_cast<double>(cores) * span));
        // the last thread to finish, after all the others had: how long, and
        // how many points it started in that time
        const double second = finishes.size() > 1 ? finishes[finishes.size() - 2] : finishes.back();
        tail.push_back(finishes.back() - second);
        double started = 0.0;
        for (size_t i = 0; i < kBatchPoints; ++i)
            if (static_cast<size_t>(t.thread[i]) == last_one && t.start[i] >= second) started += 1.0;
        tail_points.push_back(started);
    }
    std::printf("%s, %zu points, %zu threads, %ld batches %s\n", routine->name, kBatchPoints, cores, batches,
                pause > 0 ? ("a pause of " + std::to_string(pause) + " us apart").c_str() : "back to back");
    std::printf("  one thread alone: %.0f us a batch, / %zu threads = %.0f us\n", sum_alone, cores,
                sum_alone / static_cast<double>(cores));
    std::printf("  time a batch:                                 %.0f us (10th-90th percentile %.0f-%.0f)\n",
                median(wall), quantile(wall, 0.1), quantile(wall, 0.9));
    std::printf("  threads taking part:                          %.0f\n", median(taking_part));
    std::printf("  a thread's first point after the start:       median %.1f us, the last thread's %.1f us\n",
                median(first_med), median(first_max));
    std::printf("  last thread to finish after the first:        %.1f us\n", median(spread));
    std::printf("  caller back after the last point:             %.1f us\n", median(caller_lag));
    std::printf("  points' time on the threads over alone:       %.3f\n", median(cost));
    std::printf("  threads' time in points over threads x time:  %.3f\n", median(busy));
    std::printf("  last thread after the one before it:          %.1f us (90th percentile %.1f), "
                "points it started then %.0f (90th percentile %.0f)\n",
                median(tail), quantile(tail, 0.9), median(tail_points), quantile(tail_points, 0.9));
    vorn_pool_stop();
    return 0;
}
