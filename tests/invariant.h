// The safety invariant of every exported routine: the call returns, and
// either the status is non-zero and the record is byte-for-byte unchanged, or
// the routine wrote the record and every field is finite, with the liquid and
// vapour fractions (fields 3, 4) in [0, 1] on success, THVN and TSVN on their
// target, TLVN and PLVN with two distinct phases. BUBBLE and DEW have no
// status: their record is always written, with NaN (never infinity) only in
// the documented places (all 80 fields for rejected input, the fields formed
// from a phase whose density search failed, the incipient phase of a search
// that did not converge); their status 0 means two distinct phases with the
// liquid the denser.
//
// Shared by the interface tests and the fuzz targets (fuzz/).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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

// What the caller's storage holds before the call: the status word (the
// routines must not depend on it) and the record's contents.
enum class Fill : int { pattern, nan, zero, count };

struct Setup {
    int32_t status = 0;
    Fill fill = Fill::pattern;
};

inline void fill_record(double* rec, Fill fill) {
    for (int i = 0; i < VORN_RECORD_FIELDS; ++i) {
        switch (fill) {
            case Fill::nan: rec[i] = std::numeric_limits<double>::quiet_NaN(); break;
            case Fill::zero: rec[i] = 0.0; break;
            default: rec[i] = -1234.5 - i; break;  // a recognisable pattern
        }
    }
}

// Calls the routine of in on a workspace, or on the legacy routines' shared
// workspace when ws is NULL (the legacy BUBBLE and DEW have no status and
// leave *status as it was); L receives the liquid fraction the routine hands
// back (in.b for those without one).
inline void call_routine(vorn_workspace* ws, const Input& in, double* rec, double& L,
                         int32_t* st) {
    L = in.b;
    const double a = in.a, b = in.b;
    switch (in.routine) {
        case Routine::htvn: ws ? vorn_htvn(ws, in.comp, &a, &b, rec, st) : HTVN(in.comp, &a, &b, rec, st); break;
        case Routine::thvn: ws ? vorn_thvn(ws, in.comp, &a, &b, rec, st) : THVN(in.comp, &a, &b, rec, st); break;
        case Routine::tsvn: ws ? vorn_tsvn(ws, in.comp, &a, &b, rec, st) : TSVN(in.comp, &a, &b, rec, st); break;
        case Routine::tlvn: ws ? vorn_tlvn(ws, in.comp, &a, &L, rec, st) : TLVN(in.comp, &a, &L, rec, st); break;
        case Routine::plvn: ws ? vorn_plvn(ws, in.comp, &a, &L, rec, st) : PLVN(in.comp, &a, &L, rec, st); break;
        case Routine::bubble: ws ? vorn_bubble(ws, in.comp, &a, rec, st) : BUBBLE(in.comp, &a, rec); break;
        case Routine::dew: ws ? vorn_dew(ws, in.comp, &a, rec, st) : DEW(in.comp, &a, rec); break;
        default: *st = -1; break;
    }
}

// The same with the status starting at 0; returns the status.
inline int32_t call(vorn_workspace* ws, const Input& in, double* rec, double& L) {
    int32_t status = 0;
    call_routine(ws, in, rec, L, &status);
    return status;
}

// One call and what it left: the record before and after, the status and the
// liquid-fraction argument (TLVN, PLVN).
struct Outcome {
    double before[VORN_RECORD_FIELDS];
    double rec[VORN_RECORD_FIELDS];
    int32_t status;
    double L;
};

inline Outcome call(vorn_workspace* ws, const Input& in, const Setup& setup) {
    Outcome o;
    fill_record(o.rec, setup.fill);
    std::memcpy(o.before, o.rec, sizeof o.rec);
    o.status = setup.status;
    call_routine(ws, in, o.rec, o.L, &o.status);
    return o;
}

// THVN and TSVN succeed only on a state with the enthalpy (entropy) asked
// for: the system value within 1e-5 max(|h|, R T) (1e-5 max(|s|, R)), R the
// library's gas constant (8.3143 held in single precision).
inline bool meets_target(const Input& in, const double* rec) {
    const double R = static_cast<double>(8.3143f);
    auto near = [](double value, double target, double scale) {
        return std::fabs(value - target) <= 1e-5 * std::max(std::fabs(target), scale);
    };
    if (in.routine == Routine::thvn)
        return near(rec[VORN_FIELD_MIXTURE_ENTHALPY], in.b, R * rec[VORN_FIELD_TEMPERATURE]);
    if (in.routine == Routine::tsvn) return near(rec[VORN_FIELD_MIXTURE_ENTROPY], in.b, R);
    return true;
}

// A saturation point whose two phases have the same molar density (within
// 2e-2 relative, the header's identical-phase rule) is one phase, never a
// success.
inline bool same_densities(const double* rec) {
    const double rl = rec[VORN_FIELD_LIQUID_MOLAR_DENSITY], rv = rec[VORN_FIELD_VAPOUR_MOLAR_DENSITY];
    return std::fabs(rl - rv) <= 2e-2 * std::max(rl, rv);
}

// The invariant on an outcome; an empty string when it holds, else what is
// wrong. has_status is false for the legacy BUBBLE and DEW.
inline std::string check_outcome(const Input& in, const Outcome& o, bool has_status = true) {
    const bool unchanged = std::memcmp(o.before, o.rec, sizeof o.rec) == 0;
    const std::string who = routine_name(in.routine);
    const int32_t status = o.status;
    const double* rec = o.rec;
    auto fractions_ok = [&]() {
        for (int f : {VORN_FIELD_LIQUID_FRACTION, VORN_FIELD_VAPOUR_FRACTION})
            if (!(rec[f] >= 0.0 && rec[f] <= 1.0)) return false;
        return true;
    };
    if (in.routine == Routine::bubble || in.routine == Routine::dew) {
        int nan = 0;
        for (int i = 0; i < VORN_RECORD_FIELDS; ++i) {
            if (std::isinf(rec[i])) return who + ": infinite field " + std::to_string(i + 1);
            if (std::isnan(rec[i])) ++nan;
        }
        // rejected input: NaN in all 80 fields, and only then
        if (nan == VORN_RECORD_FIELDS) {
            if (has_status && status != VORN_INVALID_INPUT)
                return who + ": record all NaN with status " + std::to_string(status);
            return "";
        }
        if (has_status && status == VORN_INVALID_INPUT)
            return who + ": rejected input but record not all NaN";
        // otherwise the record is written: the builder puts 0.0 in the unused
        // field 34, which no fill pattern but zero holds
        if (rec[33] != 0.0) return who + ": record not written";
        // a written record keeps its state variables as numbers; the
        // compositions too, unless the search reported that it did not
        // converge (an incipient phase that diverged shows as NaN)
        for (int f : {1, 2, 3, 4})
            if (!std::isfinite(rec[f - 1])) return who + ": field " + std::to_string(f) + " not finite";
        if (!fractions_ok()) return who + ": phase fraction outside [0, 1]";
        if (has_status && status == VORN_OK) {
            if (same_densities(rec)) return who + ": success with identical phases";
            if (rec[VORN_FIELD_VAPOUR_MASS_DENSITY] > rec[VORN_FIELD_LIQUID_MASS_DENSITY])
                return who + ": success with a vapour denser than its liquid";
            for (int f : {40, 41, 42, 60, 61, 62})
                if (!std::isfinite(rec[f - 1]))
                    return who + ": converged but field " + std::to_string(f) + " not finite";
            if (nan) return who + ": status 0 with NaN fields";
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
    if (status == VORN_OK && !fractions_ok()) return who + ": phase fraction outside [0, 1]";
    if (status == VORN_OK && !meets_target(in, rec)) return who + ": success that misses its target";
    if (status == VORN_OK && (in.routine == Routine::tlvn || in.routine == Routine::plvn) &&
        same_densities(rec))
        return who + ": success with identical phases";
    if (in.routine == Routine::tlvn && status == VORN_OK && !(o.L == 0.0 || o.L == 1.0))
        return who + ": L not 0 or 1 after success";
    return "";
}

// Calls the routine on a workspace (NULL: the legacy routines) and checks the
// invariant; returns an empty string when it holds, else what is wrong.
inline std::string check_invariant(vorn_workspace* ws, const Input& in, const Setup& setup = {}) {
    if (static_cast<int>(in.routine) < 0 || in.routine >= Routine::count) return "bad routine";
    const Outcome o = call(ws, in, setup);
    const bool legacy_saturation =
        !ws && (in.routine == Routine::bubble || in.routine == Routine::dew);
    return check_outcome(in, o, !legacy_saturation);
}

}  // namespace vorn_test
