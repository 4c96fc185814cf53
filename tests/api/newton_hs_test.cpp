// vorn_ph and vorn_ps at the interface: the temperature agrees with THVN/TSVN
// within their own tolerance across the domain, the enthalpy (entropy) of the
// record meets the target to 1e-12, the record is vorn_htvn's at the
// temperature found within the flash's own tolerance, failures leave the record untouched with a status that
// says why, and the batches give the single calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "vorn32.h"

namespace {

constexpr double kR = 8.314299583435059;  // the library's gas constant, J/(mol K)
constexpr double kLegacyTol = 1e-6;       // THVN/TSVN: relative residual or bracket width
constexpr double kJumpWindow = 0.05;      // K, see the agreement test

struct Feed {
    const char* name;
    double z[3];
};
const Feed kFeeds[] = {{"air", {0.7812, 0.0093, 0.2095}}, {"N2", {1, 0, 0}},
                       {"Ar", {0, 1, 0}},                 {"O2", {0, 0, 1}},
                       {"N2-O2", {0.5, 0, 0.5}},          {"N2-Ar", {0.3, 0.7, 0}}};
// Pa: the K-value model alone, the blend range (its ends and middle), the
// equation of state next to the critical region.
const double kPressures[] = {1e4, 101325.0, 5e5, 1.5e6, 2e6, 2.5e6, 3e6};

bool one_component(const double* z) {
    return std::count(z, z + 3, 0.0) == 2;
}

struct Target {
    std::string name;
    const double* z;
    double P, h, s;
    bool jump = false;  // one component inside its saturation range
};

// Single-phase and two-phase states from vorn_htvn at a set of temperatures,
// and states inside the saturation range from the bubble point's two phases
// (mixed in the proportions w: for one component the value at the jump; the
// ends w = 0 and 1 only for one component, where the mixture's flash has its
// bubble and dew kinks).
std::vector<Target> targets() {
    std::vector<Target> out;
    vorn_workspace* ws = vorn_workspace_create();
    for (const Feed& f : kFeeds)
        for (double P : kPressures) {
            for (double T : {70.0, 85.0, 100.0, 150.0, 300.0}) {
                double rec[VORN_RECORD_FIELDS];
                int32_t st = 0;
                vorn_htvn(ws, f.z, &P, &T, rec, &st);
                if (st != VORN_OK) continue;
                out.push_back({std::string(f.name) + " P=" + std::to_string(P) + " T=" +
                                   std::to_string(T),
                               f.z, P, rec[VORN_FIELD_MIXTURE_ENTHALPY],
                               rec[VORN_FIELD_MIXTURE_ENTROPY]});
            }
            double sat[VORN_RECORD_FIELDS];
            int32_t st = 0;
            vorn_tsat(ws, f.z, &P, VORN_KIND_BUBBLE, sat, &st);
            if (st != VORN_OK || sat[VORN_FIELD_TEMPERATURE] < 64.0) continue;
            for (double w : {0.0, 0.3, 0.7, 1.0}) {
                if ((w == 0.0 || w == 1.0) && !one_component(f.z)) continue;
                const double h = (1 - w) * sat[VORN_FIELD_LIQUID_ENTHALPY] +
                                 w * sat[VORN_FIELD_VAPOUR_ENTHALPY];
                const double s = (1 - w) * sat[VORN_FIELD_LIQUID_ENTROPY] +
                                 w * sat[VORN_FIELD_VAPOUR_ENTROPY];
                out.push_back({std::string(f.name) + " P=" + std::to_string(P) +
                                   " saturated w=" + std::to_string(w),
                               f.z, P, h, s, one_component(f.z)});
            }
        }
    vorn_workspace_destroy(ws);
    return out;
}

// The smallest cp of the phases present: a lower bound of dh/dT.
double smallest_cp(const double* rec) {
    const double L = rec[VORN_FIELD_LIQUID_FRACTION];
    double cp = std::numeric_limits<double>::infinity();
    if (L > 0.0) cp = std::min(cp, rec[VORN_FIELD_LIQUID_CP]);
    if (L < 1.0) cp = std::min(cp, rec[VORN_FIELD_VAPOUR_CP]);
    return cp;
}

// The Newton routine and its legacy counterpart for one of the two targets.
struct Routine {
    const char* name;
    bool entropy;
};
const Routine kRoutines[] = {{"ph", false}, {"ps", true}};

int32_t call_newton(vorn_workspace* ws, const Target& t, bool entropy, double* rec) {
    int32_t st = -1;
    if (entropy)
        vorn_ps(ws, t.z, &t.P, &t.s, rec, &st);
    else
        vorn_ph(ws, t.z, &t.P, &t.h, rec, &st);
    return st;
}

int32_t call_legacy(vorn_workspace* ws, const Target& t, bool entropy, double* rec) {
    int32_t st = -1;
    if (entropy)
        vorn_tsvn(ws, t.z, &t.P, &t.s, rec, &st);
    else
        vorn_thvn(ws, t.z, &t.P, &t.h, rec, &st);
    return st;
}

TEST(NewtonHs, AgreesWithTheLegacySearchesAndMeetsTheTarget) {
    const std::vector<Target> table = targets();
    ASSERT_GT(table.size(), 150u);
    vorn_workspace* ws = vorn_workspace_create();
    int compared = 0;
    for (const Routine& r : kRoutines)
        for (const Target& t : table) {
            const std::string where = std::string(r.name) + " " + t.name;
            const double q = r.entropy ? t.s : t.h;
            const int field = r.entropy ? VORN_FIELD_MIXTURE_ENTROPY : VORN_FIELD_MIXTURE_ENTHALPY;
            double legacy[VORN_RECORD_FIELDS], newton[VORN_RECORD_FIELDS];
            const int32_t st_legacy = call_legacy(ws, t, r.entropy, legacy);
            const int32_t st_newton = call_newton(ws, t, r.entropy, newton);
            ASSERT_EQ(st_newton, VORN_OK) << where << " " << vorn_status_message(st_newton);
            const double T = newton[VORN_FIELD_TEMPERATURE];
            const double scale = std::max(std::fabs(q), r.entropy ? kR : kR * T);
            EXPECT_LE(std::fabs(newton[field] - q), 1e-12 * scale) << where;
            if (st_legacy != VORN_OK) continue;  // no legacy answer to compare with
            ++compared;
            // The legacy search stops on a bracket of 1e-6 T or on a residual
            // of 1e-6: the temperature may differ by the width or by the
            // residual over the slope (at least the smallest phase cp).
            const double T_legacy = legacy[VORN_FIELD_TEMPERATURE];
            double slope = smallest_cp(newton);
            if (r.entropy) slope /= T;
            double allowed = kLegacyTol * T + 2.0 * std::fabs(legacy[field] - q) / slope + 1e-9;
            // One component at its jump: the flash switches phase within a
            // window of a few hundredths of a kelvin around saturation whose
            // switching point depends on what the flash kept from its
            // previous call; the two searches may close on different points of it.
            if (t.jump) allowed = std::max(allowed, kJumpWindow);
            EXPECT_LE(std::fabs(T - T_legacy), allowed) << where << " legacy " << T_legacy;
        }
    EXPECT_GT(compared, 300);
    vorn_workspace_destroy(ws);
}

// The record is the model's state, solved to 1e-12; HTVN's flash at the
// same temperature stops at its own tolerances (K-value sums to 1e-5,
// densities to 1e-5 liquid, 1e-4 vapour), so its record differs from the
// model's by those: the same phases, fractions and compositions within 2e-3,
// the phase values within 2e-3 relative.
TEST(NewtonHs, TheRecordIsHtvnsAtTheTemperatureFoundWithinTheFlashTolerance) {
    const std::vector<Target> table = targets();
    vorn_workspace* ws = vorn_workspace_create();
    const int fields[] = {VORN_FIELD_LIQUID_FRACTION, VORN_FIELD_LIQUID_X_N2,
                          VORN_FIELD_LIQUID_X_AR,     VORN_FIELD_LIQUID_X_O2,
                          VORN_FIELD_VAPOUR_Y_N2,     VORN_FIELD_VAPOUR_Y_AR,
                          VORN_FIELD_VAPOUR_Y_O2};
    const int relative[] = {VORN_FIELD_LIQUID_MOLAR_DENSITY, VORN_FIELD_VAPOUR_MOLAR_DENSITY,
                            VORN_FIELD_LIQUID_CP, VORN_FIELD_VAPOUR_CP,
                            VORN_FIELD_LIQUID_ENTHALPY, VORN_FIELD_VAPOUR_ENTHALPY};
    int compared = 0;
    for (const Routine& r : kRoutines)
        for (const Target& t : table) {
            if (t.jump) continue;  // one component at its jump: the flash's window
            double newton[VORN_RECORD_FIELDS], htvn[VORN_RECORD_FIELDS];
            ASSERT_EQ(call_newton(ws, t, r.entropy, newton), VORN_OK) << t.name;
            const double L = newton[VORN_FIELD_LIQUID_FRACTION];
            if (L > 0.0 && L < 1.0 && std::min(L, 1.0 - L) < 0.01) continue;  // next to a boundary
            vorn_workspace_reset(ws);
            int32_t st = -1;
            vorn_htvn(ws, t.z, &t.P, &newton[VORN_FIELD_TEMPERATURE], htvn, &st);
            ASSERT_EQ(st, VORN_OK);
            const std::string where = std::string(r.name) + " " + t.name;
            EXPECT_EQ(htvn[VORN_FIELD_TEMPERATURE], newton[VORN_FIELD_TEMPERATURE]) << where;
            EXPECT_EQ(htvn[VORN_FIELD_LIQUID_FRACTION] > 0.0, L > 0.0) << where;
            EXPECT_EQ(htvn[VORN_FIELD_LIQUID_FRACTION] < 1.0, L < 1.0) << where;
            for (int f : fields) EXPECT_NEAR(newton[f], htvn[f], 2e-3) << where << " field " << f;
            for (int f : relative)
                EXPECT_NEAR(newton[f], htvn[f], 2e-3 * std::max(std::fabs(htvn[f]), kR * 100.0))
                    << where << " field " << f;
            ++compared;
        }
    EXPECT_GT(compared, 300);
    vorn_workspace_destroy(ws);
}

// Next to the critical region (3.4 to 4.3 MPa) the two-phase system can end
// on the trivial solution or leave the two-phase states, and a saturation
// search may fail: there the routine either meets the target to 1e-12 or
// says why (80, 82, 56/57) and leaves the record untouched; most states are
// found.
TEST(NewtonHs, NextToTheCriticalRegionMeetsTheTargetOrSaysWhy) {
    const Feed feeds[] = {{"air", {0.7812, 0.0093, 0.2095}},
                          {"N2-O2", {0.5, 0, 0.5}},
                          {"N2-Ar", {0.2, 0.8, 0}}};
    vorn_workspace* ws = vorn_workspace_create();
    int found = 0, said_why = 0;
    for (const Feed& f : feeds)
        for (double P : {3.4e6, 3.7e6, 4.0e6, 4.3e6})
            for (double T = 120.0; T <= 160.0; T += 2.5) {
                double rec[VORN_RECORD_FIELDS];
                int32_t st = -1;
                vorn_workspace_reset(ws);
                vorn_htvn(ws, f.z, &P, &T, rec, &st);
                if (st != VORN_OK) continue;
                for (const Routine& r : kRoutines) {
                    const Target t = {f.name, f.z, P, rec[VORN_FIELD_MIXTURE_ENTHALPY],
                                      rec[VORN_FIELD_MIXTURE_ENTROPY]};
                    const std::string where = std::string(r.name) + " " + f.name + " P=" +
                                              std::to_string(P) + " T=" + std::to_string(T);
                    double out[VORN_RECORD_FIELDS];
                    std::fill(out, out + VORN_RECORD_FIELDS, -7.0);
                    const int32_t status = call_newton(ws, t, r.entropy, out);
                    if (status == VORN_OK) {
                        ++found;
                        const double q = r.entropy ? t.s : t.h;
                        const double value = out[r.entropy ? VORN_FIELD_MIXTURE_ENTROPY
                                                           : VORN_FIELD_MIXTURE_ENTHALPY];
                        const double scale = std::max(
                            std::fabs(q), r.entropy ? kR : kR * out[VORN_FIELD_TEMPERATURE]);
                        EXPECT_LE(std::fabs(value - q), 1e-12 * scale) << where;
                        continue;
                    }
                    ++said_why;
                    EXPECT_TRUE(status == VORN_NEWTON_NOT_CONVERGED ||
                                status == VORN_NEWTON_TRIVIAL || status == VORN_NO_LIQUID_ROOT ||
                                status == VORN_NO_VAPOUR_ROOT)
                        << where << " " << status;
                    for (double v : out) ASSERT_EQ(v, -7.0) << where;
                }
            }
    EXPECT_EQ(said_why, 0);
    EXPECT_GT(found, 200);
    vorn_workspace_destroy(ws);
}

// Above the critical pressure of the feed the last resort is the flash's own
// state, which can miss the target by more than the routines' 1e-12 (argon-
// oxygen at 4.95 MPa: 1.8e-7 relative). Such a state is no success: it meets
// the target to 1e-12 or the record is untouched and the status says why.
TEST(NewtonHs, AStateThatMissesTheTargetIsNoSuccess) {
    const double z[3] = {0, 0.67490362653603275, 0.32509637346396719};
    const Target t = {"Ar-O2 67.5/32.5 at 4.95 MPa", z, 4947052.6492296401, 0.0,
                      -33.234149691004802};
    vorn_workspace* ws = vorn_workspace_create();
    double out[VORN_RECORD_FIELDS];
    std::fill(out, out + VORN_RECORD_FIELDS, -7.0);
    const int32_t status = call_newton(ws, t, true, out);
    if (status == VORN_OK) {
        EXPECT_LE(std::fabs(out[VORN_FIELD_MIXTURE_ENTROPY] - t.s), 1e-12 * std::fabs(t.s));
    } else {
        EXPECT_TRUE(status == VORN_TARGET_NOT_MET || status == VORN_NEWTON_NOT_CONVERGED) << status;
        for (double v : out) ASSERT_EQ(v, -7.0);
    }
    vorn_workspace_destroy(ws);
}

// Random states from 3 to 4.5 MPa (mostly air-like feeds, some pure fluids
// and nitrogen-oxygen binaries; targets from vorn_htvn's state at a random
// temperature, half of them between 110 and 145 K where the two-phase and
// critical regions lie): wherever THVN/TSVN find a temperature, vorn_ph and
// vorn_ps find one too and meet the target to 1e-12, on a fresh workspace and
// on one that keeps the previous calls' memory.
TEST(NewtonHs, FindsEveryStateTheLegacySearchesFindNextToTheCriticalRegion) {
    uint64_t seed = 28;
    const auto uniform = [&seed] {
        uint64_t v = (seed += 0x9e3779b97f4a7c15ull);
        v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ull;
        v = (v ^ (v >> 27)) * 0x94d049bb133111ebull;
        return double((v ^ (v >> 31)) >> 11) * 0x1.0p-53;
    };
    vorn_workspace* ws = vorn_workspace_create();
    int compared = 0, missed = 0;
    for (int k = 0; k < 1500; ++k) {
        double z[3];
        const double u = uniform();
        if (u < 0.05) {
            z[0] = u < 0.03 ? 1.0 : 0.0, z[1] = 0.0, z[2] = 1.0 - z[0];
        } else if (u < 0.15) {
            z[0] = 0.05 + 0.94 * uniform(), z[1] = 0.0, z[2] = 1.0 - z[0];
        } else {
            z[0] = 0.5 + 0.45 * uniform(), z[1] = 0.05 * uniform(), z[2] = 1.0 - z[0] - z[1];
        }
        const double P = 3e6 * std::exp(std::log(1.5) * uniform());
        const double T = k % 2 ? 65.0 + 135.0 * uniform() : 110.0 + 35.0 * uniform();
        double state[VORN_RECORD_FIELDS];
        int32_t st = -1;
        vorn_workspace_reset(ws);
        vorn_htvn(ws, z, &P, &T, state, &st);
        if (st != VORN_OK) continue;
        for (const Routine& r : kRoutines) {
            const Target t = {"random", z, P, state[VORN_FIELD_MIXTURE_ENTHALPY],
                              state[VORN_FIELD_MIXTURE_ENTROPY]};
            char where[160];
            std::snprintf(where, sizeof where, "%s z=%.6f,%.6f,%.6f P=%.1f T=%.6f", r.name, z[0],
                          z[1], z[2], P, T);
            double legacy[VORN_RECORD_FIELDS], out[VORN_RECORD_FIELDS];
            if (k % 4 < 2) vorn_workspace_reset(ws);
            if (call_legacy(ws, t, r.entropy, legacy) != VORN_OK) continue;
            if (k % 4 < 2) vorn_workspace_reset(ws);
            const int32_t status = call_newton(ws, t, r.entropy, out);
            ++compared;
            if (status != VORN_OK) {
                ++missed;
                ADD_FAILURE() << where << " status " << status;
                continue;
            }
            const double q = r.entropy ? t.s : t.h;
            const double value =
                out[r.entropy ? VORN_FIELD_MIXTURE_ENTROPY : VORN_FIELD_MIXTURE_ENTHALPY];
            const double scale =
                std::max(std::fabs(q), r.entropy ? kR : kR * out[VORN_FIELD_TEMPERATURE]);
            EXPECT_LE(std::fabs(value - q), 1e-12 * scale) << where;
        }
    }
    EXPECT_EQ(missed, 0);
    EXPECT_GT(compared, 2500);
    vorn_workspace_destroy(ws);
}

// Targets just beyond the upper end of the range (HTVN's state at 373.15 K
// plus 10 J/mol or 0.05 J/(mol K)) are outside it: status 81, the record
// untouched; as far inside they are found, within 1 K of the end. (The lower
// end is left to the far targets below: at 63.15 K the equation of state's
// liquid lies below the freezing line, and for N2-O2 50/50 at 1 atm its
// enthalpy even falls with T there, -785.5 J/mol at 64 K against -776.1 at
// 63.15 K, so a target next to it need not have one state.)
TEST(NewtonHs, JustBeyondTheRangeSaysSo) {
    vorn_workspace* ws = vorn_workspace_create();
    for (const Feed& f : kFeeds)
        for (double P : {101325.0, 2e6})
            for (double T_end : {373.15}) {
                double end[VORN_RECORD_FIELDS];
                int32_t st = -1;
                vorn_workspace_reset(ws);
                vorn_htvn(ws, f.z, &P, &T_end, end, &st);
                ASSERT_EQ(st, VORN_OK);
                const double beyond = 1.0;
                for (const Routine& r : kRoutines) {
                    const int field =
                        r.entropy ? VORN_FIELD_MIXTURE_ENTROPY : VORN_FIELD_MIXTURE_ENTHALPY;
                    const std::string where = std::string(r.name) + " " + f.name + " P=" +
                                              std::to_string(P) + " T=" + std::to_string(T_end);
                    const double step = r.entropy ? 0.05 : 10.0;
                    for (double d : {-beyond * step, beyond * step}) {
                        const double q = end[field] + d;
                        const Target t = {f.name, f.z, P, q, q};
                        double out[VORN_RECORD_FIELDS];
                        std::fill(out, out + VORN_RECORD_FIELDS, -7.0);
                        const int32_t status = call_newton(ws, t, r.entropy, out);
                        if (d * beyond < 0.0) {  // just inside
                            EXPECT_EQ(status, VORN_OK) << where;
                            if (status == VORN_OK) {
                                EXPECT_NEAR(out[VORN_FIELD_TEMPERATURE], T_end, 1.0) << where;
                            }
                            continue;
                        }
                        EXPECT_EQ(status, VORN_NEWTON_OUTSIDE_RANGE) << where;
                        for (double v : out) ASSERT_EQ(v, -7.0) << where;
                    }
                }
            }
    vorn_workspace_destroy(ws);
}

// At low pressures the feed can still be two-phase below 63.15 K, where the
// routines do not search: a target whose state lies there is outside the
// range, whatever state the equations would have below it.
TEST(NewtonHs, NoStateOutsideTheTemperatureRange) {
    const Feed feeds[] = {{"air", {0.7812, 0.0093, 0.2095}},
                          {"N2-Ar-O2 82.57/0.61/16.82", {0.8257, 0.0061, 0.1682}},
                          {"N2-O2", {0.5, 0, 0.5}}};
    vorn_workspace* ws = vorn_workspace_create();
    int outside = 0, found = 0;
    for (const Feed& f : feeds)
        for (double P : {1000.0, 1517.47, 3000.0, 10000.0})
            for (const Routine& r : kRoutines)
                for (int k = 0; k <= 40; ++k) {
                    const double q = r.entropy ? -40.0 + 1.25 * k : -1000.0 + 175.0 * k;
                    double out[VORN_RECORD_FIELDS];
                    std::fill(out, out + VORN_RECORD_FIELDS, -7.0);
                    const Target t = {f.name, f.z, P, q, q};
                    const int32_t status = call_newton(ws, t, r.entropy, out);
                    const std::string where = std::string(r.name) + " " + f.name +
                                              " P=" + std::to_string(P) + " q=" + std::to_string(q);
                    if (status == VORN_OK) {
                        ++found;
                        const double T = out[VORN_FIELD_TEMPERATURE];
                        if (!(T >= 63.15 && T <= 373.15)) ++outside;
                        EXPECT_GE(T, 63.15) << where;
                        EXPECT_LE(T, 373.15) << where;
                    } else {
                        for (double v : out) ASSERT_EQ(v, -7.0) << where;
                    }
                }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(found, 100);
    vorn_workspace_destroy(ws);
}

TEST(NewtonHs, FailuresSayWhyAndLeaveTheRecord) {
    const double air[3] = {0.7812, 0.0093, 0.2095};
    const double P = 101325.0, bad_P = -5.0, nan = std::numeric_limits<double>::quiet_NaN();
    const double hot = 1e6, cold = -1e6, empty[3] = {0, 0, 0};
    struct Case {
        const char* name;
        const double* z;
        const double* P;
        const double* q;
        int32_t expected;
    };
    const Case cases[] = {
        {"target above 373.15 K", air, &P, &hot, VORN_NEWTON_OUTSIDE_RANGE},
        {"target below 63.15 K", air, &P, &cold, VORN_NEWTON_OUTSIDE_RANGE},
        {"NaN target", air, &P, &nan, VORN_INVALID_INPUT},
        {"negative P", air, &bad_P, &hot, VORN_INVALID_INPUT},
        {"empty feed", empty, &P, &hot, VORN_INVALID_INPUT},
        {"NULL feed", nullptr, &P, &hot, VORN_INVALID_INPUT},
        {"NULL target", air, &P, nullptr, VORN_INVALID_INPUT},
    };
    vorn_workspace* ws = vorn_workspace_create();
    for (const Routine& r : kRoutines)
        for (const Case& c : cases) {
            double rec[VORN_RECORD_FIELDS];
            std::fill(rec, rec + VORN_RECORD_FIELDS, -7.0);
            int32_t st = 0;
            if (r.entropy)
                vorn_ps(ws, c.z, c.P, c.q, rec, &st);
            else
                vorn_ph(ws, c.z, c.P, c.q, rec, &st);
            EXPECT_EQ(st, c.expected) << r.name << " " << c.name;
            EXPECT_STRNE(vorn_status_message(st), "unknown status");
            for (double v : rec) ASSERT_EQ(v, -7.0) << r.name << " " << c.name;
        }
    vorn_workspace_destroy(ws);
}

TEST(NewtonHs, BatchGivesTheSingleCalls) {
    const std::vector<Target> table = targets();
    const size_t n = table.size();
    std::vector<double> z, P, h, s;
    for (const Target& t : table) {
        z.insert(z.end(), t.z, t.z + 3);
        P.push_back(t.P);
        h.push_back(t.h);
        s.push_back(t.s);
    }
    // one point out of range: its status alone says so
    h[3] = 1e6;
    s[3] = 1e6;
    for (const Routine& r : kRoutines) {
        std::vector<double> rec(n * VORN_RECORD_FIELDS, -7.0);
        std::vector<int32_t> st(n, -1);
        const int32_t ret = r.entropy
                                ? vorn_ps_batch(n, z.data(), P.data(), s.data(), rec.data(),
                                                st.data(), 3)
                                : vorn_ph_batch(n, z.data(), P.data(), h.data(), rec.data(),
                                                st.data(), 3);
        ASSERT_EQ(ret, 0);
        vorn_workspace* ws = vorn_workspace_create();
        for (size_t i = 0; i < n; ++i) {
            double single[VORN_RECORD_FIELDS];
            std::fill(single, single + VORN_RECORD_FIELDS, -7.0);
            int32_t status = -1;
            vorn_workspace_reset(ws);
            if (r.entropy)
                vorn_ps(ws, &z[3 * i], &P[i], &s[i], single, &status);
            else
                vorn_ph(ws, &z[3 * i], &P[i], &h[i], single, &status);
            EXPECT_EQ(status, st[i]) << r.name << " " << i;
            EXPECT_EQ(std::memcmp(single, &rec[i * VORN_RECORD_FIELDS], sizeof single), 0)
                << r.name << " " << i;
        }
        EXPECT_EQ(st[3], VORN_NEWTON_OUTSIDE_RANGE);
        vorn_workspace_destroy(ws);
    }
    std::vector<int32_t> st(n, -1);
    EXPECT_EQ(vorn_ph_batch(n, z.data(), nullptr, h.data(), nullptr, st.data(), 1),
              VORN_INVALID_INPUT);
}

}  // namespace
