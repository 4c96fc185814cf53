// The pieces the exported routines share: the input checks, the result
// guard, each routine on a given workspace, and the batches' argument
// checks and thread fan-out. Included by the files of the exports, one
// family each (exports_legacy.cpp, exports_batch.cpp, exports_info.cpp).
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "vorn32.h"

#include "composed/fraction.h"
#include "composed/hs.h"
#include "core/fields.h"
#include "core/record.h"
#include "core/status_table.h"
#include "core/warnings.h"
#include "interface/models.h"
#include "interface/pool.h"
#include "interface/workspace_handle.h"
#include "legacy/bubble.h"
#include "legacy/flash_steps.h"
#include "legacy/fraction_steps.h"
#include "legacy/htvn.h"
#include "legacy/plvn.h"
#include "legacy/thvn.h"
#include "legacy/tlvn.h"
#include "legacy/workspace.h"
#include "models/bender/constants.h"
#include "models/bender/eos.h"
#include "models/bender/model.h"
#include "newton/saturation.h"

namespace vorn_calls {

using vorn::Workspace;

// The legacy routines' working storage: zero at load, shared by all calls.
inline Workspace g_workspace;

// The working storage behind a handle (NULL for a NULL handle).
inline Workspace* inner(vorn_workspace* ws) { return ws ? &ws->ws : nullptr; }

// The routines named after the legacy ones are the legacy model's, and the
// newer ones not yet brought to another model are not available there: on a
// workspace set to another model such a routine sets code (when it has a
// status) and touches nothing else. True when it refused.
inline bool refused(const vorn_workspace* ws, int32_t* status, int32_t code) {
    if (!ws || ws->ws.model.model == VORN_MODEL_LEGACY) return false;
    if (status) *status = code;
    return true;
}
// What a refusing routine returns: 0 as with any status, VORN_INVALID_INPUT
// without one.
inline int32_t refusal(const int32_t* status) { return status ? 0 : VORN_INVALID_INPUT; }

// Whether a workspace is set to the reference model.
inline bool on_reference(const Workspace* ws) {
    return ws && ws->model.model == VORN_MODEL_REFERENCE;
}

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

// A temperature the workspace's model evaluates: the legacy window, or the
// reference model's range.
inline bool valid_model_temperature(const Workspace* ws, double T) {
    if (on_reference(ws))
        return std::isfinite(T) && T >= vorn::reference::kTemperatureLow &&
               T <= vorn::reference::kTemperatureHigh;
    return valid_temperature(T);
}

// Every pointer argument given. A routine with a status reports a NULL
// argument as VORN_INVALID_INPUT; with a NULL status it touches nothing and
// returns VORN_INVALID_INPUT.
template <class... Ptr>
inline bool all_given(const Ptr*... p) {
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
inline void guarded(double* rec, int32_t* status, Call call, Accept accept) {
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
inline int32_t run_guarded(int32_t* status, bool given, Valid valid, double* rec, Call call,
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

// THVN and TSVN must hand back a state that has the enthalpy or entropy asked
// for. The search stops on a relative residual of 1e-6 or a closed bracket;
// where it closed on a jump it splits the phases, and that split can miss
// (near a dew point, or for a feed that does not sum to one). A result is
// accepted when the system value is within 1e-5 of the target, relative to
// |h| or R T (|s| or R) so that targets near zero are judged on the scale of
// the state.
constexpr double kTargetTolerance = 1e-5;

// vorn_ph and vorn_ps promise their own tolerance, kHsNewtonTol; the record's
// mixture value is formed again from the phases, which may round a little
// differently from the solver's last residual.
constexpr double kHsNewtonAccept = 1.1 * vorn::newton::hs::kHsNewtonTol;

inline bool meets_target(double value, double target, double scale, double tolerance) {
    return std::fabs(value - target) <= tolerance * std::max(std::fabs(target), scale);
}

inline bool meets_enthalpy(const double* rec, double h, double tolerance = kTargetTolerance) {
    return meets_target(rec[VORN_FIELD_MIXTURE_ENTHALPY], h,
                        vorn::kGasConstant * rec[VORN_FIELD_TEMPERATURE], tolerance);
}

inline bool meets_entropy(const double* rec, double s, double tolerance = kTargetTolerance) {
    return meets_target(rec[VORN_FIELD_MIXTURE_ENTROPY], s, vorn::kGasConstant, tolerance);
}

// --- the routines on a given workspace. A target (h, s, q) or in-out L is
// --- read once, as the call starts, and the acceptance test compares with
// --- the value read.

inline int32_t run_htvn(Workspace* ws, const double* z, const double* P, const double* T,
                        double* rec, int32_t* status) {
    return run_guarded(
        status, all_given(ws, z, P, T, rec),
        [&] { return valid_composition(z) && valid_pressure(*P) && valid_temperature(*T); }, rec,
        [&](double* out, int& st) { return vorn::HTVN(*ws, z, *P, *T, out, st); });
}

inline int32_t run_thvn(Workspace* ws, const double* z, const double* P, const double* h,
                        double* rec, int32_t* status) {
    double target = 0.0;
    return run_guarded(
        status, all_given(ws, z, P, h, rec),
        [&] { return valid_composition(z) && valid_pressure(*P) && std::isfinite(*h); }, rec,
        [&](double* out, int& st) {
            target = *h;
            return vorn::THVN(*ws, z, *P, target, out, st);
        },
        [&](const double* out) { return meets_enthalpy(out, target); });
}

inline int32_t run_tsvn(Workspace* ws, const double* z, const double* P, const double* s,
                        double* rec, int32_t* status) {
    double target = 0.0;
    return run_guarded(
        status, all_given(ws, z, P, s, rec),
        [&] { return valid_composition(z) && valid_pressure(*P) && std::isfinite(*s); }, rec,
        [&](double* out, int& st) {
            target = *s;
            return vorn::TSVN(*ws, z, *P, target, out, st);
        },
        [&](const double* out) { return meets_entropy(out, target); });
}

// TLVN and PLVN hand back the liquid fraction they used in L, unless the
// result was not finite.
inline int32_t run_tlvn(Workspace* ws, const double* x, const double* P, double* L, double* rec,
                 int32_t* status) {
    double liquid = 0.0;
    return run_guarded(
        status, all_given(ws, x, P, L, rec),
        [&] { return valid_composition(x) && valid_pressure(*P) && std::isfinite(*L); }, rec,
        [&](double* out, int& st) {
            liquid = *L;
            return vorn::TLVN(*ws, x, *P, liquid, out, st);
        },
        AcceptAny(), [&] {
            if (*status != VORN_NOT_FINITE) *L = liquid;
        });
}

inline int32_t run_plvn(Workspace* ws, const double* x, const double* T, double* L, double* rec,
                 int32_t* status) {
    // L is the liquid fraction of the bubble point (0 selects the dew point).
    double liquid = 0.0;
    return run_guarded(
        status, all_given(ws, x, T, L, rec),
        [&] { return valid_composition(x) && valid_temperature(*T) && *L >= 0.0 && *L <= 1.0; },
        rec,
        [&](double* out, int& st) {
            liquid = *L;
            return vorn::PLVN(*ws, x, *T, liquid, out, st);
        },
        AcceptAny(), [&] {
            if (*status != VORN_NOT_FINITE) *L = liquid;
        });
}

// vorn_pq (temperature searched at the pressure fixed) and vorn_tq (pressure
// searched at the temperature fixed). The state handed back must have the
// vapour fraction asked for; the search guarantees it, the guard checks it.
inline int32_t run_fraction(Workspace* ws, const double* z, const double* fixed, const double* q,
                     double* rec, int32_t* status, bool temperature_searched) {
    double target = 0.0;
    return run_guarded(
        status, all_given(ws, z, fixed, q, rec),
        [&] {
            return valid_composition(z) &&
                   (temperature_searched ? valid_pressure(*fixed)
                                         : valid_model_temperature(ws, *fixed)) &&
                   *q >= 0.0 && *q <= 1.0;
        },
        rec,
        [&](double* out, int& st) {
            target = *q;
            if (on_reference(ws))
                return vorn::REFERENCE_EQUILIBRIUM(*ws, z, *fixed, temperature_searched, target, out,
                                                   st);
            vorn::legacy::FractionSteps steps(*ws);
            namespace fraction = vorn::composed::fraction;
            return temperature_searched
                       ? fraction::at_pressure(steps, z, *fixed, target, out, st)
                       : fraction::at_temperature(steps, z, *fixed, target, out, st);
        },
        [&](const double* out) {
            return std::fabs(out[VORN_FIELD_VAPOUR_FRACTION] - target) <=
                   vorn::composed::fraction::kFractionTol;
        },
        [&] {
            if (*status == VORN_TARGET_NOT_MET) *status = VORN_FRACTION_NOT_CONVERGED;
        });
}

// vorn_tsat and vorn_psat: the saturation point by Newton steps, then its
// record, through the guard.
inline int32_t run_sat_newton(Workspace* ws, const double* x, const double* given,
                              vorn::SatGiven what, int32_t kind, double* rec, int32_t* status) {
    return run_guarded(
        status, all_given(ws, x, given, rec),
        [&] {
            return valid_composition(x) &&
                   (what == vorn::SatGiven::pressure ? valid_pressure(*given)
                                                     : valid_model_temperature(ws, *given)) &&
                   (kind == VORN_KIND_BUBBLE || kind == VORN_KIND_DEW);
        },
        rec, [&](double* out, int& st) {
            if (on_reference(ws))
                return vorn::REFERENCE_EQUILIBRIUM(*ws, x, *given, what == vorn::SatGiven::pressure,
                                                   kind == VORN_KIND_BUBBLE ? 0.0 : 1.0, out, st);
            const vorn::SatKind k =
                kind == VORN_KIND_BUBBLE ? vorn::SatKind::bubble : vorn::SatKind::dew;
            vorn::SatSolution sol;
            vorn::bender::Model m(ws->eos, ws->aux);
            return vorn::newton::saturation::solve(m, x, *given, what, k, sol, st,
                                                   vorn::SatSlopes::analytic) &&
                   vorn::newton::saturation::record(m, sol, k, out, st);
        });
}

// vorn_ph and vorn_ps: the temperature by Newton steps on the flash's
// enthalpy or entropy, through the guard with the legacy routines' target check.
inline int32_t run_hs_newton(Workspace* ws, const double* z, const double* P, const double* q,
                      double* rec, int32_t* status, bool entropy) {
    double target = 0.0;
    return run_guarded(
        status, all_given(ws, z, P, q, rec),
        [&] { return valid_composition(z) && valid_pressure(*P) && std::isfinite(*q); }, rec,
        [&](double* out, int& st) {
            target = *q;
            if (on_reference(ws)) return vorn::REFERENCE_HS(*ws, z, *P, target, entropy, out, st);
            // the solver reports a record written with status VORN_OK only
            vorn::bender::Model m(ws->eos, ws->aux);
            vorn::legacy::FlashSteps flash(*ws);
            if (!vorn::composed::hs::solve(m, flash, z, *P, target, entropy, out, st))
                return false;
            // The routines search 63.15..373.15 K, as THVN and TSVN do; a
            // state the paths reach beyond (two phases below 63.15 K at a few
            // kPa, say) has its target outside that range.
            const double T = out[VORN_FIELD_TEMPERATURE];
            if (!(T >= vorn::kSearchTLow && T <= vorn::kSearchTHigh)) {
                st = VORN_NEWTON_OUTSIDE_RANGE;
                return false;
            }
            return true;
        },
        [&](const double* out) {
            return entropy ? meets_entropy(out, target, kHsNewtonAccept)
                           : meets_enthalpy(out, target, kHsNewtonAccept);
        });
}

inline int32_t run_ph(Workspace* ws, const double* z, const double* P, const double* h, double* rec,
               int32_t* status) {
    return run_hs_newton(ws, z, P, h, rec, status, false);
}

inline int32_t run_ps(Workspace* ws, const double* z, const double* P, const double* s, double* rec,
               int32_t* status) {
    return run_hs_newton(ws, z, P, s, rec, status, true);
}

inline int32_t run_pq(Workspace* ws, const double* z, const double* P, const double* q, double* rec,
               int32_t* status) {
    return run_fraction(ws, z, P, q, rec, status, true);
}

inline int32_t run_tq(Workspace* ws, const double* z, const double* T, const double* q, double* rec,
               int32_t* status) {
    return run_fraction(ws, z, T, q, rec, status, false);
}

inline void fill_nan(double* rec) {
    for (int i = 0; i < VORN_RECORD_FIELDS; ++i) rec[i] = std::numeric_limits<double>::quiet_NaN();
}

// BUBBLE and DEW always hand back their record. A field that could not be
// computed (a failed density search, or arithmetic beyond double precision at
// absurd inputs) must not look like a number: infinities become NaN too.
inline bool mark_not_computed(double* rec) {
    bool any = false;
    for (int i = 0; i < VORN_RECORD_FIELDS; ++i) {
        if (std::isinf(rec[i])) rec[i] = std::numeric_limits<double>::quiet_NaN();
        if (std::isnan(rec[i])) any = true;
    }
    return any;
}

// Status of a completed saturation point: the search result, a record whose
// two phases are the same fluid or whose vapour is denser than its liquid (no
// saturation state there), or fields that could not be computed.
inline int32_t saturation_status(vorn::SatSearch search, double* rec) {
    const bool not_computed = mark_not_computed(rec);
    if (search != vorn::SatSearch::converged) return VORN_SAT_NOT_CONVERGED;
    if (vorn::identical_phases(rec[VORN_FIELD_LIQUID_MOLAR_DENSITY],
                               rec[VORN_FIELD_VAPOUR_MOLAR_DENSITY]))
        return VORN_SAT_TRIVIAL;
    if (rec[VORN_FIELD_VAPOUR_MASS_DENSITY] > rec[VORN_FIELD_LIQUID_MASS_DENSITY])
        return VORN_SAT_TRIVIAL;
    if (not_computed) return VORN_NOT_FINITE;
    return VORN_OK;
}

// BUBBLE and DEW ignore a NULL record; the others write NaN into it for a
// NULL or invalid argument. status is NULL for the legacy routines.
using SaturationSearch = vorn::SatSearch (*)(vorn::EOSWRK&, vorn::AUXWRK&, const double*, double,
                                             double*);

inline int32_t run_saturation(SaturationSearch search, Workspace* ws, const double* x,
                              const double* P, double* rec, int32_t* status) {
    if (!rec) {
        if (status) *status = VORN_INVALID_INPUT;
        return 0;
    }
    if (!all_given(ws, x, P) || !valid_composition(x) || !valid_pressure(*P)) {
        fill_nan(rec);
        if (status) *status = VORN_INVALID_INPUT;
        return 0;
    }
    const vorn::SatSearch r = search(ws->eos, ws->aux, x, *P, rec);
    const int32_t st = saturation_status(r, rec);
    if (status) *status = st;
    return 0;
}

inline int32_t run_bubble(Workspace* ws, const double* x, const double* P, double* rec,
                   int32_t* status) {
    return run_saturation(vorn::BUBBLE, ws, x, P, rec, status);
}

inline int32_t run_dew(Workspace* ws, const double* y, const double* P, double* rec,
                       int32_t* status) {
    return run_saturation(vorn::DEW, ws, y, P, rec, status);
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
inline bool batch_arguments(size_t count, const Span (&spans)[N]) {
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
inline Span scalar_span(const double* v, bool written = false) { return {v, 1, sizeof(double),
                        written}; }
inline Span record_span(const double* rec) { return {rec, VORN_RECORD_FIELDS, sizeof(double),
                        true}; }
inline Span status_span(const int32_t* st) { return {st, 1, sizeof(int32_t), true}; }

// Threads a batch runs on: as many as asked for (0: one per core), at most one
// per point and one per core.
inline size_t batch_workers(size_t count, int32_t threads) {
    const size_t cores = vorn_pool::cores();
    const size_t asked = threads > 0 ? static_cast<size_t>(threads) : cores;
    return std::min({asked, cores, count});
}

template <class Point>
inline void run_batch(size_t count, int32_t threads, Point point) {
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
inline int32_t point_batch(Run run, size_t count, const double* z, const double* a, B* b,
                           double* rec, int32_t* status, int32_t threads) {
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

// The batch of BUBBLE or DEW: per point a composition, a pressure, a record
// and a status.
template <class Run>
inline int32_t saturation_batch(Run run, size_t count, const double* z, const double* P,
                                double* rec, int32_t* status, int32_t threads) {
    if (!batch_arguments(count, {composition_span(z), scalar_span(P), record_span(rec),
                                 status_span(status)}))
        return VORN_INVALID_INPUT;
    run_batch(count, threads, [&](Workspace& ws, size_t i) {
        run(&ws, z + 3 * i, P + i, rec + VORN_RECORD_FIELDS * i, status + i);
    });
    return 0;
}

}  // namespace vorn_calls