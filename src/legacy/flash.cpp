// Isothermal flash. An inner Rachford-Rice solution for the liquid fraction at
// fixed K-values alternates with an outer K-value update from the phase
// compositions, until the sum of the K-values settles; when the balance has no
// root in [0, 1], one incipient phase is tried and the feed is then declared
// all liquid or all vapour.
#include "legacy/flash.h"

#include <cmath>

#include "models/bender/kvalue.h"
#include "models/bender/constants.h"
#include "core/status.h"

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

// Which single-phase exit a run ends in.
enum class Exit { vapour, liquid };

// What a pass does after its Rachford-Rice step.
enum class Next { update_kvalues, decide };

// Outcome of the K-value update of a pass.
enum class KUpdate { updated, decide, failed };

// One run of the flash: the state shared by its steps, each step a method,
// called by run() in the order the passes take.
class FlashRun {
public:
    FlashRun(const EOSWRK& eos, FlashMemory& mem, double T, double P, const double* z, double* K,
             PhaseState& liq, PhaseState& vap, int& status)
        : eos_(eos), mem_(mem), T_(T), P_(P), z_(z), K_(K), L_(liq.frac), x_(liq.val.x),
          rhoL_(liq.val.rho), mixL_(liq.mix), V_(vap.frac), y_(vap.val.x), rhoV_(vap.val.rho),
          mixV_(vap.mix), status_(status) {}

    int run();

private:
    void split(double L);
    void try_incipient_vapour();
    void try_incipient_liquid();
    KUpdate update_kvalues();
    KUpdate no_root(int code);
    Exit decide() const;
    void single_phase(Exit exit);

    static constexpr double R = kGasConstant;
    static constexpr int n = kComponents;
    const EOSWRK& eos_;
    FlashMemory& mem_;
    const double T_, P_;
    const double* z_;
    double* K_;
    double& L_;
    double* x_;
    double& rhoL_;
    MIXCOF& mixL_;
    double& V_;
    double* y_;
    double& rhoV_;
    MIXCOF& mixV_;
    int& status_;

    double S_ = 0.0;       // sum of the K-values at the current split
    double S_prev_ = 0.0;  // and at the previous pass
    int phase_ = 1;        // 1: the feed's own split; 2: an incipient phase on trial
    KvalueAtT model_at_T_;
    bool model_ready_ = false;
};

int FlashRun::run() {
    L_ = 0.0;
    int passes = kPasses;
    Exit exit = Exit::vapour;
    for (;;) {
        ++mem_.passes;
        double u = 0.0;
        Next next = Next::update_kvalues;
        if (rachford_rice_solve(z_, K_, n, mem_, u, eos_.counts.rr_evaluations)) {
            L_ = u;
            if (L_ <= kTinyLiquid) {
                if (phase_ == 1) {
                    exit = Exit::vapour;
                    break;
                }
                next = Next::decide;
            } else {
                split(L_);
                if (std::fabs(1.0 - S_prev_ / S_) < kKsumTol) {
                    // ---- two-phase exit ----
                    V_ = 1.0 - L_;
                    return 0;
                }
            }
        } else {
            // no root in [0, 1], or the evaluation budget spent
            if (phase_ == 2) {
                next = Next::decide;
            } else if (mem_.f0 < 0.0) {
                if (mem_.f1 <= kClearLiquid) {
                    exit = Exit::liquid;
                    break;
                }
                try_incipient_vapour();
            } else {
                if (mem_.f0 >= kClearVapour) {
                    exit = Exit::vapour;
                    break;
                }
                try_incipient_liquid();
            }
        }

        if (next == Next::update_kvalues) {
            const KUpdate k = update_kvalues();
            if (k == KUpdate::failed) return 1;
            if (k == KUpdate::updated) {
                S_prev_ = S_;
                if (--passes > 0) continue;
                status_ = status::kFlashNotConverged;
                return 1;
            }
        }
        exit = decide();
        break;
    }
    single_phase(exit);
    return 0;
}

// The phase compositions at the liquid fraction L and the sum of the K-values.
void FlashRun::split(double L) {
    S_ = 0.0;
    for (int i = 0; i < n; ++i) {
        x_[i] = z_[i] / (K_[i] * (1.0 - L) + L);
        y_[i] = K_[i] * x_[i];
        S_ += K_[i];
    }
}

// Trial of an incipient vapour: the feed as the liquid, K z normalised as the vapour.
void FlashRun::try_incipient_vapour() {
    mem_.f_trial = mem_.f0;
    L_ = (L_ == 0.0) ? 0.9 : (L_ + 1.0) / 2.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        x_[i] = z_[i];
        sum += K_[i] * z_[i];
    }
    for (int i = 0; i < n; ++i) y_[i] = K_[i] * z_[i] / sum;
    phase_ = 2;
    S_ = 0.0;
}

// Trial of an incipient liquid: the feed as the vapour, z / K normalised as the liquid.
void FlashRun::try_incipient_liquid() {
    mem_.f_trial = mem_.f0;
    L_ = (L_ == 0.0) ? 0.1 : L_ / 2.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        y_[i] = z_[i];
        sum += z_[i] / K_[i];
    }
    for (int i = 0; i < n; ++i) x_[i] = (z_[i] / K_[i]) / sum;
    phase_ = 2;
    S_ = 0.0;
}

// A density search of the K update found no root: the feed's own split fails
// with the search's code (a root clamped to zero leaves the status at 0, so
// the code is set then), a trial goes to the decision.
KUpdate FlashRun::no_root(int code) {
    if (phase_ != 1) return KUpdate::decide;
    if (status_ == 0) status_ = code;
    return KUpdate::failed;
}

// New K-values at the current x and y: both densities, the equation-of-state
// K-values, the model's, and the source rule. A failed density search or a
// fugacity term beyond the guard ends the feed's own split with a failure and
// a trial with the decision.
KUpdate FlashRun::update_kvalues() {
    rhoV_ = RHOVAP(eos_, R, T_, P_, y_, n, mixV_, status_);
    if (rhoV_ == 0.0) return no_root(status::kNoVapourRoot);
    rhoL_ = RHOLIQ(eos_, R, T_, P_, x_, n, mixL_, status_);
    if (rhoL_ == 0.0) return no_root(status::kNoLiquidRoot);
    const bool use_eos = eos_kvalues_needed(P_);
    double gV[3], gL[3];
    FUGLN_ALL(eos_, rhoV_, R, T_, y_, n, mixV_, gV);
    FUGLN_ALL(eos_, rhoL_, R, T_, x_, n, mixL_, gL);
    for (int i = 0; i < n; ++i) {
        const double d = gL[i] - gV[i];
        if (d > kFugacityGuard) return KUpdate::decide;
        if (use_eos) mem_.KE[i] = eos_kvalue(d, rhoL_, rhoV_);
    }
    const bool model_needed = model_kvalues_needed(P_, ModelAtBlendHigh::not_evaluated);
    if (model_needed) {
        // the model's temperature terms once per flash
        if (!model_ready_) {
            KVALUE_T(P_ * 1000.0, T_, model_at_T_);
            ++eos_.counts.kvalue_t;
        }
        model_ready_ = true;
        KVALUE_X(model_at_T_, x_, y_, mem_.KM, mem_.S);
        ++eos_.counts.kvalue_x;
    }
    blend_kvalues(P_, model_needed ? mem_.KM : kNoModelKvalues, mem_.KE, n, K_);
    return KUpdate::updated;
}

// Decision between all liquid and all vapour after a trial: by the sign of
// the balance at the trial's start when the K-values are trivial or the
// phases inverted, else by its sign at u = 0.
Exit FlashRun::decide() const {
    int m = 0;  // components in the feed
    for (int i = 0; i < n; ++i)
        if (z_[i] > 0.0) ++m;
    bool trivial = false;
    if (m != 1) {
        trivial = true;
        for (int i = 0; i < n; ++i)
            if (!(std::fabs(K_[i] - 1.0) <= kTrivialK)) trivial = false;
    }
    if (trivial || rhoL_ < rhoV_) return (mem_.f_trial < 0.0) ? Exit::liquid : Exit::vapour;
    return (mem_.f0 < 0.0) ? Exit::liquid : Exit::vapour;
}

// The feed as one phase, with its density.
void FlashRun::single_phase(Exit exit) {
    const bool vapour = exit == Exit::vapour;
    L_ = vapour ? 0.0 : 1.0;
    double* phase = vapour ? y_ : x_;
    for (int i = 0; i < n; ++i) phase[i] = z_[i];
    if (vapour)
        rhoV_ = RHOVAP(eos_, R, T_, P_, y_, n, mixV_, status_);
    else
        rhoL_ = RHOLIQ(eos_, R, T_, P_, x_, n, mixL_, status_);
    V_ = vapour ? 1.0 : 0.0;
}

}  // namespace

bool rachford_rice_solve(const double* z, const double* K, int n, FlashMemory& mem, double& u,
                         long& evaluations) {
    RootSearch& search = mem.search;
    int code = 1;
    int budget = kEvaluations;
    for (;;) {
        RFIND(0.0, 1.0, code, search);
        if (code == 1) {
            u = search.xeval;
            return true;
        }
        if (code == 2) return false;
        const double xe = search.xeval;
        const double F = rachford_rice(z, K, n, xe);
        ++evaluations;
        if (std::fabs(F) < kResidualTol) {
            u = xe;
            return true;
        }
        if (xe == 0.0) {
            mem.f0 = F;
        } else if (xe == 1.0) {
            mem.f1 = F;
        }
        search.feval = F;
        if (--budget == 0) return false;
    }
}

int FLASH(const EOSWRK& eos, FlashMemory& mem, double T, double P, const double* z, double* K,
          PhaseState& liq, PhaseState& vap, int& status) {
    return FlashRun(eos, mem, T, P, z, K, liq, vap, status).run();
}

}  // namespace vorn
