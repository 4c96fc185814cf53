// Refinement of a saturation temperature. Each pass forms the incipient
// phase from the current K-values, solves both densities, takes new K-values
// from the equation of state and the K-value model (by the pressure rule of
// the flash), and corrects the temperature by false position on the bubble or
// dew residual; after pass 100 it bisects a window of +-20 K instead.
#include <cmath>
#include <cstring>

#include "models/bender/kvalue.h"
#include "models/bender/constants.h"
#include "core/status.h"
#include "legacy/tlvn.h"

namespace vorn {

namespace {

constexpr int kPasses = 200;
constexpr int kFalsePositionPasses = 100;
constexpr int kFirstFinishPass = 10;      // when the band was reached, finish only after this pass
constexpr double kWindow = 20.0;          // K, half width of the late bisection window
constexpr double kTAbsentHigh = 500.0;    // K, the positive-side point counts as absent here
constexpr double kWidthTol = 0.0005;      // K
constexpr double kResidualTol = 8e-6;
constexpr double kKChangeTol = double(1e-8f);  // held in single precision
static_assert(kKChangeTol == 9.99999993922529e-09, "the single-precision tolerance");

}  // namespace

double dew_liquid_fraction(const double* x, const double* K, const double* xL, int n,
                           double previous) {
    double sum = 0.0;
    int count = 0;
    for (int k = 0; k < n; ++k) {
        const double den = xL[k] * (1.0 - K[k]);
        if (den != 0.0 && std::isfinite(den)) {
            sum += (x[k] - K[k] * xL[k]) / den;
            ++count;
        }
    }
    return count > 0 ? sum / count : previous;
}

int TSATRF(EOSWRK& eos, TlvnMemory& mem, const double* x, double* K, double P, double& T,
           SatPoint point, RefineStart start, double step, PhaseState& liq, PhaseState& vap,
           int& status) {
    const double R = kGasConstant;
    const int n = kComponents;
    const int* codes = kCodes;
    double& L = liq.frac;
    double& V = vap.frac;
    const bool dew = point == SatPoint::dew;
    double* K_prev = mem.K_prev;
    double* KM = mem.KM;
    double* KE = mem.KE;

    // Latest points with a residual of each sign; the positive one is absent
    // while T2 is exactly 500 K.
    double T1 = 0.0, f1 = 0.0;
    double T2 = kTAbsentHigh, f2 = 0.0;
    double w = kTAbsentHigh;
    double W_lo = T - kWindow;
    double W_hi = T + kWindow;
    for (int k = 0; k < n; ++k) {
        liq.val.x[k] = x[k];
        vap.val.x[k] = x[k];
    }
    L = 1.0 - V;

    // Between the blend limits the temperature criterion always counts as met.
    const bool blend = P >= kBlendLow && P <= kBlendHigh;

    // The model's temperature terms at the temperature of the latest pass
    // that evaluated them (P does not change): KVALUE is KVALUE_T, then
    // KVALUE_X, so a pass at the same T needs the second part alone.
    KvalueAtT model_at_T;
    double model_T = 0.0;
    bool model_ready = false;

    for (int j = 1; j <= kPasses; ++j) {
        for (int k = 0; k < n; ++k) K_prev[k] = K[k];

        // Incipient phase from the current K-values, normalised.
        if (dew) {
            double sum = 0.0;
            for (int m = 0; m < n; ++m) sum += x[m] / K[m];
            for (int k = 0; k < n; ++k) liq.val.x[k] = (x[k] / K[k]) / sum;
        } else {
            double sum = 0.0;
            for (int m = 0; m < n; ++m) sum += x[m] * K[m];
            for (int k = 0; k < n; ++k) vap.val.x[k] = x[k] * K[k] / sum;
        }

        // A pass that left T as it was keeps the set-up of the pass before.
        EOSSET_AT(eos, codes, n, T);
        vap.val.rho = RHOVAP(eos, R, T, P, vap.val.x, n, vap.mix, status);
        if (vap.val.rho == 0.0) {
            // A root clamped to 0 leaves the status at 0; report it as no root.
            if (status == 0) status = status::kNoVapourRoot;
            return 1;
        }
        liq.val.rho = RHOLIQ(eos, R, T, P, liq.val.x, n, liq.mix, status);
        if (liq.val.rho == 0.0) {
            if (status == 0) status = status::kNoLiquidRoot;
            return 1;
        }

        if (eos_kvalues_needed(P)) {
            double muV[3], muL[3];
            FUGLN_ALL(eos, vap.val.rho, R, T, vap.val.x, n, vap.mix, muV);
            FUGLN_ALL(eos, liq.val.rho, R, T, liq.val.x, n, liq.mix, muL);
            for (int k = 0; k < n; ++k)
                KE[k] = eos_kvalue(muL[k] - muV[k], liq.val.rho, vap.val.rho);
        }
        // The model also writes KM*liq.val.x into vap.val.x.
        if (model_kvalues_needed(P, ModelAtBlendHigh::evaluated)) {
            if (!model_ready || std::memcmp(&model_T, &T, sizeof T) != 0) {
                KVALUE_T(P * 1000.0, T, model_at_T);
                ++eos.counts.kvalue_t;
                model_T = T;
                model_ready = true;
            }
            KVALUE_X(model_at_T, liq.val.x, vap.val.x, KM, mem.S);
            ++eos.counts.kvalue_x;
        }

        blend_kvalues(P, KM, KE, n, K);

        double d = 0.0;
        for (int k = 0; k < n; ++k) {
            const double change = std::fabs(K_prev[k] - K[k]) / K[k];
            if (change > d) d = change;
        }

        if (dew && j >= 2) L = dew_liquid_fraction(x, K, liq.val.x, n, L);

        double f = 1.0;
        if (dew)
            for (int k = 0; k < n; ++k) f -= vap.val.x[k] / K[k];
        else
            for (int k = 0; k < n; ++k) f -= liq.val.x[k] * K[k];

        if (blend || std::fabs(w) <= kWidthTol || std::fabs(f) <= kResidualTol) {
            if (d < kKChangeTol && (j > kFirstFinishPass || start == RefineStart::bracket_closed)) {
                // Finish: the incipient phase from the final K-values, not
                // normalised.
                if (dew) {
                    L = 0.0;
                    for (int k = 0; k < n; ++k) liq.val.x[k] = x[k] / K[k];
                } else {
                    L = 1.0;
                    for (int k = 0; k < n; ++k) vap.val.x[k] = x[k] * K[k];
                }
                V = 1.0 - L;
                return 0;
            }
            if (d >= kKChangeTol) status = status::kTsatrfKChanging;
            continue;  // temperature unchanged
        }

        if (j <= kFalsePositionPasses) {
            // False position on the latest points of each sign; a fixed step
            // while no sign change is known.
            if (f <= 0.0) {
                T1 = T;
                f1 = f;
                if (T2 == kTAbsentHigh || f1 * f2 > 0.0)
                    T = dew ? T + step : T - step;
                else
                    T = T1 - (T2 - T1) * f1 / (f2 - f1);
            } else {
                T2 = T;
                f2 = f;
                if (f1 * f2 >= 0.0)
                    T = dew ? T - step : T + step;
                else
                    T = T1 - (T2 - T1) * f1 / (f2 - f1);
            }
            w = T1 - T2;
        } else {
            // Bisection in the window. Dew mode: liquid present means the
            // temperature is too low. Bubble mode: f <= 0 (sum x K >= 1)
            // means the temperature is too high.
            if (dew) {
                if (L > 0.0)
                    W_lo = T;
                else
                    W_hi = T;
            } else {
                if (f <= 0.0)
                    W_hi = T;
                else
                    W_lo = T;
            }
            T = (W_lo + W_hi) / 2.0;
        }
        status = status::kTsatrfMoved;
    }
    status = status::kTsatRefinement;
    return 1;
}

}  // namespace vorn
