// Saturation temperature at given pressure: an ideal-K Newton estimate, a
// bracketing search with the flash until its vapour fraction lies in a narrow
// band next to the saturation limit, then the refinement TSATRF; both phases
// are evaluated and the record is filled with the all-phases flag 1.
#include "legacy/tlvn.h"

#include <cmath>

#include "models/bender/constants.h"
#include "core/status.h"
#include "legacy/workspace.h"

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

namespace {

// Stage 1: Newton on the ideal-K bubble or dew condition (K = Psat/P of the
// auxiliary correlation) from T. Writes K; true when T settled within
// kNewtonTol. Its vapour-pressure evaluations are counted in counts.
bool ideal_estimate(const AUXWRK& aux, const double* x, double P, bool dew, double* K, double& T,
                    KernelCounts& counts) {
    for (int it = 0; it < kNewtonIterations; ++it) {
        counts.vapour_pressures += kComponents;
        double s = 0.0;
        double ds = 0.0;
        for (int i = 0; i < kComponents; ++i) {
            K[i] = PSATR(aux, T, P, i);
            const double dK = DLNPS(aux, T, P, K[i], i);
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
        if (accept) return true;
    }
    return false;
}

// Target band of the flash's vapour fraction (both ends exclusive) and the
// bracket width at which the bracketing stops.
struct Band {
    double lo, hi, bracket_tol;
};

enum class Bracketing { reached, passes_spent, flash_failed };

// Stage 2: bracketing with the flash from T, stepping by 10 K while the side
// stays the same, then bisecting, until the flash's vapour fraction lies in
// the band or the bracket closes. Writes T, the refinement's start and step,
// K, and the phases of the last flash into mem.liq and mem.vap.
Bracketing bracket_saturation(Workspace& ws, TlvnMemory& mem, const double* x, double P, bool dew,
                              const Band& band, double& T, RefineStart& start, double& step,
                              int& status) {
    double* K = mem.K;
    const double& V = mem.vap.frac;
    double T_lo = kTLow;
    double T_hi = kTHigh;
    bool bisecting = false;
    for (int k = 1; k <= kBracketPasses; ++k) {
        EOSSET(ws.eos, kCodes, kComponents, T);
        for (int i = 0; i < kComponents; ++i) K[i] = PSATR(ws.aux, T, P, i);
        ws.eos.counts.vapour_pressures += kComponents;
        if (FLASH(ws.eos, ws.flash, T, P, x, K, mem.liq, mem.vap, status) == 1)
            return Bracketing::flash_failed;  // status as the flash left it

        if (band.lo < V && V < band.hi) {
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
            return Bracketing::reached;
        }

        // 1: too little vapour, 2: too much vapour.
        const int side = (V <= band.lo) ? 1 : 2;
        if (V <= band.lo)
            T_lo = T;
        else
            T_hi = T;

        // The K-values of the passes on the two-phase side of the limit.
        if ((dew && V <= band.lo) || (!dew && V >= band.hi))
            for (int i = 0; i < kComponents; ++i) mem.Ksave[i] = K[i];

        const int previous_side = mem.side;
        mem.side = side;
        if (k == 1 || (!bisecting && side == previous_side)) {
            if (V <= band.lo)
                T += kBracketStep;
            else
                T -= kBracketStep;
        } else {
            bisecting = true;
            T = (T_hi + T_lo) / 2.0;
            if (T_hi - T_lo <= band.bracket_tol) {
                for (int i = 0; i < kComponents; ++i) K[i] = mem.Ksave[i];
                start = RefineStart::bracket_closed;
                step = (T_hi - T_lo) / 2.0;
                return Bracketing::reached;
            }
        }
    }
    return Bracketing::passes_spent;
}

}  // namespace

bool TLVN(Workspace& ws, const double* x, double P_pa, double& L_io, double* rec, int& status) {
    TlvnMemory& mem = ws.tlvn;
    const double P = P_pa / 1000.0;  // kPa, own copy

    const bool tight = P <= kTightSetLimit;
    const SatPoint point = (L_io == 0.0) ? SatPoint::dew : SatPoint::bubble;
    const bool dew = point == SatPoint::dew;
    const Band band = {dew ? (tight ? kDewBandTight : kDewBandWide) : 0.0,
                       dew ? 1.0 : (tight ? kBubbleBandTight : kBubbleBandWide),
                       tight ? kBracketTolTight : kBracketTolWide};

    AUXSET(ws.aux, kCodes, kComponents);

    double T = dew ? kTLow : kTHigh;
    if (!ideal_estimate(ws.aux, x, P, dew, mem.K, T, ws.eos.counts)) {
        status = status::kTsatEstimate;
        return false;
    }

    RefineStart start = RefineStart::band_reached;
    double step = kRefineStep;
    switch (bracket_saturation(ws, mem, x, P, dew, band, T, start, step, status)) {
        case Bracketing::reached: break;
        case Bracketing::flash_failed: return false;
        case Bracketing::passes_spent: status = status::kTsatBracketing; return false;
    }

    // Stage 3: refinement.
    PhaseState& liq = mem.liq;
    PhaseState& vap = mem.vap;
    if (TSATRF(ws.eos, mem, x, mem.K, P, T, point, start, step, liq, vap, status) == 1)
        return false;

    // Two identical phases are not a saturation point.
    if (identical_phases(liq.val.rho, vap.val.rho)) {
        status = status::kTsatRefinement;
        return false;
    }

    saturated_record(ws.eos, ws.aux, P, T, liq, vap, liq.frac, vap.frac, rec);
    L_io = liq.frac;
    return true;
}

}  // namespace vorn
