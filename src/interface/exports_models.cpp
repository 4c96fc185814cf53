// The exported routines of the model choice: the workspace's model, the T,P
// state and the T,rho state on either model, the derived properties of a
// one-phase state, and their batches.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "vorn32.h"

#include "interface/calls.h"
#include "interface/models.h"
#include "interface/workspace_handle.h"
#include "legacy/htvn.h"
#include "legacy/workspace.h"

namespace {

using namespace vorn_calls;

bool known_model(int32_t model) {
    return model == VORN_MODEL_LEGACY || model == VORN_MODEL_REFERENCE;
}

// A temperature and pressure the workspace's model evaluates: the legacy
// model's window as for HTVN, the reference model's range.
bool valid_state_point(const Workspace& ws, double T, double P) {
    if (ws.model.model == VORN_MODEL_REFERENCE)
        return std::isfinite(T) && std::isfinite(P) && vorn::reference_range(T, P);
    return valid_pressure(P) && valid_temperature(T);
}

int32_t run_state(Workspace* ws, const double* z, const double* P, const double* T, double* rec,
                  int32_t* status) {
    return run_guarded(
        status, all_given(ws, z, P, T, rec),
        [&] { return valid_composition(z) && valid_state_point(*ws, *T, *P); }, rec,
        [&](double* out, int& st) {
            if (ws->model.model == VORN_MODEL_REFERENCE)
                return vorn::REFERENCE_STATE(*ws, z, *P, *T, out, st);
            return vorn::HTVN(*ws, z, *P, *T, out, st);
        });
}

int32_t run_trho(Workspace* ws, const double* z, const double* T, const double* rho, double* rec,
                 int32_t* status) {
    return run_guarded(
        status, all_given(ws, z, T, rho, rec),
        [&] {
            return valid_composition(z) && valid_model_temperature(ws, *T) &&
                   std::isfinite(*rho) && *rho > 0.0;
        },
        rec, [&](double* out, int& st) { return vorn::STATE_AT_DENSITY(*ws, z, *T, *rho, out, st); });
}

// The state a record describes, as vorn_derived reads it: a finite
// temperature in the model's range, a liquid fraction of 0 or 1 (or strictly
// between: two phases, judged by the routine), that phase's finite positive
// density and a composition as for HTVN.
bool valid_derived_record(const Workspace& ws, const double* rec) {
    const double L = rec[VORN_FIELD_LIQUID_FRACTION];
    if (!(L >= 0.0 && L <= 1.0)) return false;
    if (L > 0.0 && L < 1.0) return true;
    const bool liquid = L == 1.0;
    const double rho =
        rec[liquid ? VORN_FIELD_LIQUID_MOLAR_DENSITY : VORN_FIELD_VAPOUR_MOLAR_DENSITY];
    const double* x = rec + (liquid ? VORN_FIELD_LIQUID_X_N2 : VORN_FIELD_VAPOUR_Y_N2);
    return valid_model_temperature(&ws, rec[VORN_FIELD_TEMPERATURE]) && std::isfinite(rho) &&
           rho > 0.0 && valid_composition(x);
}

// vorn_derived: its own guard, on an array of VORN_DERIVED_FIELDS: written
// only when the routine succeeds and every value is finite.
int32_t run_derived(Workspace* ws, const double* rec, double* derived, int32_t* status) {
    if (!status) return VORN_INVALID_INPUT;
    if (!all_given(ws, rec, derived) || !valid_derived_record(*ws, rec)) {
        *status = VORN_INVALID_INPUT;
        return 0;
    }
    double work[VORN_DERIVED_FIELDS];
    int st = 0;
    if (!vorn::DERIVED(*ws, rec, work, st)) {
        *status = st;
        return 0;
    }
    for (double v : work) {
        if (!std::isfinite(v)) {
            *status = VORN_NOT_FINITE;
            return 0;
        }
    }
    std::memcpy(derived, work, sizeof work);
    *status = VORN_OK;
    return 0;
}

// A batch point on the model given: the thread's workspace reset by the
// batch, then set to the model.
template <class Run>
auto on_model(int32_t model, Run run) {
    return [model, run](Workspace* ws, const double* z, const double* a, const double* b,
                        double* rec, int32_t* status) {
        ws->model.model = model;
        return run(ws, z, a, b, rec, status);
    };
}

// A batch with an unknown model: as a NULL array (every status 1, nothing
// written), or nothing touched when status itself is NULL.
int32_t unknown_model_batch(size_t count, int32_t* status) {
    if (status)
        for (size_t i = 0; i < count; ++i) status[i] = VORN_INVALID_INPUT;
    return VORN_INVALID_INPUT;
}

}  // namespace

extern "C" {

VORN_API int32_t vorn_workspace_set_model(vorn_workspace* ws, int32_t model) {
    if (!ws || !known_model(model)) return VORN_INVALID_INPUT;
    ws->ws.model.model = model;
    return VORN_OK;
}

VORN_API int32_t vorn_workspace_model(const vorn_workspace* ws) {
    return ws ? ws->ws.model.model : -1;
}

VORN_API int32_t vorn_state(vorn_workspace* ws, const double* z, const double* P, const double* T,
                            double* rec, int32_t* status) {
    return run_state(ws ? &ws->ws : nullptr, z, P, T, rec, status);
}

VORN_API int32_t vorn_trho(vorn_workspace* ws, const double* z, const double* T, const double* rho,
                           double* rec, int32_t* status) {
    return run_trho(ws ? &ws->ws : nullptr, z, T, rho, rec, status);
}

VORN_API int32_t vorn_derived(vorn_workspace* ws, const double* rec, double* derived,
                              int32_t* status) {
    return run_derived(ws ? &ws->ws : nullptr, rec, derived, status);
}

VORN_API int32_t vorn_state_batch(int32_t model, size_t count, const double* z, const double* P,
                                  const double* T, double* rec, int32_t* status, int32_t threads) {
    if (!known_model(model) && count > 0) return unknown_model_batch(count, status);
    return point_batch(on_model(model, run_state), count, z, P, T, rec, status, threads);
}

VORN_API int32_t vorn_trho_batch(int32_t model, size_t count, const double* z, const double* T,
                                 const double* rho, double* rec, int32_t* status, int32_t threads) {
    if (!known_model(model) && count > 0) return unknown_model_batch(count, status);
    return point_batch(on_model(model, run_trho), count, z, T, rho, rec, status, threads);
}

VORN_API int32_t vorn_derived_batch(int32_t model, size_t count, const double* rec,
                                    double* derived, int32_t* status, int32_t threads) {
    if (!known_model(model) && count > 0) return unknown_model_batch(count, status);
    const Span derived_span = {derived, VORN_DERIVED_FIELDS, sizeof(double), true};
    const Span record_read = {rec, VORN_RECORD_FIELDS, sizeof(double), false};
    if (!batch_arguments(count, {record_read, derived_span, status_span(status)}))
        return VORN_INVALID_INPUT;
    run_batch(count, threads, [&](Workspace& ws, size_t i) {
        ws.model.model = model;
        status[i] = 0;
        run_derived(&ws, rec + VORN_RECORD_FIELDS * i, derived + VORN_DERIVED_FIELDS * i,
                    status + i);
    });
    return 0;
}

// The newer family's batches on a model: on the legacy model exactly their
// batches without one (vorn_tsat_batch ...), on the reference model the
// reference routines, each point on its thread's reset workspace set to the
// model.
VORN_API int32_t vorn_tsat_batch_model(int32_t model, size_t count, const double* x, const double* P,
                                       int32_t kind, double* rec, int32_t* status, int32_t threads) {
    if (!known_model(model) && count > 0) return unknown_model_batch(count, status);
    return saturation_batch(
        [&](Workspace* ws, const double* xi, const double* Pi, double* ri, int32_t* si) {
            ws->model.model = model;
            *si = 0;
            return run_sat_newton(ws, xi, Pi, vorn::SatGiven::pressure, kind, ri, si);
        },
        count, x, P, rec, status, threads);
}

VORN_API int32_t vorn_psat_batch_model(int32_t model, size_t count, const double* x, const double* T,
                                       int32_t kind, double* rec, int32_t* status, int32_t threads) {
    if (!known_model(model) && count > 0) return unknown_model_batch(count, status);
    return saturation_batch(
        [&](Workspace* ws, const double* xi, const double* Ti, double* ri, int32_t* si) {
            ws->model.model = model;
            *si = 0;
            return run_sat_newton(ws, xi, Ti, vorn::SatGiven::temperature, kind, ri, si);
        },
        count, x, T, rec, status, threads);
}

VORN_API int32_t vorn_ph_batch_model(int32_t model, size_t count, const double* z, const double* P,
                                     const double* h, double* rec, int32_t* status, int32_t threads) {
    if (!known_model(model) && count > 0) return unknown_model_batch(count, status);
    return point_batch(on_model(model, run_ph), count, z, P, h, rec, status, threads);
}

VORN_API int32_t vorn_ps_batch_model(int32_t model, size_t count, const double* z, const double* P,
                                     const double* s, double* rec, int32_t* status, int32_t threads) {
    if (!known_model(model) && count > 0) return unknown_model_batch(count, status);
    return point_batch(on_model(model, run_ps), count, z, P, s, rec, status, threads);
}

VORN_API int32_t vorn_pq_batch_model(int32_t model, size_t count, const double* z, const double* P,
                                     const double* q, double* rec, int32_t* status, int32_t threads) {
    if (!known_model(model) && count > 0) return unknown_model_batch(count, status);
    return point_batch(on_model(model, run_pq), count, z, P, q, rec, status, threads);
}

VORN_API int32_t vorn_tq_batch_model(int32_t model, size_t count, const double* z, const double* T,
                                     const double* q, double* rec, int32_t* status, int32_t threads) {
    if (!known_model(model) && count > 0) return unknown_model_batch(count, status);
    return point_batch(on_model(model, run_tq), count, z, T, q, rec, status, threads);
}

}  // extern "C"
