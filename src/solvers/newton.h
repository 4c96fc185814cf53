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

// The temperature (K) at which the isothermal flash at P (Pa) gives the mixture
// enthalpy (J/mol) or entropy (J/(mol K)) target: safeguarded Newton steps in
// [63.15, 373.15] K, bisection when a step leaves the bracket or did not halve
// the residual; the slope analytic (cp, cp / T) for one phase, for two phases
// the secant through the previous two-phase trial (the first: the frozen-split
// part L cp_L + V cp_V). Converged: rec is HTVN's record at the temperature
// found. Where the bracket closes below 1e-12 K on a jump (a one-component
// feed at saturation) the feed is split as THVN (HSPLIT) or TSVN (the lever
// step) split it, and rec is their record. False with status 81 (target
// outside the bracket), 80 (100 steps), the flash's code or VORN_NOT_FINITE;
// rec then untouched.
bool HS_NEWTON(Workspace& ws, const double* z, double P, double target, bool entropy, double* rec,
               int& status);

}  // namespace vorn
