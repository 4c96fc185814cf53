#include "core/warnings.h"

#include <cmath>
#include <initializer_list>

#include "core/constants.h"

namespace vorn {

namespace {

struct Phase {
    bool written;
    double fraction;  // molar fraction of the phase in the system
    const double* x;  // mole fractions N2, Ar, O2
};

// Position of node (i, j) (x_O2 = i/10, x_Ar = j/10) in kCpLimitNodes.
constexpr int node(int i, int j) { return i * (kCpLimitSteps + 1) - i * (i - 1) / 2 + j; }
static_assert(node(kCpLimitSteps, 0) + 1 == sizeof kCpLimitNodes / sizeof kCpLimitNodes[0],
              "one node per grid point of the composition triangle");

}  // namespace

double liquid_cp_limit(const double* x) {
    for (int k = 0; k < kComponents; ++k)
        if (!std::isfinite(x[k])) return std::nan("");
    const double ar = x[1] > 0.0 ? x[1] : 0.0, o2 = x[2] > 0.0 ? x[2] : 0.0;
    const double sum = (x[0] > 0.0 ? x[0] : 0.0) + ar + o2;
    if (!(sum > 0.0)) return std::nan("");
    const double u = kCpLimitSteps * o2 / sum, v = kCpLimitSteps * ar / sum;
    // the grid triangle that holds (u, v): i + j <= steps - 1 keeps its
    // lower corners inside, and then u + v <= steps puts a point of the last
    // row of cells into their lower triangle
    int i = static_cast<int>(u), j = static_cast<int>(v);
    if (i > kCpLimitSteps - 1) i = kCpLimitSteps - 1;
    if (j > kCpLimitSteps - 1 - i) j = kCpLimitSteps - 1 - i;
    const double fu = u - i, fv = v - j;
    const double a10 = kCpLimitNodes[node(i + 1, j)], a01 = kCpLimitNodes[node(i, j + 1)];
    // (on the last row of cells the upper triangle lies outside the grid; a
    // point there past fu + fv = 1 by rounding of u + v stays in the lower one)
    if (fu + fv <= 1.0 || i + j == kCpLimitSteps - 1) {
        const double a00 = kCpLimitNodes[node(i, j)];
        return a00 + fu * (a10 - a00) + fv * (a01 - a00);
    }
    const double a11 = kCpLimitNodes[node(i + 1, j + 1)];
    return a11 + (1.0 - fu) * (a01 - a11) + (1.0 - fv) * (a10 - a11);
}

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
        // the liquid's own composition: for the incipient liquid of a dew
        // point, too, whose cp the record carries
        if (rec[VORN_FIELD_TEMPERATURE] < liquid_cp_limit(liquid.x)) w |= VORN_WARNING_LIQUID_CP_INACCURATE;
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

uint32_t bubble_dew_warnings(const double* rec) {
    if (rec == nullptr) return 0;
    uint32_t w = record_warnings(rec);
    if (rec[VORN_FIELD_PRESSURE] > kKValuePressureLimit) w |= VORN_WARNING_KVALUE_PRESSURE;
    return w;
}

}  // namespace vorn
