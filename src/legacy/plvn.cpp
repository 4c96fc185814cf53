// Saturation pressure at given temperature: the dew pressure by bisection
// with the flash (PDEW), the bubble pressure by successive substitution on
// the K-values with the pressure update P <- P * sum(x K) (PBUB); both phases
// are then evaluated as for the saturation temperature.
#include "legacy/plvn.h"

#include <cmath>

#include "models/bender/kvalue.h"
#include "models/bender/constants.h"
#include "core/status.h"
#include "legacy/tlvn.h"
#include "legacy/workspace.h"

namespace vorn {

namespace {

constexpr double kDewBracket = 300.0;  // kPa, half width around the ideal dew pressure
constexpr double kDewWidthTol = double(0.01f);  // kPa, held in single precision
static_assert(kDewWidthTol == 0.009999999776482582, "the single-precision tolerance");
constexpr double kDewLiquidLimit = 0.0002;  // a liquid fraction in (0, this] is the dew point
// The 600 kPa bracket falls below 0.01 kPa at the 17th pass; more passes mean
// the bracket can no longer close (a NaN on the way).
constexpr int kDewPasses = 17;

constexpr int kBubbleInner = 30;
constexpr int kBubbleOuter = 40;
constexpr double kBubbleKTol = 1e-10;
constexpr double kBubbleSumTol = 5e-8;

// Vapour pressure of position k at T, kPa.
inline double vapour_pressure(const AUXWRK& aux, double T, int k) { return PSATR(aux, T, 1.0, k); }

}  // namespace

int PDEW(EOSWRK& eos, const AUXWRK& aux, FlashMemory& flash, PlvnMemory& mem, const double* x,
         double* K, double& P, double T, PhaseState& liq, PhaseState& vap, int& status) {
    const int* codes = kCodes;
    double& L = liq.frac;
    const double R = kGasConstant;
    const int n = kComponents;
    double& V = vap.frac;
    double* psat = mem.psat;
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
        psat[k] = vapour_pressure(aux, T, k);
        sum += x[k] / psat[k];
    }
    eos.counts.vapour_pressures += n;
    const double P0 = 1.0 / sum;  // ideal dew pressure
    double P_lo = P0 - kDewBracket;
    double P_hi = P0 + kDewBracket;
    P = P0;
    // T does not change: one set-up serves every pass.
    EOSSET_AT(eos, codes, n, T);

    bool done = false;
    bool lo_moved = false, hi_moved = false;
    for (int j = 1; j <= kDewPasses; ++j) {
        if (j > 1) {
            // Liquid present: the pressure is too high.
            if (L > 0.0) {
                P_hi = P;
                hi_moved = true;
            } else {
                P_lo = P;
                lo_moved = true;
            }
            P = P_lo + (P_hi - P_lo) / 2.0;
        }
        // The vapour pressures over P from psat (PSATR(T, P) is
        // (exp(...) Pc) / P, psat that numerator over 1, so the quotient is
        // the same number).
        for (int k = 0; k < n; ++k) K[k] = psat[k] / P;
        if (FLASH(eos, flash, T, P, x, K, liq, vap, status) == 1) {
            status = status::kPsatFailed;
            return 1;
        }
        if ((L > 0.0 && L <= kDewLiquidLimit) || std::fabs(P_hi - P_lo) < kDewWidthTol) {
            done = true;
            break;
        }
    }
    if (!done) {
        status = status::kPsatFailed;
        return 1;
    }
    // A bisection that closed on an end of its bracket without ever moving
    // it, the last flash still on that end's side, has found no dew point:
    // the dew pressure lies more than the half width from the ideal one (or
    // there is none, above the cricondentherm), and the flash at the
    // pressure reached is a single phase.
    const bool found = L > 0.0 && L <= kDewLiquidLimit;
    if (!found && ((!hi_moved && !(L > 0.0)) || (!lo_moved && L > 0.0))) {
        status = status::kPsatFailed;
        return 1;
    }

    // The incipient liquid from the last flash's K-values, not normalised.
    for (int k = 0; k < n; ++k) {
        vap.val.x[k] = x[k];
        liq.val.x[k] = x[k] / K[k];
    }
    L = 0.0;
    V = 1.0;
    vap.val.rho = RHOVAP(eos, R, T, P, vap.val.x, n, vap.mix, status);
    liq.val.rho = RHOLIQ(eos, R, T, P, liq.val.x, n, liq.mix, status);
    return 0;
}

int PBUB(const EOSWRK& eos, const AUXWRK& aux, PlvnMemory& mem, const double* x, double& P,
         double T, PhaseState& liq, PhaseState& vap, int& status) {
    const double L = liq.frac;
    const double R = kGasConstant;
    const int n = kComponents;
    double& V = vap.frac;
    double* K = mem.K;
    double* K_prev = mem.K_prev;
    double* KE = mem.KE;
    double* KM = mem.KM;
    double* psat = mem.psat;
    double* y = mem.y;

    V = 1.0 - L;
    P = 0.0;
    for (int k = 0; k < n; ++k) {
        liq.val.x[k] = x[k];
        vap.val.x[k] = x[k];
        psat[k] = vapour_pressure(aux, T, k);
        P += x[k] * psat[k];  // ideal bubble pressure
    }
    eos.counts.vapour_pressures += n;
    for (int k = 0; k < n; ++k) K[k] = psat[k] / P;
    double S = 1.0;

    bool done = false;
    for (int outer = 0; outer < kBubbleOuter && !done; ++outer) {
        P = S * P;
        liq.val.rho = RHOLIQ(eos, R, T, P, liq.val.x, n, liq.mix, status);
        if (liq.val.rho == 0.0) {
            // A root clamped to 0 leaves the status at 0; report it as no root.
            if (status == 0) status = status::kNoLiquidRoot;
            return 1;
        }
        // The liquid stays as it is through the inner passes: its fugacities
        // once per pressure.
        double muL[3] = {0.0, 0.0, 0.0};
        if (eos_kvalues_needed(P)) FUGLN_ALL(eos, liq.val.rho, R, T, liq.val.x, n, liq.mix, muL);
        // and the model's temperature terms once per pressure
        KvalueAtT model_at_P;
        if (model_kvalues_needed(P, ModelAtBlendHigh::evaluated)) {
            KVALUE_T(P * 1000.0, T, model_at_P);
            ++eos.counts.kvalue_t;
        }

        bool settled = false;
        for (int inner = 0; inner < kBubbleInner; ++inner) {
            for (int k = 0; k < n; ++k) K_prev[k] = K[k];

            // The vapour density at the normalised composition; the
            // fugacities at the composition as it stands.
            double sum = 0.0;
            for (int k = 0; k < n; ++k) {
                vap.val.x[k] = x[k] * K[k];
                sum += vap.val.x[k];
            }
            for (int k = 0; k < n; ++k) y[k] = vap.val.x[k] / sum;
            vap.val.rho = RHOVAP(eos, R, T, P, y, n, vap.mix, status);
            if (vap.val.rho == 0.0) {
                if (status == 0) status = status::kNoVapourRoot;
                return 1;
            }

            if (eos_kvalues_needed(P)) {
                double muV[3];
                FUGLN_ALL(eos, vap.val.rho, R, T, vap.val.x, n, vap.mix, muV);
                for (int k = 0; k < n; ++k)
                    KE[k] = eos_kvalue(muL[k] - muV[k], liq.val.rho, vap.val.rho);
            }
            // The model also writes KM*liq.val.x into vap.val.x.
            if (model_kvalues_needed(P, ModelAtBlendHigh::evaluated)) {
                KVALUE_X(model_at_P, liq.val.x, vap.val.x, KM, mem.S);
                ++eos.counts.kvalue_x;
            }

            blend_kvalues(P, KM, KE, n, K);

            bool steady = true;
            for (int k = 0; k < n; ++k)
                if (!(std::fabs(1.0 - K[k] / K_prev[k]) <= kBubbleKTol)) steady = false;
            if (steady) {
                settled = true;
                break;
            }
        }
        if (!settled) {
            status = status::kPsatFailed;
            return 1;
        }

        S = 0.0;
        for (int k = 0; k < n; ++k) S += x[k] * K[k];
        if (std::fabs(S - 1.0) <= kBubbleSumTol) done = true;
    }
    if (!done) {
        status = status::kPsatFailed;
        return 1;
    }

    // The incipient vapour from the final K-values, not normalised.
    for (int k = 0; k < n; ++k) vap.val.x[k] = x[k] * K[k];
    vap.val.rho = RHOVAP(eos, R, T, P, vap.val.x, n, vap.mix, status);
    return 0;
}

bool PLVN(Workspace& ws, const double* x, double T, double& L_io, double* rec, int& status) {
    PlvnMemory& mem = ws.plvn;
    PhaseState& liq = mem.liq;
    PhaseState& vap = mem.vap;

    AUXSET(ws.aux, kCodes, kComponents);
    EOSSET(ws.eos, kCodes, kComponents, T);

    const bool dew = L_io == 0.0;
    // The dew search starts from the caller's L and moves it (the flash's
    // liquid fraction); the bubble search only reads it.
    liq.frac = L_io;
    if (dew) {
        if (PDEW(ws.eos, ws.aux, ws.flash, mem, x, mem.K, mem.P, T, liq, vap, status) == 1)
            return false;
    } else {
        if (PBUB(ws.eos, ws.aux, mem, x, mem.P, T, liq, vap, status) == 1) return false;
    }
    const double L = liq.frac;

    // The final density evaluations must have found their roots.
    if (vap.val.rho == 0.0) {
        status = status::kNoVapourRoot;
        return false;
    }
    if (liq.val.rho == 0.0) {
        status = status::kNoLiquidRoot;
        return false;
    }
    // Two identical phases are not a saturation point.
    if (identical_phases(liq.val.rho, vap.val.rho)) {
        status = status::kPsatFailed;
        return false;
    }

    saturated_record(ws.eos, ws.aux, mem.P, T, liq, vap, L, vap.frac, rec);
    L_io = L;
    return true;
}

}  // namespace vorn
