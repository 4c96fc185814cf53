// The exported C interface: the legacy routines on one static workspace, the
// re-entrant workspace API, the batch routines and the status messages.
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

#include "models/bender/eos.h"
#include "legacy/bubble.h"
#include "models/bender/constants.h"
#include "interface/pool.h"
#include "interface/workspace_handle.h"
#include "core/fields.h"
#include "core/record.h"
#include "core/status_table.h"
#include "core/warnings.h"
#include "legacy/htvn.h"
#include "newton/saturation.h"
#include "composed/hs.h"
#include "legacy/flash_steps.h"
#include "models/bender/model.h"
#include "legacy/plvn.h"
#include "legacy/thvn.h"
#include "legacy/tlvn.h"
#include "composed/fraction.h"
#include "legacy/fraction_steps.h"
#include "legacy/workspace.h"

namespace {

using vorn::Workspace;

// The legacy routines' working storage: zero at load, shared by all calls.
Workspace g_workspace;

// The working storage behind a handle (NULL for a NULL handle).
Workspace* inner(vorn_workspace* ws) { return ws ? &ws->ws : nullptr; }

// --- input checks: run before anything else, so a rejected call changes
// --- neither the caller's record nor any working storage.

bool valid_composition(const double* z) {
    double sum = 0.0;
    for (int i = 0; i < vorn::kComponents; ++i) {
        if (!std::isfinite(z[i]) || z[i] < 0.0) return false;
        sum += z[i];
    }
    return sum > 0.0;
}

bool valid_pressure(double P) { return std::isfinite(P) && P > 0.0; }

bool valid_temperature(double T) {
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

bool meets_target(double value, double target, double scale, double tolerance) {
    return std::fabs(value - target) <= tolerance * std::max(std::fabs(target), scale);
}

bool meets_enthalpy(const double* rec, double h, double tolerance = kTargetTolerance) {
    return meets_target(rec[VORN_FIELD_MIXTURE_ENTHALPY], h,
                        vorn::kGasConstant * rec[VORN_FIELD_TEMPERATURE], tolerance);
}

bool meets_entropy(const double* rec, double s, double tolerance = kTargetTolerance) {
    return meets_target(rec[VORN_FIELD_MIXTURE_ENTROPY], s, vorn::kGasConstant, tolerance);
}

// --- the routines on a given workspace. A target (h, s, q) or in-out L is
// --- read once, as the call starts, and the acceptance test compares with
// --- the value read.

int32_t run_htvn(Workspace* ws, const double* z, const double* P, const double* T, double* rec,
                 int32_t* status) {
    return run_guarded(
        status, all_given(ws, z, P, T, rec),
        [&] { return valid_composition(z) && valid_pressure(*P) && valid_temperature(*T); }, rec,
        [&](double* out, int& st) { return vorn::HTVN(*ws, z, *P, *T, out, st); });
}

int32_t run_thvn(Workspace* ws, const double* z, const double* P, const double* h, double* rec,
                 int32_t* status) {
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

int32_t run_tsvn(Workspace* ws, const double* z, const double* P, const double* s, double* rec,
                 int32_t* status) {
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
int32_t run_tlvn(Workspace* ws, const double* x, const double* P, double* L, double* rec,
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

int32_t run_plvn(Workspace* ws, const double* x, const double* T, double* L, double* rec,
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
int32_t run_fraction(Workspace* ws, const double* z, const double* fixed, const double* q,
                     double* rec, int32_t* status, bool temperature_searched) {
    double target = 0.0;
    return run_guarded(
        status, all_given(ws, z, fixed, q, rec),
        [&] {
            return valid_composition(z) &&
                   (temperature_searched ? valid_pressure(*fixed) : valid_temperature(*fixed)) &&
                   *q >= 0.0 && *q <= 1.0;
        },
        rec,
        [&](double* out, int& st) {
            target = *q;
            vorn::legacy::FractionSteps steps(*ws);
            return temperature_searched
                       ? vorn::composed::fraction::at_pressure(steps, z, *fixed, target, out, st)
                       : vorn::composed::fraction::at_temperature(steps, z, *fixed, target, out, st);
        },
        [&](const double* out) {
            return std::fabs(out[VORN_FIELD_VAPOUR_FRACTION] - target) <= vorn::composed::fraction::kFractionTol;
        },
        [&] {
            if (*status == VORN_TARGET_NOT_MET) *status = VORN_FRACTION_NOT_CONVERGED;
        });
}

// vorn_tsat and vorn_psat: the saturation point by Newton steps, then its
// record, through the guard.
int32_t run_sat_newton(Workspace* ws, const double* x, const double* given, vorn::SatGiven what,
                       int32_t kind, double* rec, int32_t* status) {
    return run_guarded(
        status, all_given(ws, x, given, rec),
        [&] {
            return valid_composition(x) &&
                   (what == vorn::SatGiven::pressure ? valid_pressure(*given)
                                                     : valid_temperature(*given)) &&
                   (kind == VORN_KIND_BUBBLE || kind == VORN_KIND_DEW);
        },
        rec, [&](double* out, int& st) {
            const vorn::SatKind k =
                kind == VORN_KIND_BUBBLE ? vorn::SatKind::bubble : vorn::SatKind::dew;
            vorn::SatSolution sol;
            vorn::bender::Model m(ws->eos, ws->aux);
            return vorn::newton::saturation::solve(m, x, *given, what, k, sol, st) &&
                   vorn::newton::saturation::record(m, sol, k, out, st);
        });
}

// vorn_ph and vorn_ps: the temperature by Newton steps on the flash's
// enthalpy or entropy, through the guard with the legacy routines' target check.
int32_t run_hs_newton(Workspace* ws, const double* z, const double* P, const double* q,
                      double* rec, int32_t* status, bool entropy) {
    double target = 0.0;
    return run_guarded(
        status, all_given(ws, z, P, q, rec),
        [&] { return valid_composition(z) && valid_pressure(*P) && std::isfinite(*q); }, rec,
        [&](double* out, int& st) {
            target = *q;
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

int32_t run_ph(Workspace* ws, const double* z, const double* P, const double* h, double* rec,
               int32_t* status) {
    return run_hs_newton(ws, z, P, h, rec, status, false);
}

int32_t run_ps(Workspace* ws, const double* z, const double* P, const double* s, double* rec,
               int32_t* status) {
    return run_hs_newton(ws, z, P, s, rec, status, true);
}

int32_t run_pq(Workspace* ws, const double* z, const double* P, const double* q, double* rec,
               int32_t* status) {
    return run_fraction(ws, z, P, q, rec, status, true);
}

int32_t run_tq(Workspace* ws, const double* z, const double* T, const double* q, double* rec,
               int32_t* status) {
    return run_fraction(ws, z, T, q, rec, status, false);
}

void fill_nan(double* rec) {
    for (int i = 0; i < VORN_RECORD_FIELDS; ++i) rec[i] = std::numeric_limits<double>::quiet_NaN();
}

// BUBBLE and DEW always hand back their record. A field that could not be
// computed (a failed density search, or arithmetic beyond double precision at
// absurd inputs) must not look like a number: infinities become NaN too.
bool mark_not_computed(double* rec) {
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
int32_t saturation_status(vorn::SatSearch search, double* rec) {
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

int32_t run_saturation(SaturationSearch search, Workspace* ws, const double* x, const double* P,
                       double* rec, int32_t* status) {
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

int32_t run_bubble(Workspace* ws, const double* x, const double* P, double* rec,
                   int32_t* status) {
    return run_saturation(vorn::BUBBLE, ws, x, P, rec, status);
}

int32_t run_dew(Workspace* ws, const double* y, const double* P, double* rec, int32_t* status) {
    return run_saturation(vorn::DEW, ws, y, P, rec, status);
}

// --- batches: every point on a freshly reset workspace of the thread that
// --- evaluates it, so results depend neither on order nor on thread count.

// Back to the at-load state: every member of the workspace is a number or an
// array of numbers whose at-load value is zero.
static_assert(std::is_trivially_copyable<Workspace>::value, "the workspace is plain data");
void reset_workspace(Workspace& ws) { std::memset(static_cast<void*>(&ws), 0, sizeof ws); }

// One array argument of a batch: where it lies and whether the batch writes it.
struct Span {
    const void* data;
    size_t elements;  // per point
    size_t size;      // bytes per element
    bool written;
};

bool overlap(const Span& a, const Span& b, size_t count) {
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
Span composition_span(const double* z) { return {z, 3, sizeof(double), false}; }
Span scalar_span(const double* v, bool written = false) { return {v, 1, sizeof(double), written}; }
Span record_span(const double* rec) { return {rec, VORN_RECORD_FIELDS, sizeof(double), true}; }
Span status_span(const int32_t* st) { return {st, 1, sizeof(int32_t), true}; }

// Threads a batch runs on: as many as asked for (0: one per core), at most one
// per point and one per core.
size_t batch_workers(size_t count, int32_t threads) {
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

// The batch of BUBBLE or DEW: per point a composition, a pressure, a record
// and a status.
template <class Run>
int32_t saturation_batch(Run run, size_t count, const double* z, const double* P, double* rec,
                         int32_t* status, int32_t threads) {
    if (!batch_arguments(count, {composition_span(z), scalar_span(P), record_span(rec),
                                 status_span(status)}))
        return VORN_INVALID_INPUT;
    run_batch(count, threads, [&](Workspace& ws, size_t i) {
        run(&ws, z + 3 * i, P + i, rec + VORN_RECORD_FIELDS * i, status + i);
    });
    return 0;
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------- legacy

VORN_API int32_t VORN_CALL HTVN(const double* z, const double* P, const double* T, double* rec,
                                int32_t* status) {
    return run_htvn(&g_workspace, z, P, T, rec, status);
}

VORN_API int32_t VORN_CALL THVN(const double* z, const double* P, const double* h, double* rec,
                                int32_t* status) {
    return run_thvn(&g_workspace, z, P, h, rec, status);
}

VORN_API int32_t VORN_CALL TSVN(const double* z, const double* P, const double* s, double* rec,
                                int32_t* status) {
    return run_tsvn(&g_workspace, z, P, s, rec, status);
}

VORN_API int32_t VORN_CALL TLVN(const double* x, const double* P, double* L, double* rec,
                                int32_t* status) {
    return run_tlvn(&g_workspace, x, P, L, rec, status);
}

VORN_API int32_t VORN_CALL PLVN(const double* x, const double* T, double* L, double* rec,
                                int32_t* status) {
    return run_plvn(&g_workspace, x, T, L, rec, status);
}

VORN_API int32_t VORN_CALL BUBBLE(const double* x, const double* P, double* rec) {
    return run_bubble(&g_workspace, x, P, rec, nullptr);
}

VORN_API int32_t VORN_CALL DEW(const double* y, const double* P, double* rec) {
    return run_dew(&g_workspace, y, P, rec, nullptr);
}

// ---------------------------------------------------------------- workspaces

VORN_API size_t vorn_workspace_size(void) { return sizeof(vorn_workspace); }

VORN_API vorn_workspace* vorn_workspace_init(void* memory) {
    if (memory == nullptr || reinterpret_cast<uintptr_t>(memory) % 16 != 0) return nullptr;
    return new (memory) vorn_workspace();  // origin 0: the caller's memory
}

VORN_API vorn_workspace* vorn_workspace_create(void) {
    vorn_workspace* ws = new (std::nothrow) vorn_workspace();
    if (ws) ws->origin = vorn_workspace::kCreated;
    return ws;
}

// Frees what vorn_workspace_create allocated; a workspace on the caller's
// memory (vorn_workspace_init) is the caller's to free: nothing to do.
VORN_API void vorn_workspace_destroy(vorn_workspace* ws) {
    if (ws && ws->origin == vorn_workspace::kCreated) delete ws;
}

VORN_API void vorn_workspace_reset(vorn_workspace* ws) {
    if (ws) ws->ws = Workspace();
}

VORN_API int32_t vorn_htvn(vorn_workspace* ws, const double* z, const double* P, const double* T,
                           double* rec, int32_t* status) {
    return run_htvn(inner(ws), z, P, T, rec, status);
}

VORN_API int32_t vorn_thvn(vorn_workspace* ws, const double* z, const double* P, const double* h,
                           double* rec, int32_t* status) {
    return run_thvn(inner(ws), z, P, h, rec, status);
}

VORN_API int32_t vorn_tsvn(vorn_workspace* ws, const double* z, const double* P, const double* s,
                           double* rec, int32_t* status) {
    return run_tsvn(inner(ws), z, P, s, rec, status);
}

VORN_API int32_t vorn_tlvn(vorn_workspace* ws, const double* x, const double* P, double* L,
                           double* rec, int32_t* status) {
    return run_tlvn(inner(ws), x, P, L, rec, status);
}

VORN_API int32_t vorn_plvn(vorn_workspace* ws, const double* x, const double* T, double* L,
                           double* rec, int32_t* status) {
    return run_plvn(inner(ws), x, T, L, rec, status);
}

VORN_API int32_t vorn_bubble(vorn_workspace* ws, const double* x, const double* P, double* rec,
                             int32_t* status) {
    if (!status) return VORN_INVALID_INPUT;
    return run_bubble(inner(ws), x, P, rec, status);
}

VORN_API int32_t vorn_dew(vorn_workspace* ws, const double* y, const double* P, double* rec,
                          int32_t* status) {
    if (!status) return VORN_INVALID_INPUT;
    return run_dew(inner(ws), y, P, rec, status);
}

VORN_API int32_t vorn_pq(vorn_workspace* ws, const double* z, const double* P, const double* q,
                         double* rec, int32_t* status) {
    return run_pq(inner(ws), z, P, q, rec, status);
}

VORN_API int32_t vorn_tq(vorn_workspace* ws, const double* z, const double* T, const double* q,
                         double* rec, int32_t* status) {
    return run_tq(inner(ws), z, T, q, rec, status);
}

VORN_API int32_t vorn_tsat(vorn_workspace* ws, const double* x, const double* P, int32_t kind,
                           double* rec, int32_t* status) {
    return run_sat_newton(inner(ws), x, P, vorn::SatGiven::pressure, kind, rec, status);
}

VORN_API int32_t vorn_psat(vorn_workspace* ws, const double* x, const double* T, int32_t kind,
                           double* rec, int32_t* status) {
    return run_sat_newton(inner(ws), x, T, vorn::SatGiven::temperature, kind, rec, status);
}

VORN_API int32_t vorn_ph(vorn_workspace* ws, const double* z, const double* P, const double* h,
                         double* rec, int32_t* status) {
    return run_ph(inner(ws), z, P, h, rec, status);
}

VORN_API int32_t vorn_ps(vorn_workspace* ws, const double* z, const double* P, const double* s,
                         double* rec, int32_t* status) {
    return run_ps(inner(ws), z, P, s, rec, status);
}

// ---------------------------------------------------------------- batches

namespace {

// vorn_tsat_batch, vorn_psat_batch: checked and run as BUBBLE's and DEW's
// batches are, one kind for all points and each status reset to 0 before
// its call.
int32_t sat_newton_batch(size_t count, const double* x, const double* given, vorn::SatGiven what,
                         int32_t kind, double* rec, int32_t* status, int32_t threads) {
    return saturation_batch(
        [&](Workspace* ws, const double* xi, const double* gi, double* ri, int32_t* si) {
            *si = 0;
            return run_sat_newton(ws, xi, gi, what, kind, ri, si);
        },
        count, x, given, rec, status, threads);
}

}  // namespace

VORN_API int32_t vorn_tsat_batch(size_t count, const double* x, const double* P, int32_t kind,
                                 double* rec, int32_t* status, int32_t threads) {
    return sat_newton_batch(count, x, P, vorn::SatGiven::pressure, kind, rec, status, threads);
}

VORN_API int32_t vorn_psat_batch(size_t count, const double* x, const double* T, int32_t kind,
                                 double* rec, int32_t* status, int32_t threads) {
    return sat_newton_batch(count, x, T, vorn::SatGiven::temperature, kind, rec, status, threads);
}

VORN_API int32_t vorn_ph_batch(size_t count, const double* z, const double* P, const double* h,
                               double* rec, int32_t* status, int32_t threads) {
    return point_batch(run_ph, count, z, P, h, rec, status, threads);
}

VORN_API int32_t vorn_ps_batch(size_t count, const double* z, const double* P, const double* s,
                               double* rec, int32_t* status, int32_t threads) {
    return point_batch(run_ps, count, z, P, s, rec, status, threads);
}

VORN_API int32_t vorn_htvn_batch(size_t count, const double* z, const double* P, const double* T,
                                 double* rec, int32_t* status, int32_t threads) {
    return point_batch(run_htvn, count, z, P, T, rec, status, threads);
}

VORN_API int32_t vorn_thvn_batch(size_t count, const double* z, const double* P, const double* h,
                                 double* rec, int32_t* status, int32_t threads) {
    return point_batch(run_thvn, count, z, P, h, rec, status, threads);
}

VORN_API int32_t vorn_tsvn_batch(size_t count, const double* z, const double* P, const double* s,
                                 double* rec, int32_t* status, int32_t threads) {
    return point_batch(run_tsvn, count, z, P, s, rec, status, threads);
}

VORN_API int32_t vorn_tlvn_batch(size_t count, const double* x, const double* P, double* L,
                                 double* rec, int32_t* status, int32_t threads) {
    return point_batch(run_tlvn, count, x, P, L, rec, status, threads);
}

VORN_API int32_t vorn_plvn_batch(size_t count, const double* x, const double* T, double* L,
                                 double* rec, int32_t* status, int32_t threads) {
    return point_batch(run_plvn, count, x, T, L, rec, status, threads);
}

VORN_API int32_t vorn_bubble_batch(size_t count, const double* x, const double* P, double* rec,
                                   int32_t* status, int32_t threads) {
    return saturation_batch(run_bubble, count, x, P, rec, status, threads);
}

VORN_API int32_t vorn_dew_batch(size_t count, const double* y, const double* P, double* rec,
                                int32_t* status, int32_t threads) {
    return saturation_batch(run_dew, count, y, P, rec, status, threads);
}


VORN_API int32_t vorn_pq_batch(size_t count, const double* z, const double* P, const double* q,
                               double* rec, int32_t* status, int32_t threads) {
    return point_batch(run_pq, count, z, P, q, rec, status, threads);
}

VORN_API int32_t vorn_tq_batch(size_t count, const double* z, const double* T, const double* q,
                               double* rec, int32_t* status, int32_t threads) {
    return point_batch(run_tq, count, z, T, q, rec, status, threads);
}

// ---------------------------------------------------------------- messages

VORN_API const char* vorn_status_message(int32_t code) {
    const vorn::StatusInfo* s = vorn::status_info(code);
    return s ? s->message : "unknown status";
}

VORN_API int32_t vorn_status_info(int32_t code, const char** name, const char** message) {
    const vorn::StatusInfo* s = vorn::status_info(code);
    if (!s) return 1;
    if (name) *name = s->name;
    if (message) *message = s->message;
    return 0;
}

// ---------------------------------------------------------------- record layout

VORN_API int32_t vorn_field_info(int32_t index, const char** key, const char** quantity,
                                 const char** unit) {
    const vorn::FieldInfo* f = vorn::field_info(index);
    if (f == nullptr) return VORN_INVALID_INPUT;
    if (key) *key = f->key;
    if (quantity) *quantity = f->quantity;
    if (unit) *unit = f->unit;
    return VORN_OK;
}

VORN_API int32_t vorn_field_block(int32_t index) {
    const vorn::FieldInfo* f = vorn::field_info(index);
    return f ? static_cast<int32_t>(f->block) : -1;
}

VORN_API uint32_t vorn_record_warnings(const double* rec) { return vorn::record_warnings(rec); }

VORN_API const char* vorn_warning_name(uint32_t bit) {
    for (const vorn::WarningInfo& w : vorn::kWarningTable)
        if (w.bit == bit) return w.name;
    return nullptr;
}

VORN_API const char* vorn_warning_message(uint32_t bit) {
    for (const vorn::WarningInfo& w : vorn::kWarningTable)
        if (w.bit == bit) return w.message;
    return "unknown warning";
}

VORN_API int32_t vorn_pool_start(int32_t threads) {
    return vorn_pool::start(threads) ? VORN_OK : VORN_INVALID_INPUT;
}

VORN_API void vorn_pool_stop(void) { vorn_pool::stop(); }

VORN_API double vorn_triple_point(int32_t component) {
    if (component < 0 || component >= vorn::kComponents) return std::numeric_limits<double>::quiet_NaN();
    return vorn::kTriplePoint[component];
}

VORN_API double vorn_temperature_low(void) { return vorn::eos_t_low(); }
VORN_API double vorn_temperature_high(void) { return vorn::eos_t_high(); }

}  // extern "C"
