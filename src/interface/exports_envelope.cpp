// The exported phase envelope: the reference model's saturation line of a
// mixture, its critical point, cricondenbar and cricondentherm, copied into
// the caller's arrays.
#include "interface/calls.h"
#include "models/reference/saturation.h"

using namespace vorn_calls;

namespace {

// A caller can size its arrays only by the header's constant, while the tracer fills storage by
// its own. Changing one without the other stops the build here.
static_assert(VORN_ENVELOPE_POINTS == vorn::reference::kEnvelopePoints,
              "the header's envelope length is the tracer's");

// A mixture: a valid composition with at least two non-zero fractions.
bool mixture(const double* z) {
    if (!valid_composition(z)) return false;
    int present = 0;
    // Each comparison adds 0 or 1. Fractions 0.7 and 0.3 with the rest zero give 2 and pass; a
    // pure component gives 1 and is refused. A trace amount counts as present, since the test is
    // against exactly zero.
    for (int i = 0; i < vorn::kComponents; ++i) present += z[i] > 0.0;
    return present >= 2;
}

}  // namespace

extern "C" {

VORN_API int32_t vorn_envelope(vorn_workspace* ws, int32_t model, const double* z,
                               int32_t capacity, double* T, double* P, double* rho_liquid,
                               double* rho_vapour, int32_t* dew, int32_t* count,
                               double* critical, double* cricondenbar, double* cricondentherm,
                               int32_t* status) {
    // With no status there is nowhere to write the reason, so the code becomes the return value.
    // Every later exit returns 0 and reports through *status.
    if (!status) return VORN_INVALID_INPUT;
    // The order matters: all_given comes first because mixture reads z. On refusal no output but
    // *status is written.
    if (!all_given(ws, z, T, P, rho_liquid, rho_vapour, dew, count, critical, cricondenbar,
                   cricondentherm) ||
        capacity < 1 || (model != VORN_MODEL_LEGACY && model != VORN_MODEL_REFERENCE) ||
        !mixture(z)) {
        *status = VORN_INVALID_INPUT;
        return 0;
    }
    // Reached only with otherwise valid arguments, so a legacy call with a bad composition reports
    // invalid input instead.
    if (model != VORN_MODEL_REFERENCE) {   // only the reference model traces its own line
        *status = VORN_MODEL_NOT_AVAILABLE;
        return 0;
    }
    // The line is traced into the workspace's own storage and copied out afterwards, so each call
    // overwrites the envelope of the one before.
    vorn::reference::Envelope& e = ws->envelope;
    const int r = vorn::reference::phase_envelope(z, e);
    // A trace that did not converge is let through, so that the points it did find still reach the
    // caller.
    if (r != vorn::reference::kOk && r != vorn::reference::kNotConverged) {
        *status = r == vorn::reference::kInvalid ? VORN_INVALID_INPUT : VORN_MODEL_NOT_CONVERGED;
        return 0;
    }
    // Nothing is copied in part. With capacity 50 and 80 points found, *count becomes 80 and the
    // arrays stay untouched, so the caller can repeat the call with enough room.
    if (e.count > capacity) {
        *count = e.count;
        *status = VORN_INVALID_INPUT;
        return 0;
    }
    for (int i = 0; i < e.count; ++i) {
        const vorn::reference::EnvelopePoint& p = e.point[i];
        T[i] = p.T;
        P[i] = p.P;
        // At a dew point the feed is the vapour and the incipient phase the liquid; at a bubble
        // point it is the other way round.
        rho_liquid[i] = p.dew ? p.rho_incipient : p.rho_feed;
        rho_vapour[i] = p.dew ? p.rho_feed : p.rho_incipient;
        dew[i] = p.dew;
    }
    *count = e.count;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const bool complete = r == vorn::reference::kOk;
    // The critical point follows its own flag, not convergence: an unfinished line may still have
    // one, and a finished line may have none.
    critical[0] = e.critical ? e.T_critical : nan;
    critical[1] = e.critical ? e.P_critical : nan;
    critical[2] = e.critical ? e.rho_critical : nan;
    // The highest pressure and temperature need the whole line, since a partial one may stop short
    // of them. They are NaN unless the trace finished.
    cricondenbar[0] = complete ? e.T_cricondenbar : nan;
    cricondenbar[1] = complete ? e.P_cricondenbar : nan;
    cricondentherm[0] = complete ? e.T_cricondentherm : nan;
    cricondentherm[1] = complete ? e.P_cricondentherm : nan;
    *status = complete ? VORN_OK : VORN_NEWTON_NOT_CONVERGED;
    return 0;
}

}  // extern "C"
