// The safety invariant of every exported routine: the call returns, and
// either the status is non-zero and the record is byte-for-byte unchanged, or
// the routine wrote the record and every field is finite. BUBBLE and DEW have
// no status: their record is always written, with NaN (never infinity) only in
// the documented places (all 80 fields for rejected input, the fields formed
// from a phase whose density search failed, the incipient phase of a search
// that did not converge).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "vorn32.h"

namespace vorn_test {

enum class Routine : int { htvn, thvn, tsvn, tlvn, plvn, bubble, dew, count };

inline const char* routine_name(Routine r) {
    static const char* names[] = {"HTVN", "THVN", "TSVN", "TLVN", "PLVN", "BUBBLE", "DEW"};
    return names[static_cast<int>(r)];
}

struct Input {
    Routine routine;
    double comp[3];
    double a;  // P (Pa) for HTVN THVN TSVN TLVN BUBBLE DEW; T (K) for PLVN
    double b;  // T for HTVN, h for THVN, s for TSVN, L for TLVN and PLVN; unused otherwise
};

// Calls the routine of in on a workspace; L receives the liquid fraction the
// routine hands back (in.b for those without one). Returns the status.
inline int32_t call(vorn_workspace* ws, const Input& in, double* rec, double& L) {
    int32_t status = 0;
    L = in.b;
    const double a = in.a, b = in.b;
    switch (in.routine) {
        case Routine::htvn: vorn_htvn(ws, in.comp, &a, &b, rec, &status); break;
        case Routine::thvn: vorn_thvn(ws, in.comp, &a, &b, rec, &status); break;
        case Routine::tsvn: vorn_tsvn(ws, in.comp, &a, &b, rec, &status); break;
        case Routine::tlvn: vorn_tlvn(ws, in.comp, &a, &L, rec, &status); break;
        case Routine::plvn: vorn_plvn(ws, in.comp, &a, &L, rec, &status); break;
        case Routine::bubble: vorn_bubble(ws, in.comp, &a, rec, &status); break;
        case Routine::dew: vorn_dew(ws, in.comp, &a, rec, &status); break;
        default: status = -1; break;
    }
    return status;
}

// Calls the routine on a workspace and checks the invariant; returns an empty
// string when it holds, else what is wrong.
inline std::string check_invariant(vorn_workspace* ws, const Input& in) {
    double rec[VORN_RECORD_FIELDS];
    double before[VORN_RECORD_FIELDS];
    for (int i = 0; i < VORN_RECORD_FIELDS; ++i) rec[i] = -1234.5 - i;  // a recognisable pattern
    std::memcpy(before, rec, sizeof rec);
    double L = 0.0;
    const int32_t status = call(ws, in, rec, L);
    if (status == -1) return "bad routine";
    const bool unchanged = std::memcmp(before, rec, sizeof rec) == 0;
    const std::string who = routine_name(in.routine);
    if (in.routine == Routine::bubble || in.routine == Routine::dew) {
        if (unchanged) return who + ": record not written";
        int nan = 0;
        for (int i = 0; i < VORN_RECORD_FIELDS; ++i) {
            if (std::isinf(rec[i])) return who + ": infinite field " + std::to_string(i + 1);
            if (std::isnan(rec[i])) ++nan;
        }
        if (status == VORN_INVALID_INPUT) {
            if (nan != VORN_RECORD_FIELDS) return who + ": rejected input but record not all NaN";
            return "";
        }
        // a written record keeps its state variables as numbers; the
        // compositions too, unless the search reported that it did not
        // converge (an incipient phase that diverged shows as NaN)
        const int state[] = {1, 2, 3, 4};
        for (int f : state)
            if (!std::isfinite(rec[f - 1])) return who + ": field " + std::to_string(f) + " not finite";
        if (status == VORN_OK) {
            const int comps[] = {40, 41, 42, 60, 61, 62};
            for (int f : comps)
                if (!std::isfinite(rec[f - 1]))
                    return who + ": converged but field " + std::to_string(f) + " not finite";
        }
        return "";
    }
    if (status != VORN_OK && unchanged) return "";
    if (status != VORN_OK && status != VORN_NO_LIQUID_ROOT && status != VORN_NO_VAPOUR_ROOT)
        return who + ": status " + std::to_string(status) + " but the record was written";
    if (status == VORN_OK && unchanged) return who + ": success but the record was not written";
    for (int i = 0; i < VORN_RECORD_FIELDS; ++i)
        if (!std::isfinite(rec[i]))
            return who + ": status " + std::to_string(status) + " with non-finite field " +
                   std::to_string(i + 1);
    if (in.routine == Routine::tlvn && !(L == 0.0 || L == 1.0))
        return who + ": L not 0 or 1 after success";
    return "";
}

}  // namespace vorn_test
