// The exported legacy routines on one static workspace and the re-entrant
// workspace API, one routine of each family per export.
#include "interface/calls.h"

using namespace vorn_calls;

extern "C" {

// ---------------------------------------------------------------- legacy

VORN_API int32_t VORN_CALL HTVN(const double* z, const double* P, const double* T, double* rec,
                                int32_t* status) {
    // The legacy exports from HTVN to DEW all pass this same g_workspace, so whatever state one
    // call leaves there is what the next one meets, even if it is a different routine. Callers
    // that need separate state use the vorn_ functions with a workspace each.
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

// L is passed on as a writable pointer, so it cannot be a constant in read-only memory, although x
// and P can.
VORN_API int32_t VORN_CALL TLVN(const double* x, const double* P, double* L, double* rec,
                                int32_t* status) {
    return run_tlvn(&g_workspace, x, P, L, rec, status);
}

VORN_API int32_t VORN_CALL PLVN(const double* x, const double* T, double* L, double* rec,
                                int32_t* status) {
    return run_plvn(&g_workspace, x, T, L, rec, status);
}

// This signature has no status argument, so run_bubble gets null for it and the return value is
// all the caller has to judge the call by.
VORN_API int32_t VORN_CALL BUBBLE(const double* x, const double* P, double* rec) {
    return run_bubble(&g_workspace, x, P, rec, nullptr);
}

VORN_API int32_t VORN_CALL DEW(const double* y, const double* P, double* rec) {
    return run_dew(&g_workspace, y, P, rec, nullptr);
}

// ---------------------------------------------------------------- workspaces

VORN_API size_t vorn_workspace_size(void) { return sizeof(vorn_workspace); }

// The memory must hold at least vorn_workspace_size() bytes; the size is not passed in and so
// cannot be checked here.
VORN_API vorn_workspace* vorn_workspace_init(void* memory) {
    // The address must be a multiple of 16: 4112 is accepted, 4104 leaves a remainder of 8 and
    // gives null.
    if (memory == nullptr || reinterpret_cast<uintptr_t>(memory) % 16 != 0) return nullptr;
    // Placement new builds the object inside the given block and allocates nothing for it, so the
    // result points into the caller's memory and lasts no longer than that does.
    return new (memory) vorn_workspace();  // origin 0: the caller's memory
}

VORN_API vorn_workspace* vorn_workspace_create(void) {
    // The nothrow form turns a failed allocation into null, which a C caller can test, where plain
    // new would throw across the C interface.
    vorn_workspace* ws = new (std::nothrow) vorn_workspace();
    // This mark is what later lets vorn_workspace_destroy delete the object; without it the memory
    // would never be freed.
    if (ws) ws->origin = vorn_workspace::kCreated;
    return ws;
}

// Frees what vorn_workspace_create allocated; a workspace on the caller's
// memory (vorn_workspace_init) is the caller's to free: nothing to do.
VORN_API void vorn_workspace_destroy(vorn_workspace* ws) {
    // Null is accepted and ignored. The origin decides, because delete on memory that did not come
    // from new is undefined behaviour.
    if (ws && ws->origin == vorn_workspace::kCreated) delete ws;
}

VORN_API void vorn_workspace_reset(vorn_workspace* ws) {
    if (!ws) return;
    // Saved before the assignment below, which would otherwise put the default model back.
    const int32_t model = ws->ws.model.model;  // the model chosen stays
    // Only the inner workspace is replaced. The origin lies outside it and survives, so a created
    // workspace can still be destroyed after a reset; the stored envelope is not cleared either.
    ws->ws = Workspace();
    ws->ws.model.model = model;
}

VORN_API int32_t vorn_htvn(vorn_workspace* ws, const double* z, const double* P, const double* T,
                           double* rec, int32_t* status) {
    // The test comes before the run, so a refused call never reaches run_htvn, and refusal(status)
    // supplies what the caller gets back. The exports down to vorn_dew begin in the same way.
    if (refused(ws, status, VORN_INVALID_INPUT)) return refusal(status);
    return run_htvn(inner(ws), z, P, T, rec, status);
}

VORN_API int32_t vorn_thvn(vorn_workspace* ws, const double* z, const double* P, const double* h,
                           double* rec, int32_t* status) {
    if (refused(ws, status, VORN_INVALID_INPUT)) return refusal(status);
    return run_thvn(inner(ws), z, P, h, rec, status);
}

VORN_API int32_t vorn_tsvn(vorn_workspace* ws, const double* z, const double* P, const double* s,
                           double* rec, int32_t* status) {
    if (refused(ws, status, VORN_INVALID_INPUT)) return refusal(status);
    return run_tsvn(inner(ws), z, P, s, rec, status);
}

VORN_API int32_t vorn_tlvn(vorn_workspace* ws, const double* x, const double* P, double* L,
                           double* rec, int32_t* status) {
    if (refused(ws, status, VORN_INVALID_INPUT)) return refusal(status);
    return run_tlvn(inner(ws), x, P, L, rec, status);
}

// Temperature is given here and pressure in vorn_tlvn; the argument types are identical, so only
// the order and the name tell the two apart.
VORN_API int32_t vorn_plvn(vorn_workspace* ws, const double* x, const double* T, double* L,
                           double* rec, int32_t* status) {
    if (refused(ws, status, VORN_INVALID_INPUT)) return refusal(status);
    return run_plvn(inner(ws), x, T, L, rec, status);
}

VORN_API int32_t vorn_bubble(vorn_workspace* ws, const double* x, const double* P, double* rec,
                             int32_t* status) {
    if (refused(ws, status, VORN_INVALID_INPUT)) return refusal(status);
    // A null status is what BUBBLE hands to run_bubble on purpose, so it has to be turned away
    // here to keep this export from running without one.
    if (!status) return VORN_INVALID_INPUT;
    return run_bubble(inner(ws), x, P, rec, status);
}

VORN_API int32_t vorn_dew(vorn_workspace* ws, const double* y, const double* P, double* rec,
                          int32_t* status) {
    if (refused(ws, status, VORN_INVALID_INPUT)) return refusal(status);
    // As in vorn_bubble, a missing status is reported through the return value, the only channel
    // left.
    if (!status) return VORN_INVALID_INPUT;
    return run_dew(inner(ws), y, P, rec, status);
}

VORN_API int32_t vorn_pq(vorn_workspace* ws, const double* z, const double* P, const double* q,
                         double* rec, int32_t* status) {
    // No refused() step here: the call goes straight to run_pq, and the exports from here to the
    // end do likewise.
    return run_pq(inner(ws), z, P, q, rec, status);
}

VORN_API int32_t vorn_tq(vorn_workspace* ws, const double* z, const double* T, const double* q,
                         double* rec, int32_t* status) {
    return run_tq(inner(ws), z, T, q, rec, status);
}

VORN_API int32_t vorn_tsat(vorn_workspace* ws, const double* x, const double* P, int32_t kind,
                           double* rec, int32_t* status) {
    // The enumerator says that the third argument is a pressure; vorn_psat calls the same routine
    // with a temperature. The two must change together with their parameters.
    return run_sat_newton(inner(ws), x, P, vorn::SatGiven::pressure, kind, rec, status);
}

VORN_API int32_t vorn_psat(vorn_workspace* ws, const double* x, const double* T, int32_t kind,
                           double* rec, int32_t* status) {
    return run_sat_newton(inner(ws), x, T, vorn::SatGiven::temperature, kind, rec, status);
}

// Takes the same inputs as vorn_thvn, pressure and h, but runs run_ph, so the two are separate
// calculations and not aliases.
VORN_API int32_t vorn_ph(vorn_workspace* ws, const double* z, const double* P, const double* h,
                         double* rec, int32_t* status) {
    return run_ph(inner(ws), z, P, h, rec, status);
}

VORN_API int32_t vorn_ps(vorn_workspace* ws, const double* z, const double* P, const double* s,
                         double* rec, int32_t* status) {
    return run_ps(inner(ws), z, P, s, rec, status);
}

}  // extern "C"
