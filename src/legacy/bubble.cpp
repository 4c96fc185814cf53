// Bubble-point and dew-point temperatures at given pressure by the K-value
// model alone, searched by bisection on a fixed bracket; the point found is
// completed with equation-of-state properties by SATSTA.
#include "legacy/bubble.h"

#include <cmath>

#include "models/bender/kvalue.h"
#include "models/bender/constants.h"

namespace vorn {

namespace {

// Temperature bracket of both searches, K. The lower end is the double two
// units in the last place below the double nearest 64.15.
constexpr double kBracketLow = 64.14999999999998;
constexpr double kBracketHigh = kSearchTHigh;
constexpr int kBisections = 100;
constexpr int kSubstitutionPasses = 100;

// Stopping tolerances on the model sum: the bubble search compares with the
// single-precision value of 1e-10, the dew search with the double one.
constexpr double kBubbleTol = double(1e-10f);
constexpr double kDewTol = 1e-10;
// Settling test of the dew search's K substitution.
constexpr double kKChangeTol = double(1e-6f);
static_assert(kBubbleTol == 1.000000013351432e-10 && kKChangeTol == 9.999999974752427e-07,
              "the single-precision tolerances");

}  // namespace

SatSearch BUBBLE(EOSWRK& eos, AUXWRK& aux, const double* x_in, double P, double* rec) {
    const double x[3] = {x_in[0], x_in[1], x_in[2]};
    double lo = kBracketLow;
    double hi = kBracketHigh;
    double mid = 0.0;
    double y[3] = {0.0, 0.0, 0.0};  // K x of the last model evaluation
    double K[3];
    double S;
    SatSearch result = SatSearch::not_converged;

    for (int it = 0; it < kBisections; ++it) {
        mid = (hi + lo) * 0.5;
        KVALUE(P, mid, x, y, K, S);
        ++eos.counts.kvalue_t;
        ++eos.counts.kvalue_x;
        const double sum = ((0.0 + y[0]) + y[1]) + y[2];
        // Too little vapour: the bubble point lies higher. A sum of exactly 1
        // moves neither bound.
        if (sum < 1.0) lo = mid;
        if (sum > 1.0) hi = mid;
        if (std::fabs(sum - 1.0) <= kBubbleTol) {
            result = SatSearch::converged;
            break;
        }
    }

    // The incipient vapour is K x as the model gave it, not normalised.
    SATSTA(eos, aux, mid, P / 1000.0, x, y, 1.0, rec);
    return result;
}

SatSearch DEW(EOSWRK& eos, AUXWRK& aux, const double* y_in, double P, double* rec) {
    const double y[3] = {y_in[0], y_in[1], y_in[2]};
    // K-values start at 10 on entry only; each temperature starts its
    // substitution from the K-values the previous one ended with.
    double K[3] = {10.0, 10.0, 10.0};
    double K_old[3];
    double x[3] = {0.0, 0.0, 0.0};  // y / K of the last pass
    double scratch[3];
    double S;
    double lo = kBracketLow;
    double hi = kBracketHigh;
    double mid = 0.0;
    SatSearch result = SatSearch::not_converged;

    for (int it = 0; it < kBisections; ++it) {
        mid = (hi + lo) * 0.5;
        KvalueAtT at_mid;  // the model's temperature terms, once per temperature
        KVALUE_T(P, mid, at_mid);
        ++eos.counts.kvalue_t;
        for (int pass = 1; pass <= kSubstitutionPasses; ++pass) {
            for (int i = 0; i < 3; ++i) {
                x[i] = y[i] / K[i];
                K_old[i] = K[i];
            }
            KVALUE_X(at_mid, x, scratch, K, S);
            ++eos.counts.kvalue_x;
            // At least four passes at every temperature: the change of K is
            // read from the fourth on.
            if (pass <= 3) continue;
            double change = 0.0;
            for (int i = 0; i < 3; ++i) {
                const double d = std::fabs((K_old[i] - K[i]) / K_old[i]);
                if (d > change) change = d;
            }
            if (change <= kKChangeTol) break;
        }
        // x of the last pass, formed from the K-values before its model call.
        const double sum = ((0.0 + x[0]) + x[1]) + x[2];
        // Too little liquid: the dew point lies lower.
        if (sum < 1.0) hi = mid;
        if (sum > 1.0) lo = mid;
        if (std::fabs(1.0 - sum) <= kDewTol) {
            result = SatSearch::converged;
            break;
        }
    }

    SATSTA(eos, aux, mid, P / 1000.0, x, y, 0.0, rec);
    return result;
}

}  // namespace vorn
