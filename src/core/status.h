// The status codes the routines leave in their status word: the public codes
// of include/vorn32.h under the names the library uses inside, and the two
// intermediate codes that never reach a caller. Each code is written once, in
// the public header; the internal names are formed from it.
#pragma once

#include "core/status_table.h"
#include "vorn32.h"

namespace vorn {
namespace status {

// --- codes a caller sees (names and messages in core/status_table.h)
constexpr int kOk = VORN_OK;
constexpr int kInvalidInput = VORN_INVALID_INPUT;
constexpr int kNotBracketed = VORN_NOT_BRACKETED;            // THVN/TSVN
constexpr int kEvaluationLimit = VORN_EVALUATION_LIMIT;      // THVN/TSVN
constexpr int kTsatEstimate = VORN_TSAT_ESTIMATE;            // TLVN stage 1
constexpr int kTsatBracketing = VORN_TSAT_BRACKETING;        // TLVN stage 2
constexpr int kSatNotConverged = VORN_SAT_NOT_CONVERGED;     // vorn_bubble/vorn_dew
constexpr int kSatTrivial = VORN_SAT_TRIVIAL;                // vorn_bubble/vorn_dew
constexpr int kNotFinite = VORN_NOT_FINITE;                  // the exports' guard
constexpr int kTargetNotMet = VORN_TARGET_NOT_MET;           // the exports' guard (THVN/TSVN)
constexpr int kFractionNotBracketed = VORN_FRACTION_NOT_BRACKETED;  // composed::fraction
constexpr int kFractionNotConverged = VORN_FRACTION_NOT_CONVERGED;  // composed::fraction
constexpr int kFractionJump = VORN_FRACTION_JUMP;                    // composed::fraction
constexpr int kNoLiquidRoot = VORN_NO_LIQUID_ROOT;           // RHOLIQ, and the solvers above it
constexpr int kNoVapourRoot = VORN_NO_VAPOUR_ROOT;           // RHOVAP, and the solvers above it
constexpr int kFlashNotConverged = VORN_FLASH_NOT_CONVERGED; // FLASH
constexpr int kTsatRefinement = VORN_TSAT_REFINEMENT;        // TLVN stage 3 (TSATRF)
constexpr int kPsatFailed = VORN_PSAT_FAILED;                // PLVN (PDEW, PBUB)
constexpr int kNewtonNotConverged = VORN_NEWTON_NOT_CONVERGED;  // the Newton solvers
constexpr int kNewtonOutsideRange = VORN_NEWTON_OUTSIDE_RANGE;  // the Newton solvers
constexpr int kNewtonTrivial = VORN_NEWTON_TRIVIAL;             // newton::saturation::record, newton::hs
constexpr int kModelNotAvailable = VORN_MODEL_NOT_AVAILABLE;    // the exports, on another model
constexpr int kModelNotConverged = VORN_MODEL_NOT_CONVERGED;    // the reference state, T,rho states
constexpr int kTwoPhase = VORN_TWO_PHASE;                       // the derived properties

// --- intermediate codes, left in the status word by TSATRF between its
// --- passes. The density searches at the start of the next pass reset the
// --- word to 0, and every exit of TSATRF writes its own code (or leaves the
// --- 0 of the last, successful density search), so neither reaches a
// --- caller. They are kept because the word is part of the routine's state
// --- as the legacy code writes it.
// The temperature moved in this pass (false position or window bisection).
constexpr int kTsatrfMoved = 10;
// The temperature criterion was met but the K-values still change by 1e-8 or
// more. The number is PLVN's failure code; inside TSATRF it means only this.
constexpr int kTsatrfKChanging = 66;

constexpr bool is_public_code(int code) { return status_info(code) != nullptr; }
static_assert(is_public_code(kOk) && is_public_code(kInvalidInput) && is_public_code(kNotBracketed) &&
                  is_public_code(kEvaluationLimit) && is_public_code(kTsatEstimate) &&
                  is_public_code(kTsatBracketing) && is_public_code(kSatNotConverged) &&
                  is_public_code(kSatTrivial) && is_public_code(kNotFinite) &&
                  is_public_code(kTargetNotMet) && is_public_code(kFractionNotBracketed) &&
                  is_public_code(kFractionNotConverged) && is_public_code(kFractionJump) &&
                  is_public_code(kNoLiquidRoot) && is_public_code(kNoVapourRoot) &&
                  is_public_code(kFlashNotConverged) && is_public_code(kTsatRefinement) &&
                  is_public_code(kPsatFailed) && is_public_code(kNewtonNotConverged) &&
                  is_public_code(kNewtonOutsideRange) && is_public_code(kNewtonTrivial) &&
                  is_public_code(kModelNotAvailable) && is_public_code(kModelNotConverged) &&
                  is_public_code(kTwoPhase),
              "every code a caller sees has its row in the status table");
static_assert(!is_public_code(kTsatrfMoved), "the moved-temperature code is no public code");
static_assert(kTsatrfKChanging == kPsatFailed,
              "TSATRF's K-changing code shares its number with PLVN's failure code");

}  // namespace status
}  // namespace vorn
