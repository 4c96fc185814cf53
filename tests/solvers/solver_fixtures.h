// What the tests of the state routines share: the feeds, a record's fields by
// their one-based numbers, one call of a routine on a fresh workspace, and the
// boiling point of a pure fluid found with HTVN.
#pragma once

#include <memory>

#include "core/record.h"
#include "legacy/htvn.h"
#include "legacy/plvn.h"
#include "legacy/thvn.h"
#include "legacy/tlvn.h"
#include "legacy/workspace.h"

namespace vorn_test {

constexpr double kAir[3] = {0.7812, 0.0093, 0.2095};
constexpr double kNitrogen[3] = {1.0, 0.0, 0.0};
constexpr double kArgon[3] = {0.0, 1.0, 0.0};

// The value every field holds before a call: anything but a value a call
// writes, so that a field the call left alone shows.
constexpr double kSentinel = -7.0;

// Record field n (one-based).
inline double field(const double* rec, int n) { return rec[n - 1]; }

// One call: the record, the status, and the liquid-fraction argument as
// handed back (TLVN and PLVN; 0 for the others).
struct Result {
    double rec[vorn::kRecordFields];
    int status;
    double L;
};

// A result whose record holds `fill` everywhere, with the status and the
// liquid-fraction argument a call starts from.
inline Result start(double fill, int status, double L) {
    Result r;
    for (double& v : r.rec) v = fill;
    r.status = status;
    r.L = L;
    return r;
}

// Each routine once on a fresh workspace (pressures in Pa).
inline Result run_htvn(const double* z, double P_pa, double T, double fill = kSentinel) {
    auto ws = std::make_unique<vorn::Workspace>();
    Result r = start(fill, 0, 0.0);
    vorn::HTVN(*ws, z, P_pa, T, r.rec, r.status);
    return r;
}

inline Result run_thvn(const double* z, double P_pa, double h, double fill = kSentinel) {
    auto ws = std::make_unique<vorn::Workspace>();
    Result r = start(fill, -1, 0.0);
    vorn::THVN(*ws, z, P_pa, h, r.rec, r.status);
    return r;
}

inline Result run_tsvn(const double* z, double P_pa, double s, double fill = kSentinel) {
    auto ws = std::make_unique<vorn::Workspace>();
    Result r = start(fill, -1, 0.0);
    vorn::TSVN(*ws, z, P_pa, s, r.rec, r.status);
    return r;
}

inline Result run_tlvn(const double* x, double P_pa, double L, double fill = kSentinel) {
    auto ws = std::make_unique<vorn::Workspace>();
    Result r = start(fill, -1, L);
    vorn::TLVN(*ws, x, P_pa, r.L, r.rec, r.status);
    return r;
}

inline Result run_plvn(const double* x, double T, double L, double fill = kSentinel) {
    auto ws = std::make_unique<vorn::Workspace>();
    Result r = start(fill, -1, L);
    vorn::PLVN(*ws, x, T, r.L, r.rec, r.status);
    return r;
}

// Temperature at which HTVN turns from liquid to vapour, by bisection on its
// liquid fraction (a pure fluid has no two-phase range in temperature).
inline double boiling_temperature(const double* z, double P_pa, double lo, double hi) {
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (field(run_htvn(z, P_pa, mid).rec, 3) >= 1.0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

}  // namespace vorn_test
