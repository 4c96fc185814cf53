// What the routines of either model share: the state at given temperature
// and pressure on the reference model, the state at given temperature and
// density and the derived properties of a one-phase state on both. The
// workspace's model and the reference model's memory: legacy/model_memory.h.
#pragma once

#include "legacy/workspace.h"
#include "models/reference/reference.h"

namespace vorn {

// Whether T (K) and P (Pa) lie inside the reference model's range.
bool reference_range(double T, double P);

// The reference model's equilibrium state at T (K) and P (Pa), filled into
// rec. Returns true when it wrote rec (status 0), false otherwise (status
// VORN_MODEL_NOT_CONVERGED or VORN_INVALID_INPUT, rec untouched).
bool REFERENCE_STATE(Workspace& ws, const double* z, double P, double T, double* rec, int& status);

// On the reference model: the saturation point (q = 0 bubble, 1 dew) or the
// state at vapour fraction q of feed z at the pressure given (Pa; the
// temperature found) or at the temperature given (K; the pressure found),
// the record filled with both phases and the surface tension as a legacy
// saturation record is (liquid fraction 1 - q). Returns true when it wrote
// rec; false with status VORN_INVALID_INPUT, VORN_NEWTON_OUTSIDE_RANGE (no
// such point in the model's range), VORN_NEWTON_TRIVIAL (two identical
// phases) or VORN_MODEL_NOT_CONVERGED.
bool REFERENCE_EQUILIBRIUM(Workspace& ws, const double* z, double given, bool pressure_given,
                           double q, double* rec, int& status);

// On the reference model: the state of feed z at P (Pa) with molar enthalpy
// (or, entropy true, entropy) target, one phase or two, the target met to
// 1e-12 relative. Returns true when it wrote rec; false with a status as
// REFERENCE_EQUILIBRIUM's.
bool REFERENCE_HS(Workspace& ws, const double* z, double P, double target, bool entropy,
                  double* rec, int& status);

// The state at T (K) and overall molar density rho (mol/m3) on the
// workspace's model: the one stable phase at exactly rho, or the T,P state
// whose split has that overall density (1/rho = L/rho_L + V/rho_V within
// kDensityTol relative), found on ln P by a regula-falsi search (Illinois)
// with bisection. A bracket narrower than kDensityPressureTol (relative) that
// still straddles rho is a jump between two one-phase states: for a feed of
// one component the lever split at rho of the liquid of the high-pressure end
// and the vapour of the low-pressure end (the saturation pressure), for a
// mixture VORN_MODEL_NOT_CONVERGED. On the legacy model every trial is an
// HTVN state on the reset workspace (the model choice and the evaluation
// counters kept). A trial that fails is stepped over (at most
// kDensityFailedTrials of them; then the trial's status). Returns true when
// it wrote rec.
constexpr double kDensityTol = 1.0e-10;
constexpr double kDensityPressureTol = 1.0e-13;
// A split at the end of a closed bracket is accepted within this of rho:
// next to a bubble point the overall density is so steep in P that the
// split's own convergence (equal fugacities to 1e-12) limits the residual.
constexpr double kDensityClosedTol = 1.0e-6;
constexpr int kDensityEvaluations = 200;
// Trials the model cannot evaluate that the search steps over before it
// gives up with their status.
constexpr int kDensityFailedTrials = 8;
bool STATE_AT_DENSITY(Workspace& ws, const double* z, double T, double rho, double* rec,
                      int& status);

// The derived properties (VORN_DERIVED_FIELDS values) of the one-phase state
// rec describes, on the workspace's model. Returns true when it wrote derived
// (status 0); false with status VORN_TWO_PHASE or VORN_INVALID_INPUT.
bool DERIVED(Workspace& ws, const double* rec, double* derived, int& status);

}  // namespace vorn
