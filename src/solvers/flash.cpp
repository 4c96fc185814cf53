// Isothermal flash. An inner Rachford-Rice solution for the liquid fraction at
// fixed K-values alternates with an outer K-value update from the phase
// compositions, until the sum of the K-values settles; when the balance has no
// root in [0, 1], one incipient phase is tried and the feed is then declared
// all liquid or all vapour.
#include "solvers/flash.h"

#include <cmath>

#include "equilibrium/kvalue.h"
#include "model/constants.h"
#include "model/status.h"

namespace vorn {

namespace {

constexpr int kPasses = 20;           // outer passes (K updates)
constexpr int kEvaluations = 50;      // residual evaluations per pass
constexpr double kResidualTol = 1.0e-6;
constexpr double kKsumTol = 1.0e-5;
constexpr double kTinyLiquid = 5.9605e-8;  // a liquid fraction this small counts as none
constexpr double kClearVapour = 0.9;       // F(0) at or above: plainly all vapour
constexpr double kClearLiquid = -0.9;      // F(1) at or below: plainly all liquid
constexpr double kTrivialK = 0.001;        // |K - 1| at or below: trivial K-value
constexpr double kFugacityGuard = 174.67;  // largest ln(phiL/phiV) term the update accepts

// Rachford-Rice residual at the liquid fraction u; rises from u = 0 (all
// vapour) to u = 1 (all liquid).
inline double rachford_rice(const double* z, const double* K, int n, double u) {
    double f = 0.0;
    for (int i = 0; i < n; ++i) f += z[i] * (K[i] - 1.0) / (K[i] * (1.0 - u) + u);
    return f;
}

}  // namespace

int FLASH(const EOSWRK& eos, FlashMemory& mem, double T, double P, const double* z, double* K,
          PhaseState& liq, PhaseState& vap, int& status) {
    const double R = kGasConstant;
    const int n = kComponents;
    double& L = liq.frac;
    double* x = liq.val.x;
    double& rhoL = liq.val.rho;
    MIXCOF& mixL = liq.mix;
    double& V = vap.frac;
    double* y = vap.val.x;
    double& rhoV = vap.val.rho;
    MIXCOF& mixV = vap.mix;
    RootSearch& search = mem.search;

    L = 0.0;
    int m = 0;
    for (int i = 0; i < n; ++i)
        if (z[i] > 0.0) ++m;
    double S = 0.0;
    double S_prev = 0.0;
    int phase = 1;
    int passes = kPasses;

    // Which single-phase exit the run ends in, once it is known.
    enum class Exit { kVapour, kLiquid };
    Exit exit = Exit::kVapour;

    KvalueAtT model_at_T;
    bool model_ready = false;

    for (;;) {
        // ---- pass start: a new search on [0, 1] ----
        ++mem.passes;
        int code = 1;
        int budget = kEvaluations;
        bool root = false;
        double u = 0.0;
        for (;;) {
            RFIND(0.0, 1.0, code, search);
            if (code == 1) {
                root = true;
                u = search.xeval;
                break;
            }
            if (code == 2) break;
            const double xe = search.xeval;
            const double F = rachford_rice(z, K, n, xe);
            if (std::fabs(F) < kResidualTol) {
                root = true;
                u = xe;
                break;
            }
            if (xe == 0.0) {
                mem.f0 = F;
            } else if (xe == 1.0) {
                mem.f1 = F;
            }
            search.feval = F;
            if (--budget == 0) break;
        }

        bool decide = false;
        if (root) {
            // ---- root found ----
            L = u;
            if (L <= kTinyLiquid) {
                if (phase == 1) {
                    exit = Exit::kVapour;
                    break;
                }
                decide = true;
            } else {
                S = 0.0;
                for (int i = 0; i < n; ++i) {
                    x[i] = z[i] / (K[i] * (1.0 - L) + L);
                    y[i] = K[i] * x[i];
                    S += K[i];
                }
                if (std::fabs(1.0 - S_prev / S) < kKsumTol) {
                    // ---- two-phase exit ----
                    V = 1.0 - L;
                    return 0;
                }
            }
        } else {
            // ---- no root in [0, 1], or the evaluation budget spent ----
            if (phase == 2) {
                decide = true;
            } else if (mem.f0 < 0.0) {
                if (mem.f1 <= kClearLiquid) {
                    exit = Exit::kLiquid;
                    break;
                }
                // Trial of an incipient vapour.
                mem.f_trial = mem.f0;
                L = (L == 0.0) ? 0.9 : (L + 1.0) / 2.0;
                double sum = 0.0;
                for (int i = 0; i < n; ++i) {
                    x[i] = z[i];
                    sum += K[i] * z[i];
                }
                for (int i = 0; i < n; ++i) y[i] = K[i] * z[i] / sum;
                phase = 2;
                S = 0.0;
            } else {
                if (mem.f0 >= kClearVapour) {
                    exit = Exit::kVapour;
                    break;
                }
                // Trial of an incipient liquid.
                mem.f_trial = mem.f0;
                L = (L == 0.0) ? 0.1 : L / 2.0;
                double sum = 0.0;
                for (int i = 0; i < n; ++i) {
                    y[i] = z[i];
                    sum += z[i] / K[i];
                }
                for (int i = 0; i < n; ++i) x[i] = (z[i] / K[i]) / sum;
                phase = 2;
                S = 0.0;
            }
        }

        if (!decide) {
            // ---- K update at the current x and y ----
            rhoV = RHOVAP(eos, R, T, P, y, n, mixV, status);
            if (rhoV == 0.0) {
                if (phase == 1) {
                    // A root clamped to zero leaves the status at 0: report it.
                    if (status == 0) status = status::kNoVapourRoot;
                    return 1;
                }
                decide = true;
            }
        }
        if (!decide) {
            rhoL = RHOLIQ(eos, R, T, P, x, n, mixL, status);
            if (rhoL == 0.0) {
                if (phase == 1) {
                    if (status == 0) status = status::kNoLiquidRoot;
                    return 1;
                }
                decide = true;
            }
        }
        if (!decide) {
            const bool use_eos = eos_kvalues_needed(P);
            double gV[3], gL[3];
            FUGLN_ALL(eos, rhoV, R, T, y, n, mixV, gV);
            FUGLN_ALL(eos, rhoL, R, T, x, n, mixL, gL);
            for (int i = 0; i < n; ++i) {
                const double d = gL[i] - gV[i];
                if (d > kFugacityGuard) {
                    decide = true;
                    break;
                }
                if (use_eos) mem.KE[i] = std::exp(d) * rhoL / rhoV;
            }
        }
        if (!decide) {
            if (model_kvalues_needed(P, ModelAtBlendHigh::kept_from_before)) {
                // the model's temperature terms once per flash
                if (!model_ready) KVALUE_T(P * 1000.0, T, model_at_T);
                model_ready = true;
                KVALUE_X(model_at_T, x, y, mem.KM, mem.S);
            }
            blend_kvalues(P, mem.KM, mem.KE, n, K);
            S_prev = S;
            if (--passes > 0) continue;
            status = status::kFlashNotConverged;
            return 1;
        }

        // ---- decision between all liquid and all vapour ----
        bool trivial = false;
        if (m != 1) {
            trivial = true;
            for (int i = 0; i < n; ++i)
                if (!(std::fabs(K[i] - 1.0) <= kTrivialK)) trivial = false;
        }
        if (trivial || rhoL < rhoV) {
            exit = (mem.f_trial < 0.0) ? Exit::kLiquid : Exit::kVapour;
        } else {
            exit = (mem.f0 < 0.0) ? Exit::kLiquid : Exit::kVapour;
        }
        break;
    }

    if (exit == Exit::kVapour) {
        L = 0.0;
        for (int i = 0; i < n; ++i) y[i] = z[i];
        rhoV = RHOVAP(eos, R, T, P, y, n, mixV, status);
        V = 1.0;
    } else {
        L = 1.0;
        for (int i = 0; i < n; ++i) x[i] = z[i];
        rhoL = RHOLIQ(eos, R, T, P, x, n, mixL, status);
        V = 0.0;
    }
    return 0;
}

}  // namespace vorn
