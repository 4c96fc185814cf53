// The status codes of the library in one table: each public code with its
// name and message. The C enum (include/vorn32.h) gives the numbers;
// vorn_status_message and vorn_status_info read the text from here, and a
// test holds the header's enum and the table of docs/routines.md to it.
#pragma once

#include "vorn32.h"

namespace vorn {

// Ties each public status number to its printable name and message, and finds a row by scanning
// for the number. Everything is constexpr, so the same lookup serves at run time and inside
// static_assert. core/status.h relies on that: its is_public_code calls status_info while
// compiling, and the build stops if a code listed there has no row. The data is constant, so
// lookups share no mutable state and need no set-up call.
struct StatusInfo {
    // Key of the lookup. Should two rows carry the same number, the earlier one is returned and
    // the later one is never reached.
    int code;
    const char* name;
    // Limits quoted in the texts are typed by hand: the 63.15 K to 373.15 K range repeats
    // kSearchTLow and kSearchTHigh and does not follow a change there.
    const char* message;
};

// Row order does not matter to the lookup, unlike kFieldTable, whose order is asserted. Long
// messages are adjacent literals joined by the compiler, so each piece but the last must keep its
// trailing space.
constexpr StatusInfo kStatusTable[] = {
    {VORN_OK, "VORN_OK",
     "success"},
    {VORN_INVALID_INPUT, "VORN_INVALID_INPUT",
     "invalid input: an argument is not finite or outside its domain"},
    {VORN_NOT_BRACKETED, "VORN_NOT_BRACKETED",
     "the target enthalpy or entropy is not bracketed by 63.15 K to 373.15 K"},
    {VORN_EVALUATION_LIMIT, "VORN_EVALUATION_LIMIT",
     "evaluation limit of the temperature search reached"},
    {VORN_TSAT_ESTIMATE, "VORN_TSAT_ESTIMATE",
     "the first saturation-temperature estimate did not settle in 100 iterations"},
    {VORN_TSAT_BRACKETING, "VORN_TSAT_BRACKETING",
     "20 bracketing passes of the saturation-temperature search without success"},
    {VORN_SAT_NOT_CONVERGED, "VORN_SAT_NOT_CONVERGED",
     "the saturation search ended after 100 bisections without meeting its tolerance (no "
     "saturation point of the model in 64.15 K to 373.15 K, or it could not be resolved)"},
    {VORN_SAT_TRIVIAL, "VORN_SAT_TRIVIAL",
     "no saturation state: the two phases came out identical"},
    {VORN_NOT_FINITE, "VORN_NOT_FINITE",
     "the result is not finite: the state lies outside what the model can represent"},
    {VORN_TARGET_NOT_MET, "VORN_TARGET_NOT_MET",
     "target not met: the state found does not have the enthalpy or entropy asked " "for"},
    {VORN_FRACTION_NOT_BRACKETED, "VORN_FRACTION_NOT_BRACKETED",
     "no bracket of the vapour fraction: the saturation routines found neither point, or the "
     "flash did not reach the vapour fraction asked for"},
    {VORN_FRACTION_NOT_CONVERGED, "VORN_FRACTION_NOT_CONVERGED",
     "no state with the vapour fraction asked for: the search did not converge in 200 "
     "evaluations"},
    {VORN_FRACTION_JUMP, "VORN_FRACTION_JUMP",
     "no state with the vapour fraction asked for: the flash's vapour fraction " "jumps across it"},
    {VORN_NO_LIQUID_ROOT, "VORN_NO_LIQUID_ROOT",
     "no liquid-side density root"},
    {VORN_NO_VAPOUR_ROOT, "VORN_NO_VAPOUR_ROOT",
     "no vapour-side density root"},
    {VORN_FLASH_NOT_CONVERGED, "VORN_FLASH_NOT_CONVERGED",
     "isothermal flash: 20 passes without convergence"},
    {VORN_TSAT_REFINEMENT, "VORN_TSAT_REFINEMENT",
     "saturation-temperature refinement did not converge (or found identical phases)"},
    {VORN_PSAT_FAILED, "VORN_PSAT_FAILED",
     "saturation-pressure search failed (pass limit, flash failure, identical phases, or no "
     "dew pressure within 300 kPa of the ideal one)"},
    {VORN_NEWTON_NOT_CONVERGED, "VORN_NEWTON_NOT_CONVERGED",
     "Newton solver: 100 steps without residuals of 1e-12 (or a singular system)"},
    {VORN_NEWTON_OUTSIDE_RANGE, "VORN_NEWTON_OUTSIDE_RANGE",
     "Newton saturation solver: the saturation point lies outside the equation of state's "
     "temperature window (or outside 1 Pa to 20 MPa); vorn_ph/vorn_ps: the enthalpy or "
     "entropy lies outside 63.15..373.15 K at that pressure"},
    {VORN_NEWTON_TRIVIAL, "VORN_NEWTON_TRIVIAL",
     "Newton solver: the point found has two identical phases (or the vapour denser than the "
     "liquid): no saturation state there"},
    {VORN_MODEL_NOT_AVAILABLE, "VORN_MODEL_NOT_AVAILABLE",
     "not available on this model"},
    {VORN_MODEL_NOT_CONVERGED, "VORN_MODEL_NOT_CONVERGED",
     "the model's solver did not converge (no density root of a phase, no phase equilibrium, "
     "or no pressure with the density asked for)"},
    {VORN_TWO_PHASE, "VORN_TWO_PHASE",
     "the state has two phases: the derived properties are those of one phase"},
};
// A number of rows, not the highest code: valid subscripts run from 0 to kStatusCount - 1, and a
// status code must not be used as one.
constexpr int kStatusCount = static_cast<int>(sizeof kStatusTable / sizeof kStatusTable[0]);

// The table's row of a code, nullptr for a code that is not public.
constexpr const StatusInfo* status_info(int code) {
    // The loop variable has to be a reference, because its address is returned; a copy would leave
    // the caller with a dangling pointer. For example, 10 (kTsatrfMoved) matches no row and falls
    // through, while 66 (kTsatrfKChanging) finds the row of VORN_PSAT_FAILED, whose number it
    // shares.
    for (const StatusInfo& s : kStatusTable)
        if (s.code == code) return &s;
    return nullptr;
}

}  // namespace vorn
