#include "core/warnings.h"

#include <initializer_list>

#include "core/constants.h"

namespace vorn {

namespace {

struct Phase {
    bool written;
    double fraction;  // molar fraction of the phase in the system
    const double* x;  // mole fractions N2, Ar, O2
};

}  // namespace

uint32_t record_warnings(const double* rec) {
    if (rec == nullptr) return 0;
    uint32_t w = 0;
    // A block is written when its molar density is: an absent phase's block
    // is 0.0. Comparisons are written so that a field that is NaN (not
    // computed) raises nothing.
    const double rho_l = rec[VORN_FIELD_LIQUID_MOLAR_DENSITY];
    const double rho_v = rec[VORN_FIELD_VAPOUR_MOLAR_DENSITY];
    const Phase liquid{rho_l != 0.0, rec[VORN_FIELD_LIQUID_FRACTION], rec + VORN_FIELD_LIQUID_X_N2};
    const Phase vapour{rho_v != 0.0, rec[VORN_FIELD_VAPOUR_FRACTION], rec + VORN_FIELD_VAPOUR_Y_N2};

    if (liquid.written && rec[VORN_FIELD_LIQUID_CP] <= 0.0)
        w |= VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY;
    if (vapour.written) {
        const double cv = rec[VORN_FIELD_VAPOUR_CV], cp = rec[VORN_FIELD_VAPOUR_CP];
        if (cp <= 0.0 || cv <= 0.0 || cp < cv) w |= VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY;
    }

    if (liquid.written) {
        double lowest = 0.0;
        for (int i = 0; i < kComponents; ++i)
            if (liquid.x[i] > 0.0 && (lowest == 0.0 || kTriplePoint[i] < lowest))
                lowest = kTriplePoint[i];
        if (rec[VORN_FIELD_TEMPERATURE] < lowest) w |= VORN_WARNING_BELOW_TRIPLE_POINT;
    }

    for (const Phase* p : {&liquid, &vapour}) {
        if (!p->written) continue;
        double sum = 0.0;
        for (int i = 0; i < kComponents; ++i) {
            if (p->x[i] < -kFractionSlack || p->x[i] > 1.0 + kFractionSlack)
                w |= VORN_WARNING_COMPOSITION;
            sum += p->x[i];
        }
        // the incipient phase of a saturation point: written, of fraction 0
        if (p->fraction == 0.0 && (sum - 1.0 > kIncipientSumTol || 1.0 - sum > kIncipientSumTol))
            w |= VORN_WARNING_INCIPIENT_NOT_NORMALISED;
    }

    if (liquid.written && vapour.written) {
        const double larger = rho_l > rho_v ? rho_l : rho_v;
        const double diff = rho_l > rho_v ? rho_l - rho_v : rho_v - rho_l;
        if (diff <= kNearCriticalDensity * larger) w |= VORN_WARNING_NEAR_CRITICAL;
        if (rec[VORN_FIELD_VAPOUR_MASS_DENSITY] > rec[VORN_FIELD_LIQUID_MASS_DENSITY])
            w |= VORN_WARNING_INVERTED_PHASES;
    }
    return w;
}

}  // namespace vorn
