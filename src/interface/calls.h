// What every exported routine shares: the input checks, the result guard
// and the batch machinery. Included by the files of src/interface alone.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "vorn32.h"

#include "eos/eos.h"
#include "interface/pool.h"
#include "model/constants.h"
#include "solvers/workspace.h"

namespace vorn {
namespace calls {

using vorn::Workspace;

// --- input checks: run before anything else, so a rejected call changes
// --- neither the caller's record nor any working storage.

inline bool valid_composition(const double* z) {
    double sum = 0.0;
    for (int i = 0; i < vorn::kComponents; ++i) {
        if (!std::isfinite(z[i]) || z[i] < 0.0) return false;
        sum += z[i];
    }
    return sum > 0.0;
}

inline bool valid_pressure(double P) { return std::isfinite(P) && P > 0.0; }

inline bool valid_temperature(double T) {
    return std::isfinite(T) && T > vorn::eos_t_low() && T < vorn::eos_t_high();
}

// Every pointer argument given. A routine with a status reports a NULL
// argument as VORN_INVALID_INPUT; with a NULL status it touches nothing and
// returns VORN_INVALID_INPUT.
template <class... Ptr>
bool all_given(const Ptr*... p) {
    return ((p != nullptr) && ...);
}

// A routine that reports success (or finished with a density warning) must
// not hand back a number that is not finite. The result is formed in a
// scratch record and handed over only when the routine says it wrote it and
// every field is finite; otherwise the caller's record stays as it was and
// the status says why. This is the last line of defence for states at the
// edge of what double precision represents (pressures of 1e-200 Pa, say),
// where the arithmetic underflows. A successful result must also pass the
// routine's own acceptance test (accept(work) false: status
// VORN_TARGET_NOT_MET, record left unchanged).
template <class Call, class Accept>
void guarded(double* rec, int32_t* status, Call call, Accept accept) {
    double work[VORN_RECORD_FIELDS];
    int st = *status;
    const bool written = call(work, st);
    *status = st;
    if (!written) return;  // the routine failed: status says why
    for (double v : work) {
        if (!std::isfinite(v)) {
            *status = VORN_NOT_FINITE;
            return;
        }
    }
    if (st == VORN_OK && !accept(work)) {
        *status = VORN_TARGET_NOT_MET;
        return;
    }
    std::memcpy(rec, work, sizeof work);
}

// No acceptance test, nothing to finish after the guard.
struct AcceptAny {
    bool operator()(const double*) const { return true; }
};
struct FinishNothing {
    void operator()() const {}
};

// The shape of every guarded routine on a workspace. A NULL status: nothing
// is touched and VORN_INVALID_INPUT is returned. A NULL argument (given false)
// or one that fails its checks (valid(), asked only once every pointer is
// given, so it may read through them): status VORN_INVALID_INPUT, nothing
// else touched. Otherwise call runs through the guard with its acceptance
// test, then finish() hands back in-out arguments or maps the status.
template <class Valid, class Call, class Accept = AcceptAny, class Finish = FinishNothing>
int32_t run_guarded(int32_t* status, bool given, Valid valid, double* rec, Call call,
                    Accept accept = {}, Finish finish = {}) {
    if (!status) return VORN_INVALID_INPUT;
    if (!given || !valid()) {
        *status = VORN_INVALID_INPUT;
        return 0;
    }
    guarded(rec, status, call, accept);
    finish();
    return 0;
}

// --- batches: every point on a freshly reset workspace of the thread that
// --- evaluates it, so results depend neither on order nor on thread count.

// Back to the at-load state: every member of the workspace is a number or an
// array of numbers whose at-load value is zero.
static_assert(std::is_trivially_copyable<Workspace>::value, "the workspace is plain data");
inline void reset_workspace(Workspace& ws) { std::memset(static_cast<void*>(&ws), 0, sizeof ws); }

// One array argument of a batch: where it lies and whether the batch writes it.
struct Span {
    const void* data;
    size_t elements;  // per point
    size_t size;      // bytes per element
    bool written;
};

inline bool overlap(const Span& a, const Span& b, size_t count) {
    const uintptr_t a0 = reinterpret_cast<uintptr_t>(a.data);
    const uintptr_t b0 = reinterpret_cast<uintptr_t>(b.data);
    return a0 < b0 + count * b.elements * b.size && b0 < a0 + count * a.elements * a.size;
}

// The checks before a batch starts: every array given, and no array the
// batch writes (rec, status, L) overlapping another one, which would make
// the results depend on the order in which the threads run. status[0..count)
// is the last span. When it is NULL, too large to exist or overlaps another
// array, the batch touches nothing; otherwise a failed check gives status 1
// for every point and leaves the records untouched. Returns whether the batch
// may run.
template <size_t N>
bool batch_arguments(size_t count, const Span (&spans)[N]) {
    if (count == 0) return true;
    const Span& status = spans[N - 1];
    if (!status.data) return false;
    constexpr size_t kLargest = VORN_RECORD_FIELDS * sizeof(double);  // bytes per point
    if (count > std::numeric_limits<size_t>::max() / kLargest / 2) return false;
    bool ok = true;
    for (size_t i = 0; i < N; ++i) {
        if (!spans[i].data) {
            ok = false;
            continue;
        }
        for (size_t j = i + 1; j < N; ++j) {
            if (!spans[j].data || !(spans[i].written || spans[j].written)) continue;
            if (!overlap(spans[i], spans[j], count)) continue;
            if (j == N - 1) return false;  // the status array itself
            ok = false;
        }
    }
    if (!ok) {
        int32_t* st = static_cast<int32_t*>(const_cast<void*>(status.data));
        for (size_t i = 0; i < count; ++i) st[i] = VORN_INVALID_INPUT;
    }
    return ok;
}

// The array arguments of the batches.
inline Span composition_span(const double* z) { return {z, 3, sizeof(double), false}; }
inline Span scalar_span(const double* v, bool written = false) { return {v, 1, sizeof(double), written}; }
inline Span record_span(const double* rec) { return {rec, VORN_RECORD_FIELDS, sizeof(double), true}; }
inline Span status_span(const int32_t* st) { return {st, 1, sizeof(int32_t), true}; }

// Threads a batch runs on: as many as asked for (0: one per core), at most one
// per point and one per core.
inline size_t batch_workers(size_t count, int32_t threads) {
    const size_t cores = vorn_pool::cores();
    const size_t asked = threads > 0 ? static_cast<size_t>(threads) : cores;
    return std::min({asked, cores, count});
}

template <class Point>
void run_batch(size_t count, int32_t threads, Point point) {
    if (count == 0) return;
    const vorn_pool::Job job = {[](void* context, Workspace& ws, size_t i) {
                                    reset_workspace(ws);
                                    (*static_cast<Point*>(context))(ws, i);
                                },
                                &point, count};
    Workspace own{};  // the calling thread's
    vorn_pool::run(job, batch_workers(count, threads), own);
}

// The batch of a state or saturation routine: per point a composition, two
// scalars (b written back when the routine writes it: L of TLVN and PLVN),
// a record and a status reset to 0 before the call.
template <class Run, class B>
int32_t point_batch(Run run, size_t count, const double* z, const double* a, B* b, double* rec,
                    int32_t* status, int32_t threads) {
    constexpr bool b_written = !std::is_const<B>::value;
    if (!batch_arguments(count, {composition_span(z), scalar_span(a), scalar_span(b, b_written),
                                 record_span(rec), status_span(status)}))
        return VORN_INVALID_INPUT;
    run_batch(count, threads, [&](Workspace& ws, size_t i) {
        status[i] = 0;
        run(&ws, z + 3 * i, a + i, b + i, rec + VORN_RECORD_FIELDS * i, status + i);
    });
    return 0;
}

}  // namespace calls
}  // namespace vorn
