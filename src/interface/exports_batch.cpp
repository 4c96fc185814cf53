// The exported batch routines: every point on a freshly reset workspace of
// the thread that evaluates it.
#include "interface/calls.h"

using namespace vorn_calls;

// ---------------------------------------------------------------- batches

namespace {

// vorn_tsat_batch, vorn_psat_batch: checked and run as BUBBLE's and DEW's
// batches are, one kind for all points and each status reset to 0 before
// its call.
int32_t sat_newton_batch(size_t count, const double* x, const double* given, vorn::SatGiven what,
                         int32_t kind, double* rec, int32_t* status, int32_t threads) {
    // The lambda gives run_sat_newton the five-argument shape that saturation_batch takes, the
    // same that run_bubble and run_dew already have, and supplies what and kind from outside. It
    // captures them by reference, so every call of it must be over before this function returns.
    return saturation_batch(
        [&](Workspace* ws, const double* xi, const double* gi, double* ri, int32_t* si) {
            *si = 0;
            // The value returned here goes back to saturation_batch for this point, separately
            // from the status that run_sat_newton writes through si.
            return run_sat_newton(ws, xi, gi, what, kind, ri, si);
        },
        count, x, given, rec, status, threads);
}

}  // namespace

extern "C" {

// P holds the given pressure of each point. The single kind applies to the whole batch, so points
// of different kinds need separate calls.
VORN_API int32_t vorn_tsat_batch(size_t count, const double* x, const double* P, int32_t kind,
                                 double* rec, int32_t* status, int32_t threads) {
    return sat_newton_batch(count, x, P, vorn::SatGiven::pressure, kind, rec, status, threads);
}

VORN_API int32_t vorn_psat_batch(size_t count, const double* x, const double* T, int32_t kind,
                                 double* rec, int32_t* status, int32_t threads) {
    // SatGiven is the only thing that tells T from P here: both arrive as const double*, so a
    // wrong enumerator would compile and have temperatures read as pressures.
    return sat_newton_batch(count, x, T, vorn::SatGiven::temperature, kind, rec, status, threads);
}

// Takes the same parameter list as vorn_thvn_batch but hands a different routine to point_batch,
// so the compiler would not notice the two being exchanged. Each point runs the routine behind
// vorn_ph.
VORN_API int32_t vorn_ph_batch(size_t count, const double* z, const double* P, const double* h,
                               double* rec, int32_t* status, int32_t threads) {
    return point_batch(run_ph, count, z, P, h, rec, status, threads);
}

VORN_API int32_t vorn_ps_batch(size_t count, const double* z, const double* P, const double* s,
                               double* rec, int32_t* status, int32_t threads) {
    return point_batch(run_ps, count, z, P, s, rec, status, threads);
}

// The two given arrays go on in the order P, T, the order in which run_htvn takes them in HTVN and
// vorn_htvn too.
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

// L is not const, unlike the third input of the batches above, because run_tlvn takes it as a
// writable pointer. The caller must therefore pass memory that may be written.
VORN_API int32_t vorn_tlvn_batch(size_t count, const double* x, const double* P, double* L,
                                 double* rec, int32_t* status, int32_t threads) {
    return point_batch(run_tlvn, count, x, P, L, rec, status, threads);
}

VORN_API int32_t vorn_plvn_batch(size_t count, const double* x, const double* T, double* L,
                                 double* rec, int32_t* status, int32_t threads) {
    return point_batch(run_plvn, count, x, T, L, rec, status, threads);
}

// A bubble point has one given quantity beside the composition, so it goes through
// saturation_batch; point_batch is for routines with two.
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

// Differs from vorn_pq_batch in the first given quantity, temperature in place of pressure; q
// stays the second.
VORN_API int32_t vorn_tq_batch(size_t count, const double* z, const double* T, const double* q,
                               double* rec, int32_t* status, int32_t threads) {
    return point_batch(run_tq, count, z, T, q, rec, status, threads);
}

}  // extern "C"
