// Saturation points by one Newton system in the temperature (or the
// pressure) and the incipient-phase composition, on the same model as the
// legacy saturation routines: the K-value correlation below the blend range,
// its blend with equation-of-state K-values between the blend limits, the
// equation of state above.
#pragma once

namespace vorn {

struct Workspace;

enum class SatKind { dew = 0, bubble = 1 };
// What is given and what is solved for: the pressure given and the
// temperature solved (saturation temperature), or the other way round.
enum class SatGiven { pressure, temperature };

// The point found. T K, P kPa; xL the liquid, xV the vapour (the feed as
// passed is the saturated phase, the other one the incipient phase, summing
// to 1 within the residual); residual the largest absolute residual of the
// equations y_k - K_k x_k = 0 and sum(incipient) - 1 = 0 at the end;
// iterations the Newton steps taken (both stages).
struct SatSolution {
    double T = 0, P = 0;
    double xL[3] = {}, xV[3] = {};
    double residual = 0;
    int iterations = 0;
};

// The residual tolerance of SATNEWTON.
constexpr double kSatNewtonTol = 1e-12;

// Solves for the saturation point of the feed (mole fractions as passed) at
// the given pressure (Pa) or temperature (K). Returns true with sol filled,
// false with the reason in status (VORN_NEWTON_NOT_CONVERGED,
// VORN_NEWTON_OUTSIDE_RANGE, VORN_NEWTON_TRIVIAL, or a density search's 56/57).
// Uses ws.eos and ws.aux only.
bool SATNEWTON(Workspace& ws, const double* feed, double given, SatGiven what, SatKind kind,
               SatSolution& sol, int& status);

// The record of a saturation point, as the legacy saturation routines write
// it (both phase blocks and the surface tension): the liquid fraction 1 for
// a bubble point, 0 for a dew point. Returns false with status 56/57 when a
// density search fails, VORN_NEWTON_TRIVIAL when the two phases are the same
// fluid or the vapour is denser than the liquid (rec then untouched).
bool sat_newton_record(Workspace& ws, const SatSolution& sol, SatKind kind, double* rec,
                       int& status);

}  // namespace vorn

namespace vorn {

// Residual tolerance of HS_NEWTON, relative to max(|target|, R T) for the
// enthalpy, max(|target|, R) for the entropy.
constexpr double kHsNewtonTol = 1e-12;

// The temperature (K) at which the model's state at P (Pa) has the mixture
// enthalpy (J/mol) or entropy (J/(mol K)) target, inside [63.15, 373.15] K.
// The state is the model's own, not the flash's approximation of it: two
// phases in equilibrium by the K-value rule to 1e-12 (the model alone below
// the blend range, its blend with the equation of state's K-values, the
// equation of state above), densities solved to full precision, the target
// met to kHsNewtonTol; one phase below the model's bubble point (liquid) or
// above its dew point (vapour); a one-component feed split by the lever rule
// at its saturation temperature. Where those Newton paths end without a
// state, a bracketed search on the isothermal flash (on a memory of its own)
// and the model's state solved from the flash's; only where that does not
// settle, the flash's state (target met to kHsNewtonTol, equilibrium within
// the flash's tolerance). rec is the record builder's (all-phases
// flag 0, transport of the phases present) at that state. False with status
// 81 (target outside the range), 80 (no convergence), 82 (the two phases
// found identical), 56/57 or VORN_NOT_FINITE; rec then untouched.
bool HS_NEWTON(Workspace& ws, const double* z, double P, double target, bool entropy, double* rec,
               int& status);

}  // namespace vorn
