// Saturation temperature at given pressure: an ideal-K Newton estimate, a
// bracketing search with the flash until its vapour fraction lies in a narrow
// band next to the saturation limit, then the refinement TSATRF; both phases
// are evaluated and the record is filled with the all-phases flag 1.
#include "solvers/tlvn.h"

#include <cmath>

#include "model/constants.h"
#include "model/status.h"
#include "solvers/workspace.h"

namespace vorn {

namespace {

// Tolerance sets, switched at 2500 kPa (the tight set applies at 2500 kPa).
constexpr double kTightSetLimit = 2500.0;  // kPa
// Bands and the tight bracket tolerance are held in single precision.
constexpr double kDewBandTight = double(0.9999f);
constexpr double kDewBandWide = double(0.8f);
constexpr double kBubbleBandTight = double(0.0001f);
constexpr double kBubbleBandWide = double(0.2f);
constexpr double kBracketTolTight = double(0.0001f);  // K
static_assert(kDewBandTight == 0.9998999834060669 && kDewBandWide == 0.800000011920929 &&
                  kBubbleBandTight == 9.999999747378752e-05 &&
                  kBubbleBandWide == 0.20000000298023224 && kBracketTolTight == 9.999999747378752e-05,
              "the single-precision bands");
constexpr double kBracketTolWide = 0.5;                   // K

// Search range and steps.
constexpr double kTLow = 50.0;    // K, lower bracket end and dew-point Newton start
constexpr double kTHigh = 500.0;  // K, upper bracket end and bubble-point Newton start
constexpr double kNewtonTol = 0.001;  // K
constexpr int kNewtonIterations = 100;
constexpr int kBracketPasses = 20;
constexpr double kBracketStep = 10.0;     // K, stepping phase
constexpr double kWideBracket = 1.0;      // K; a wider bracket starts the refinement with 1 K steps
constexpr double kRefineStep = 1.0;       // K

}  // namespace

bool TLVN(Workspace& ws, const double* x, double P_pa, double& L_io, double* rec, int& status) {
    TlvnMemory& mem = ws.tlvn;
    const double P = P_pa / 1000.0;  // kPa, own copy

    const bool tight = P <= kTightSetLimit;
    const SatPoint point = (L_io == 0.0) ? SatPoint::dew : SatPoint::bubble;
    const bool dew = point == SatPoint::dew;
    // Target band of the flash's vapour fraction, both ends exclusive.
    const double band_lo = dew ? (tight ? kDewBandTight : kDewBandWide) : 0.0;
    const double band_hi = dew ? 1.0 : (tight ? kBubbleBandTight : kBubbleBandWide);
    const double bracket_tol = tight ? kBracketTolTight : kBracketTolWide;

    double T_lo = kTLow;
    double T_hi = kTHigh;
    double step = kRefineStep;
    RefineStart start = RefineStart::band_reached;
    double T = dew ? kTLow : kTHigh;

    AUXSET(ws.aux, kCodes, kComponents);

    // Stage 1: Newton on the ideal-K bubble or dew condition.
    double* K = mem.K;
    bool settled = false;
    for (int it = 0; it < kNewtonIterations; ++it) {
        double s = 0.0;
        double ds = 0.0;
        for (int i = 0; i < kComponents; ++i) {
            K[i] = PSATR(ws.aux, T, P, i);
            const double dK = DLNPS(ws.aux, T, P, K[i], i);
            if (dew) {
                s += x[i] / K[i];
                ds -= x[i] * dK / (K[i] * K[i]);
            } else {
                s += x[i] * K[i];
                ds += x[i] * dK;
            }
        }
        const double T_new = T - (s - 1.0) / ds;
        const bool accept = std::fabs(T - T_new) < kNewtonTol;
        T = T_new;
        if (accept) {
            settled = true;
            break;
        }
    }
    if (!settled) {
        status = status::kTsatEstimate;
        return false;
    }

    // Stage 2: bracketing with the flash, stepping by 10 K while the side
    // stays the same, then bisecting.
    PhaseState& liq = mem.liq;
    PhaseState& vap = mem.vap;
    double& L = liq.frac;
    double& V = vap.frac;
    bool reached = false;
    bool bisecting = false;
    for (int k = 1; k <= kBracketPasses; ++k) {
        EOSSET(ws.eos, kCodes, kComponents, T);
        for (int i = 0; i < kComponents; ++i) K[i] = PSATR(ws.aux, T, P, i);
        if (FLASH(ws.eos, ws.flash, T, P, x, K, liq, vap, status) == 1)
            return false;  // status as the flash left it

        if (band_lo < V && V < band_hi) {
            start = RefineStart::band_reached;
            if (T_hi - T_lo > kWideBracket) {
                step = kRefineStep;
            } else {
                if (dew)
                    T_lo = T;
                else
                    T_hi = T;
                step = (T_hi - T_lo) / 2.0;
            }
            reached = true;
            break;
        }

        // 1: too little vapour, 2: too much vapour.
        const int side = (V <= band_lo) ? 1 : 2;
        if (V <= band_lo)
            T_lo = T;
        else
            T_hi = T;

        // The K-values of the passes on the two-phase side of the limit.
        if ((dew && V <= band_lo) || (!dew && V >= band_hi))
            for (int i = 0; i < kComponents; ++i) mem.Ksave[i] = K[i];

        const int previous_side = mem.side;
        mem.side = side;
        if (k == 1 || (!bisecting && side == previous_side)) {
            if (V <= band_lo)
                T += kBracketStep;
            else
                T -= kBracketStep;
        } else {
            bisecting = true;
            T = (T_hi + T_lo) / 2.0;
            if (T_hi - T_lo <= bracket_tol) {
                for (int i = 0; i < kComponents; ++i) K[i] = mem.Ksave[i];
                start = RefineStart::bracket_closed;
                step = (T_hi - T_lo) / 2.0;
                reached = true;
                break;
            }
        }
    }
    if (!reached) {
        status = status::kTsatBracketing;
        return false;
    }

    // Stage 3: refinement.
    if (TSATRF(ws.eos, mem, x, K, P, T, point, start, step, liq, vap, status) == 1)
        return false;

    // Two identical phases are not a saturation point.
    if (identical_phases(liq.val.rho, vap.val.rho)) {
        status = status::kTsatRefinement;
        return false;
    }

    saturated_record(ws.eos, ws.aux, P, T, liq, vap, L, V, rec);
    L_io = L;
    return true;
}

}  // namespace vorn
