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
// The newer routines have checks of their own: vorn_pq/vorn_tq succeed only on
// the vapour fraction asked for, at the pressure (temperature) given;
// vorn_tsat/vorn_psat only on a saturation point (two distinct phases, the
// liquid the denser, the incipient phase summing to 1, phase fraction 1 for a
// bubble point and 0 for a dew point); vorn_ph/vorn_ps only on their target
// inside their range 63.15..373.15 K. Each of them fails only with the status codes its
// header comment lists.
//
// Shared by the interface tests and the fuzz targets (fuzz/).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

#include "vorn32.h"

namespace vorn_test {

enum class Routine : int { htvn, thvn, tsvn, tlvn, plvn, bubble, dew, pq, tq, tsat, psat, ph, ps, count };

// The routines before pq have a legacy entry point (HTVN ... DEW) on the
// shared static workspace; the others exist on a workspace only.
constexpr int kLegacyRoutines = static_cast<int>(Routine::pq);

inline bool has_legacy_entry(Routine r) { return static_cast<int>(r) < kLegacyRoutines; }

inline const char* routine_name(Routine r) {
    static const char* names[] = {"HTVN",    "THVN",    "TSVN",      "TLVN",      "PLVN",
                                  "BUBBLE",  "DEW",     "vorn_pq",   "vorn_tq",   "vorn_tsat",
                                  "vorn_psat", "vorn_ph", "vorn_ps"};
    return names[static_cast<int>(r)];
}

// Routines whose first scalar is a temperature (K) rather than a pressure (Pa).
inline bool temperature_given(Routine r) {
    return r == Routine::plvn || r == Routine::tq || r == Routine::psat;
}

// The kind argument of vorn_tsat/vorn_psat, carried in Input::b: 0 dew, 1
// bubble, and anything else as an integer the routine must reject.
inline int32_t kind_of(double b) {
    if (!(b >= -1e9 && b <= 1e9)) return -1;
    return static_cast<int32_t>(b);
}

struct Input {
    Routine routine;
    double comp[3];
    double a;  // P (Pa), or T (K) where temperature_given(routine)
    double b;  // T for HTVN; h for THVN, vorn_ph; s for TSVN, vorn_ps; L for TLVN, PLVN;
               // q for vorn_pq, vorn_tq; the kind for vorn_tsat, vorn_psat; unused otherwise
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
// leave *status as it was; a routine without a legacy entry is not called and
// *status becomes -1); L receives the liquid fraction the routine hands back
// (in.b for those without one).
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
        default:
            if (!ws) {
                *st = -1;
                break;
            }
            switch (in.routine) {
                case Routine::pq: vorn_pq(ws, in.comp, &a, &b, rec, st); break;
                case Routine::tq: vorn_tq(ws, in.comp, &a, &b, rec, st); break;
                case Routine::tsat: vorn_tsat(ws, in.comp, &a, kind_of(b), rec, st); break;
                case Routine::psat: vorn_psat(ws, in.comp, &a, kind_of(b), rec, st); break;
                case Routine::ph: vorn_ph(ws, in.comp, &a, &b, rec, st); break;
                case Routine::ps: vorn_ps(ws, in.comp, &a, &b, rec, st); break;
                default: *st = -1; break;
            }
            break;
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

// A saturation point whose two phases have the same molar density (within
// 2e-2 relative, the header's identical-phase rule) is one phase, never a
// success.
inline bool same_densities(const double* rec) {
    const double rl = rec[VORN_FIELD_LIQUID_MOLAR_DENSITY], rv = rec[VORN_FIELD_VAPOUR_MOLAR_DENSITY];
    return std::fabs(rl - rv) <= 2e-2 * std::max(rl, rv);
}

// THVN, TSVN, vorn_ph and vorn_ps succeed only on a state with the enthalpy
// (entropy) asked for: the system value within 1e-5 max(|h|, R T) (1e-5
// max(|s|, R)), vorn_ph/vorn_ps within 1e-12 of that scale, R the library's
// gas constant (8.3143 held in single precision). vorn_pq and vorn_tq only on a state whose vapour fraction lies
// within 1e-10 of q.
inline bool meets_target(const Input& in, const double* rec) {
    const double R = static_cast<double>(8.3143f);
    // vorn_ph/vorn_ps converge to 1e-12 relative; the record's mixture value,
    // formed again from the phases, is allowed a tenth of that more
    const double tol = in.routine == Routine::ph || in.routine == Routine::ps ? 1.1e-12 : 1e-5;
    auto near = [tol](double value, double target, double scale) {
        return std::fabs(value - target) <= tol * std::max(std::fabs(target), scale);
    };
    switch (in.routine) {
        case Routine::thvn:
        case Routine::ph:
            return near(rec[VORN_FIELD_MIXTURE_ENTHALPY], in.b, R * rec[VORN_FIELD_TEMPERATURE]);
        case Routine::tsvn:
        case Routine::ps: return near(rec[VORN_FIELD_MIXTURE_ENTROPY], in.b, R);
        case Routine::pq:
        case Routine::tq: return std::fabs(rec[VORN_FIELD_VAPOUR_FRACTION] - in.b) <= 1e-10;
        default: return true;
    }
}

// The status codes a routine without a legacy entry may return (its header
// comment); true for the legacy routines, whose sets the tests above judge.
inline bool documented_status(Routine r, int32_t status) {
    auto in = [status](std::initializer_list<int32_t> codes) {
        return std::find(codes.begin(), codes.end(), status) != codes.end();
    };
    switch (r) {
        case Routine::pq:
        case Routine::tq:
            return in({VORN_OK, VORN_INVALID_INPUT, VORN_NOT_FINITE, VORN_FRACTION_NOT_BRACKETED,
                       VORN_FRACTION_NOT_CONVERGED, VORN_FRACTION_JUMP, VORN_NO_LIQUID_ROOT,
                       VORN_NO_VAPOUR_ROOT, VORN_FLASH_NOT_CONVERGED});
        case Routine::tsat:
        case Routine::psat:
            return in({VORN_OK, VORN_INVALID_INPUT, VORN_NOT_FINITE, VORN_NEWTON_NOT_CONVERGED,
                       VORN_NEWTON_OUTSIDE_RANGE, VORN_NEWTON_TRIVIAL, VORN_NO_LIQUID_ROOT,
                       VORN_NO_VAPOUR_ROOT});
        case Routine::ph:
        case Routine::ps:
            // 82: two phases found with the same density (the status table)
            return in({VORN_OK, VORN_INVALID_INPUT, VORN_NOT_FINITE, VORN_NEWTON_OUTSIDE_RANGE,
                       VORN_NEWTON_NOT_CONVERGED, VORN_NEWTON_TRIVIAL, VORN_TARGET_NOT_MET,
                       VORN_NO_LIQUID_ROOT, VORN_NO_VAPOUR_ROOT, VORN_FLASH_NOT_CONVERGED});
        default: return true;
    }
}

// What is wrong with a successful record of one of the newer routines beyond
// the common checks (empty when nothing): the scalar given kept as field 1
// (pressure) or 2 (temperature), the temperature inside the search range, and
// for vorn_tsat/vorn_psat a saturation point of the kind asked for.
inline std::string newer_routine_success(const Input& in, const double* rec) {
    const double P = rec[VORN_FIELD_PRESSURE], T = rec[VORN_FIELD_TEMPERATURE];
    // the given value as the record holds it, within rounding of the unit
    // conversion (kPa inside the solvers; a subnormal pressure loses digits)
    const double given = temperature_given(in.routine) ? T : P;
    if (!(std::fabs(given - in.a) <=
          std::max(4 * std::numeric_limits<double>::epsilon() * std::fabs(in.a), 1e-300)))
        return "the pressure or temperature given is not the record's";
    // vorn_ph/vorn_ps: inside their search range, 63.15..373.15 K
    if (in.routine == Routine::ph || in.routine == Routine::ps)
        if (!(T >= 63.15 && T <= 373.15))
            return "temperature outside vorn_ph/vorn_ps's range 63.15..373.15 K";
    if (in.routine == Routine::psat && !(P >= 1.0 && P <= 2e7))
        return "saturation pressure outside 1 Pa .. 20 MPa";
    if (in.routine != Routine::tsat && in.routine != Routine::psat) return "";
    if (!(T > vorn_temperature_low() && T < vorn_temperature_high()))
        return "saturation temperature outside the equation of state's window";
    const bool bubble = kind_of(in.b) == VORN_KIND_BUBBLE;
    if (rec[VORN_FIELD_LIQUID_FRACTION] != (bubble ? 1.0 : 0.0) ||
        rec[VORN_FIELD_VAPOUR_FRACTION] != (bubble ? 0.0 : 1.0))
        return "phase fractions not those of the kind asked for";
    if (rec[VORN_FIELD_LIQUID_MOLAR_DENSITY] == 0.0 || rec[VORN_FIELD_VAPOUR_MOLAR_DENSITY] == 0.0)
        return "a phase block of the saturation point not written";
    if (same_densities(rec)) return "success with identical phases";
    if (rec[VORN_FIELD_VAPOUR_MASS_DENSITY] > rec[VORN_FIELD_LIQUID_MASS_DENSITY])
        return "success with a vapour denser than its liquid";
    const int first = bubble ? VORN_FIELD_VAPOUR_Y_N2 : VORN_FIELD_LIQUID_X_N2;
    const double sum = rec[first] + rec[first + 1] + rec[first + 2];
    if (!(std::fabs(sum - 1.0) <= 1e-12 + 4 * std::numeric_limits<double>::epsilon()))
        return "incipient phase does not sum to 1 within 1e-12";
    return "";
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
    if (!documented_status(in.routine, status))
        return who + ": status " + std::to_string(status) + " not among its documented codes";
    if (status != VORN_OK && unchanged) return "";
    // a density warning with a written record: the legacy routines, vorn_pq/
    // vorn_tq and vorn_ph/vorn_ps (whose records the record builder fills as
    // HTVN's); vorn_tsat/vorn_psat leave the record alone on failure
    const bool warning_written = in.routine != Routine::tsat && in.routine != Routine::psat;
    if (status != VORN_OK &&
        (!warning_written || (status != VORN_NO_LIQUID_ROOT && status != VORN_NO_VAPOUR_ROOT)))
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
    if (status == VORN_OK && !has_legacy_entry(in.routine)) {
        const std::string err = newer_routine_success(in, rec);
        if (!err.empty()) return who + ": " + err;
    }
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

// vorn_pq and vorn_tq hand back HTVN's record at the state they found: HTVN at
// its fields 1 and 2 on a fresh workspace gives the same record bit for bit,
// except for a single-component feed split at its jump (0 < q < 1). Empty
// when that holds (or the call failed), else what is wrong.
inline std::string check_found_state(const Input& in, const Outcome& o) {
    if ((in.routine != Routine::pq && in.routine != Routine::tq) || o.status != VORN_OK) return "";
    int present = 0;
    for (double c : in.comp) present += c != 0.0;
    if (present == 1 && in.b > 0.0 && in.b < 1.0) return "";
    vorn_workspace* ws = vorn_workspace_create();
    double rec[VORN_RECORD_FIELDS];
    int32_t status = -1;
    vorn_htvn(ws, in.comp, &o.rec[VORN_FIELD_PRESSURE], &o.rec[VORN_FIELD_TEMPERATURE], rec, &status);
    vorn_workspace_destroy(ws);
    if (status != VORN_OK && status != VORN_NO_LIQUID_ROOT && status != VORN_NO_VAPOUR_ROOT)
        return std::string(routine_name(in.routine)) + ": HTVN fails at the state found (status " +
               std::to_string(status) + ")";
    if (std::memcmp(rec, o.rec, sizeof rec) != 0)
        return std::string(routine_name(in.routine)) + ": the record is not HTVN's at the state found";
    return "";
}

}  // namespace vorn_test
