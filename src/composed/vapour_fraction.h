// States at a given molar vapour fraction: the temperature at (P, q) and the
// pressure at (T, q) at which HTVN's isothermal flash splits the feed with
// vapour fraction q.
#pragma once

namespace vorn {

struct Workspace;

// Stopping tests of the search: the flash's vapour fraction within
// kFractionTol of q, or the bracket narrower than kFractionTemperatureTol (K)
// or kFractionPressureTol (relative to the pressure).
constexpr double kFractionTol = 1.0e-10;
constexpr double kFractionTemperatureTol = 1.0e-9;
constexpr double kFractionPressureTol = 1.0e-9;
// Evaluations the search may spend after the bracket is found, and the
// widenings of each end of the saturation bracket.
constexpr int kFractionEvaluations = 100;
constexpr int kFractionWidenings = 12;
// Other crossings of q tried when the search closed on a jump of the flash.
constexpr int kFractionRestarts = 4;

// The bracket: TLVN's (PLVN's) bubble and dew point, each end moved outwards
// (0.01 K, then four times as far each time; pressure: 0.1 %, then four times
// as far) until the flash at the end lies on its side of q. Then a
// regula-falsi search with the Illinois weighting and a bisection whenever
// two steps did not halve the bracket, each trial an HTVN state evaluated on
// a freshly reset workspace, so that the state found is HTVN's there bit for
// bit and the result does not depend on what the workspace held.
//
// q = 0 (q = 1) gives the flash's own bubble (dew) boundary: the all-liquid
// (all-vapour) state at the end of a bracket around the temperature where its
// vapour fraction leaves 0 (reaches 1) narrower than the tolerance. A feed of
// one component, whose vapour fraction jumps from 0 to 1 at one temperature,
// gets for 0 < q < 1 the state at that jump with the lever split q: the
// liquid of the all-liquid end, the vapour of the all-vapour end, the record
// at the all-liquid end's temperature and pressure.
//
// P Pa, T K. Returns true when it wrote rec (status 0, or a density warning
// 56/57 of the state found), false when it failed (rec untouched; status
// VORN_FRACTION_NOT_BRACKETED, VORN_FRACTION_NOT_CONVERGED, VORN_FRACTION_JUMP
// when the bracket closed on a jump of the flash's vapour fraction across q,
// or the code of a failed flash). q must lie in [0, 1].
bool PQ(Workspace& ws, const double* z, double P, double q, double* rec, int& status);
bool TQ(Workspace& ws, const double* z, double T, double q, double* rec, int& status);

}  // namespace vorn
