// States at a given vapour fraction (vorn_pq, vorn_tq and their batches):
// the state found has the vapour fraction asked for and is HTVN's there bit
// for bit; the endpoints q = 0 and 1 lie next to TLVN's and PLVN's points; a
// single-component feed is split by the lever rule at its saturation
// temperature; a jump of the flash's fraction is reported only where the
// fraction meets q nowhere else in the bracket; bad input, a missing bracket
// and a vapour fraction the flash jumps over leave the record untouched;
// batches give the single calls' results in any order and on any number of
// threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "vorn32.h"

namespace {

struct Feed {
    const char* name;
    double z[3];
    bool pure;
};

const Feed kFeeds[] = {
    {"air", {0.7812, 0.0093, 0.2095}, false},
    {"N2-O2 50/50", {0.5, 0.0, 0.5}, false},
    {"N2-O2 20/80", {0.2, 0.0, 0.8}, false},
    {"N2-Ar 90/10", {0.9, 0.1, 0.0}, false},
    {"Ar-O2 30/70", {0.0, 0.3, 0.7}, false},
    {"N2", {1.0, 0.0, 0.0}, true},
    {"Ar", {0.0, 1.0, 0.0}, true},
    {"O2", {0.0, 0.0, 1.0}, true},
};
const double kPressures[] = {101325.0, 500000.0, 1.0e6, 2.0e6, 3.0e6};  // Pa
// Every feed and pressure reaches these; 0.001, 0.9 and 0.999 some of them
// do not reach, the flash's vapour fraction jumping across them.
const double kFractions[] = {0.0, 0.1, 0.25, 0.5, 0.75, 1.0};
const double kNearTheEnds[] = {0.001, 0.9, 0.999};

constexpr double kFractionTol = 1e-10;

using Record = std::vector<double>;

struct Result {
    int32_t status = -1;
    Record rec = Record(VORN_RECORD_FIELDS, -777.0);
};

struct Workspace {
    vorn_workspace* ws = vorn_workspace_create();
    ~Workspace() { vorn_workspace_destroy(ws); }
};

// A routine of the workspace API with arguments (z, a, b) on a fresh workspace.
using Routine = int32_t (*)(vorn_workspace*, const double*, const double*, const double*, double*,
                            int32_t*);
Result call(Routine fn, const double* z, double a, double b) {
    Workspace w;
    Result r;
    r.status = 0;
    fn(w.ws, z, &a, &b, r.rec.data(), &r.status);
    return r;
}

Result pq(const double* z, double P, double q) { return call(vorn_pq, z, P, q); }
Result tq(const double* z, double T, double q) { return call(vorn_tq, z, T, q); }
// HTVN at (P, T) on a fresh workspace.
Result htvn(const double* z, double P, double T) { return call(vorn_htvn, z, P, T); }

// TLVN (PLVN) bubble (L = 1) or dew point (L = 0) on a fresh workspace.
Result saturation(const double* z, double fixed, double L, bool temperature) {
    Workspace w;
    Result r;
    r.status = 0;
    if (temperature)
        vorn_tlvn(w.ws, z, &fixed, &L, r.rec.data(), &r.status);
    else
        vorn_plvn(w.ws, z, &fixed, &L, r.rec.data(), &r.status);
    return r;
}

bool same_bits(const Record& a, const Record& b) {
    return std::memcmp(a.data(), b.data(), sizeof(double) * VORN_RECORD_FIELDS) == 0;
}

std::string label(const Feed& f, double P, double q) {
    return std::string(f.name) + " at " + std::to_string(P) + " Pa, q = " + std::to_string(q);
}

// The state found: vapour fraction q, and HTVN at its temperature and
// pressure gives the same record bit for bit (for a pure feed inside the
// jump: the liquid block of HTVN there and HTVN's all-vapour state just
// above, split by the lever rule).
void check_state(const Feed& f, double q, const Result& r, bool temperature_searched) {
    ASSERT_EQ(r.status, VORN_OK) << vorn_status_message(r.status);
    const double P = r.rec[VORN_FIELD_PRESSURE], T = r.rec[VORN_FIELD_TEMPERATURE];
    EXPECT_NEAR(r.rec[VORN_FIELD_VAPOUR_FRACTION], q, kFractionTol);
    EXPECT_EQ(r.rec[VORN_FIELD_LIQUID_FRACTION] + r.rec[VORN_FIELD_VAPOUR_FRACTION], 1.0);
    const Result again = htvn(f.z, P, T);
    ASSERT_EQ(again.status, VORN_OK);
    if (!f.pure || q == 0.0 || q == 1.0) {
        EXPECT_TRUE(same_bits(r.rec, again.rec)) << "HTVN at T = " << T << " K, P = " << P;
        return;
    }
    // a pure fluid: the lever split q at its saturation temperature
    EXPECT_EQ(r.rec[VORN_FIELD_VAPOUR_FRACTION], q);
    EXPECT_EQ(again.rec[VORN_FIELD_VAPOUR_FRACTION], 0.0) << "the cold end is all liquid";
    for (int i : {VORN_FIELD_LIQUID_ENTHALPY, VORN_FIELD_LIQUID_ENTROPY,
                  VORN_FIELD_LIQUID_MOLAR_DENSITY, VORN_FIELD_LIQUID_CP, VORN_FIELD_LIQUID_Z})
        EXPECT_EQ(r.rec[i], again.rec[i]) << "field " << i + 1;
    // beyond the closed bracket: warmer, or at a lower pressure
    const Result hot = temperature_searched ? htvn(f.z, P, T + 3e-9) : htvn(f.z, P / (1.0 + 3e-9), T);
    ASSERT_EQ(hot.status, VORN_OK);
    EXPECT_EQ(hot.rec[VORN_FIELD_VAPOUR_FRACTION], 1.0) << "the hot end is all vapour";
    EXPECT_NEAR(r.rec[VORN_FIELD_VAPOUR_ENTHALPY], hot.rec[VORN_FIELD_VAPOUR_ENTHALPY], 1e-4);
    EXPECT_NEAR(r.rec[VORN_FIELD_MIXTURE_ENTHALPY],
                (1.0 - q) * r.rec[VORN_FIELD_LIQUID_ENTHALPY] + q * r.rec[VORN_FIELD_VAPOUR_ENTHALPY],
                1e-9 * std::fabs(r.rec[VORN_FIELD_VAPOUR_ENTHALPY]));
}

TEST(VapourFraction, TemperatureAtPressureForEveryFeedPressureAndFraction) {
    for (const Feed& f : kFeeds)
        for (double P : kPressures)
            for (double q : kFractions) {
                SCOPED_TRACE(label(f, P, q));
                const Result r = pq(f.z, P, q);
                check_state(f, q, r, true);
                EXPECT_EQ(r.rec[VORN_FIELD_PRESSURE], P);
            }
}

// HTVN's vapour fraction on a fresh workspace.
double flash_fraction(const double* z, double P, double T) {
    const Result r = htvn(z, P, T);
    return r.status == VORN_OK ? r.rec[VORN_FIELD_VAPOUR_FRACTION] : -1.0;
}

// A jump reported: the test's own bisection between the flash's boundaries
// closes on two temperatures less than 1e-9 K apart whose fractions lie on
// both sides of q and more than 1e-7 apart.
void expect_jump_across(const double* z, double P, double q) {
    double a = pq(z, P, 0.0).rec[VORN_FIELD_TEMPERATURE];
    double b = pq(z, P, 1.0).rec[VORN_FIELD_TEMPERATURE];
    double Va = flash_fraction(z, P, a), Vb = flash_fraction(z, P, b);
    ASSERT_LT(Va, q);
    ASSERT_GT(Vb, q);
    for (int i = 0; i < 200 && b - a > 1e-9; ++i) {
        const double m = 0.5 * (a + b);
        const double Vm = flash_fraction(z, P, m);
        ASSERT_GE(Vm, 0.0);
        ASSERT_GT(std::fabs(Vm - q), kFractionTol) << "the flash has q at " << m << " K";
        if (Vm < q) {
            a = m;
            Va = Vm;
        } else {
            b = m;
            Vb = Vm;
        }
    }
    EXPECT_LE(b - a, 1e-9);
    EXPECT_GT(Vb - Va, 1e-7) << "between " << a << " and " << b << " K";
}

TEST(VapourFraction, NearTheEndsAStateOrAJumpOfTheFlash) {
    int reached = 0, jumps = 0;
    for (const Feed& f : kFeeds)
        for (double P : kPressures)
            for (double q : kNearTheEnds) {
                SCOPED_TRACE(label(f, P, q));
                const Result r = pq(f.z, P, q);
                if (r.status == VORN_FRACTION_JUMP) {
                    EXPECT_FALSE(f.pure);
                    EXPECT_EQ(r.rec[0], -777.0) << "record untouched";
                    expect_jump_across(f.z, P, q);
                    ++jumps;
                    continue;
                }
                check_state(f, q, r, true);
                ++reached;
            }
    // most of them are reached
    EXPECT_GT(reached, 4 * jumps);
}

// vorn_tq at the temperature vorn_pq found gives the pressure back, and its
// state passes the same checks.
TEST(VapourFraction, PressureAtTemperatureRoundTrip) {
    for (const Feed& f : kFeeds)
        for (double P : kPressures)
            for (double q : kFractions) {
                SCOPED_TRACE(label(f, P, q));
                const Result a = pq(f.z, P, q);
                ASSERT_EQ(a.status, VORN_OK);
                const double T = a.rec[VORN_FIELD_TEMPERATURE];
                const Result b = tq(f.z, T, q);
                check_state(f, q, b, false);
                EXPECT_EQ(b.rec[VORN_FIELD_TEMPERATURE], T);
                // the pure fluid's step and the boundaries in pressure: 1e-9 relative,
                // a mixture's continuous fraction the slope's worth of 1e-10
                EXPECT_NEAR(b.rec[VORN_FIELD_PRESSURE] / P, 1.0, f.pure ? 1e-8 : 1e-5);
            }
}

// The boundaries q = 0 and 1 are the flash's own bubble and dew points,
// next to TLVN's (PLVN's) but not on them. The bounds are the differences
// measured over this table (docs/routines.md: States at a given vapour fraction), with
// argon's dew point apart: TLVN and PLVN stop there on a residual (the
// incipient liquid sums to 1.003 at 1 atm).
TEST(VapourFraction, EndpointsNextToTheSaturationRoutines) {
    for (const Feed& f : kFeeds)
        for (double P : kPressures) {
            SCOPED_TRACE(label(f, P, 0.0));
            const bool argon = std::string(f.name) == "Ar";
            for (double q : {0.0, 1.0}) {
                const Result r = pq(f.z, P, q);
                ASSERT_EQ(r.status, VORN_OK);
                const Result sat = saturation(f.z, P, q == 0.0 ? 1.0 : 0.0, true);
                ASSERT_EQ(sat.status, VORN_OK);
                const double dT = r.rec[VORN_FIELD_TEMPERATURE] - sat.rec[VORN_FIELD_TEMPERATURE];
                const double bound = q == 0.0 ? 2e-4 : (argon ? 0.03 : 1e-3);
                EXPECT_LE(std::fabs(dT), bound) << (q == 0.0 ? "bubble" : "dew");

                const double T = r.rec[VORN_FIELD_TEMPERATURE];
                const Result rp = tq(f.z, T, q);
                ASSERT_EQ(rp.status, VORN_OK);
                const Result satp = saturation(f.z, T, q == 0.0 ? 1.0 : 0.0, false);
                ASSERT_EQ(satp.status, VORN_OK);
                const double dP =
                    rp.rec[VORN_FIELD_PRESSURE] / satp.rec[VORN_FIELD_PRESSURE] - 1.0;
                const double pbound = q == 0.0 ? 1e-5 : (argon ? 5e-3 : 2e-3);
                EXPECT_LE(std::fabs(dP), pbound) << (q == 0.0 ? "bubble" : "dew");
            }
        }
}

// The flash's boundary states: all liquid at q = 0 with vapour just above,
// all vapour at q = 1 with liquid just below.
TEST(VapourFraction, EndpointsAreTheFlashBoundary) {
    for (const Feed& f : kFeeds)
        for (double P : {101325.0, 3.0e6}) {
            SCOPED_TRACE(label(f, P, 0.0));
            const Result bubble = pq(f.z, P, 0.0);
            ASSERT_EQ(bubble.status, VORN_OK);
            const double Tb = bubble.rec[VORN_FIELD_TEMPERATURE];
            EXPECT_GT(htvn(f.z, P, Tb + 2e-9).rec[VORN_FIELD_VAPOUR_FRACTION], 0.0);
            const Result dew = pq(f.z, P, 1.0);
            ASSERT_EQ(dew.status, VORN_OK);
            const double Td = dew.rec[VORN_FIELD_TEMPERATURE];
            EXPECT_LT(htvn(f.z, P, Td - 2e-9).rec[VORN_FIELD_VAPOUR_FRACTION], 1.0);
            EXPECT_EQ(Tb == Td, false);
        }
}

// The result does not depend on what the workspace held before.
TEST(VapourFraction, IndependentOfTheWorkspaceHistory) {
    const double* z = kFeeds[0].z;
    const Result fresh = pq(z, 2.0e6, 0.3);
    ASSERT_EQ(fresh.status, VORN_OK);
    Workspace w;
    double P = 2.0e6, h = 3000.0, T = 119.0, q = 0.3, L = 0.0, rec[VORN_RECORD_FIELDS];
    int32_t st = 0;
    vorn_thvn(w.ws, z, &P, &h, rec, &st);
    vorn_tlvn(w.ws, z, &P, &L, rec, &st);
    vorn_htvn(w.ws, z, &P, &T, rec, &st);
    Result used;
    used.status = 0;
    vorn_pq(w.ws, z, &P, &q, used.rec.data(), &used.status);
    EXPECT_EQ(used.status, VORN_OK);
    EXPECT_TRUE(same_bits(used.rec, fresh.rec));
}

// States the search once missed: a bracket closed on a jump of the flash's
// fraction across q while the fraction meets q elsewhere in the bracket (a
// sawtooth of the flash's pass count), a feed whose legacy saturation
// points fail (TLVN status 65) where the Newton points exist, and one whose
// Newton bracket holds a failing flash where the legacy bracket does not. Each is found,
// HTVN there gives the record bit for bit, and the state lies next to where
// HTVN was seen to meet q.
TEST(VapourFraction, StatesPastJumpsAndFailedLegacyBrackets) {
    struct Case {
        const char* what;
        bool temperature_searched;
        double z[3];
        double fixed;  // P (Pa) or T (K)
        double q;
        double near;   // T (K) or P (Pa) where HTVN meets q
        double within; // K, or relative
    } cases[] = {
        {"q inside a small jump, crossed again 7 mK above", true,
         {0.05534799211039475, 0.38257898881118163, 0.5620730190784237}, 718288.4556497034,
         0.6129683057247697, 111.89133620169012, 1e-6},
        {"argon-oxygen near its triple point (T given)", false,
         {0.0, 0.9828294653887377, 0.017170534611262278}, 67.91708312815881, 0.6798170276290821,
         6821.608412134268, 1e-8},
        {"TLVN fails at 3.59 MPa", true, {0.7058068122049627, 0.0, 0.29419318779503734},
         3591961.647722162, 0.4497158577420707, 132.85499243494493, 1e-6},
        // next to the critical point: the flash fails inside the bracket from
        // the Newton points, the legacy dew point's bracket holds the state
        {"the Newton bracket fails, PLVN's holds the state", false,
         {0.7347896236947915, 6.3831939818381761e-05, 0.26514654436539009}, 133.59145627282425,
         0.71010691321488073, 3780959.7614313327, 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = c.temperature_searched ? pq(c.z, c.fixed, c.q) : tq(c.z, c.fixed, c.q);
        ASSERT_EQ(r.status, VORN_OK) << vorn_status_message(r.status);
        const double P = r.rec[VORN_FIELD_PRESSURE], T = r.rec[VORN_FIELD_TEMPERATURE];
        EXPECT_EQ(c.temperature_searched ? P : T, c.fixed);
        EXPECT_NEAR(r.rec[VORN_FIELD_VAPOUR_FRACTION], c.q, kFractionTol);
        const Result again = htvn(c.z, P, T);
        ASSERT_EQ(again.status, VORN_OK);
        EXPECT_TRUE(same_bits(r.rec, again.rec)) << "HTVN at T = " << T << " K, P = " << P;
        if (c.temperature_searched)
            EXPECT_NEAR(T, c.near, c.within);
        else
            EXPECT_NEAR(P / c.near, 1.0, c.within);
    }
    // the legacy bracket of the last case does fail
    const Case& last = cases[2];
    EXPECT_NE(saturation(last.z, last.fixed, 1.0, true).status, VORN_OK);
    EXPECT_NE(saturation(last.z, last.fixed, 0.0, true).status, VORN_OK);
}

// Failures: the status says why, the record is as the caller left it.
TEST(VapourFraction, FailuresLeaveTheRecordUntouched) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double* air = kFeeds[0].z;
    const double bad_z[3] = {0.7, -0.1, 0.4};
    struct Case {
        const char* what;
        bool temperature_searched;
        const double* z;
        double fixed;
        double q;
        int32_t status;
    } cases[] = {
        {"q below 0", true, air, 101325.0, -1e-12, VORN_INVALID_INPUT},
        {"q above 1", true, air, 101325.0, 1.0 + 1e-12, VORN_INVALID_INPUT},
        {"q NaN", true, air, 101325.0, nan, VORN_INVALID_INPUT},
        {"q infinite", false, air, 80.0, inf, VORN_INVALID_INPUT},
        {"q below 0 (T given)", false, air, 80.0, -0.5, VORN_INVALID_INPUT},
        {"pressure 0", true, air, 0.0, 0.5, VORN_INVALID_INPUT},
        {"pressure NaN", true, air, nan, 0.5, VORN_INVALID_INPUT},
        {"temperature outside the window", false, air, 20.0, 0.5, VORN_INVALID_INPUT},
        {"negative mole fraction", true, bad_z, 101325.0, 0.5, VORN_INVALID_INPUT},
        // no saturation point of the model: nitrogen far above its critical point
        {"supercritical nitrogen (P)", true, kFeeds[5].z, 2.0e7, 0.5, VORN_FRACTION_NOT_BRACKETED},
        {"supercritical nitrogen (T)", false, kFeeds[5].z, 300.0, 0.5, VORN_FRACTION_NOT_BRACKETED},
        // inside the flash's jumps at its boundaries (1 atm: 0 to 5.1e-6, 0.999896 to 1)
        {"inside the bubble-side jump", true, air, 101325.0, 1e-6, VORN_FRACTION_JUMP},
        {"inside the dew-side jump", true, air, 101325.0, 1.0 - 1e-6, VORN_FRACTION_JUMP},
        {"inside the dew-side jump (T given)", false, air, 80.0, 1.0 - 1e-7, VORN_FRACTION_JUMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace w;
        Record rec(VORN_RECORD_FIELDS);
        for (int i = 0; i < VORN_RECORD_FIELDS; ++i) rec[i] = -1000.0 - i;
        const Record before = rec;
        int32_t st = 0;
        const int32_t ret = c.temperature_searched
                                ? vorn_pq(w.ws, c.z, &c.fixed, &c.q, rec.data(), &st)
                                : vorn_tq(w.ws, c.z, &c.fixed, &c.q, rec.data(), &st);
        EXPECT_EQ(ret, 0);
        EXPECT_EQ(st, c.status) << vorn_status_message(st);
        EXPECT_TRUE(same_bits(rec, before));
    }
}

TEST(VapourFraction, NullArguments) {
    Workspace w;
    double z[3] = {0.7812, 0.0093, 0.2095}, P = 101325.0, T = 80.0, q = 0.5;
    Record rec(VORN_RECORD_FIELDS, -5.0);
    const Record before = rec;
    using Fn = int32_t (*)(vorn_workspace*, const double*, const double*, const double*, double*,
                           int32_t*);
    for (Fn fn : {Fn(vorn_pq), Fn(vorn_tq)}) {
        const double* fixed = fn == Fn(vorn_pq) ? &P : &T;
        int32_t st = 0;
        fn(nullptr, z, fixed, &q, rec.data(), &st);
        EXPECT_EQ(st, VORN_INVALID_INPUT);
        st = 0;
        fn(w.ws, nullptr, fixed, &q, rec.data(), &st);
        EXPECT_EQ(st, VORN_INVALID_INPUT);
        st = 0;
        fn(w.ws, z, nullptr, &q, rec.data(), &st);
        EXPECT_EQ(st, VORN_INVALID_INPUT);
        st = 0;
        fn(w.ws, z, fixed, nullptr, rec.data(), &st);
        EXPECT_EQ(st, VORN_INVALID_INPUT);
        st = 0;
        fn(w.ws, z, fixed, &q, nullptr, &st);
        EXPECT_EQ(st, VORN_INVALID_INPUT);
        EXPECT_EQ(fn(w.ws, z, fixed, &q, rec.data(), nullptr), VORN_INVALID_INPUT);
        EXPECT_TRUE(same_bits(rec, before));
    }
}

TEST(VapourFraction, StatusMessagesOfTheirOwn) {
    for (int32_t code : {VORN_FRACTION_NOT_BRACKETED, VORN_FRACTION_NOT_CONVERGED, VORN_FRACTION_JUMP}) {
        EXPECT_STRNE(vorn_status_message(code), "unknown status") << code;
        EXPECT_NE(std::string(vorn_status_message(code)).find("vapour fraction"), std::string::npos);
    }
    EXPECT_STRNE(vorn_status_message(VORN_FRACTION_NOT_CONVERGED),
                 vorn_status_message(VORN_FRACTION_JUMP));
}

// Batches: every point as a single call on a fresh workspace, in any order
// and on any number of threads; failed points keep their records.
TEST(VapourFraction, BatchesEqualSingleCalls) {
    std::vector<double> z, X, q;
    std::vector<bool> temperature_searched;
    for (const Feed& f : kFeeds)
        for (double P : {101325.0, 2.0e6})
            for (double v : {0.0, 0.3, 0.97, 1.0, 1e-6}) {
                z.insert(z.end(), f.z, f.z + 3);
                X.push_back(P);
                q.push_back(v);
            }
    q.push_back(2.0);  // one bad point
    z.insert(z.end(), kFeeds[0].z, kFeeds[0].z + 3);
    X.push_back(101325.0);
    const size_t n = q.size();

    for (bool by_pressure : {true, false}) {
        std::vector<double> fixed = X;
        if (!by_pressure)  // vorn_tq at the temperatures 75 ... 130 K
            for (size_t i = 0; i < n; ++i) fixed[i] = 75.0 + static_cast<double>(i % 12) * 5.0;
        std::vector<Result> single(n);
        for (size_t i = 0; i < n; ++i)
            single[i] = by_pressure ? pq(&z[3 * i], fixed[i], q[i]) : tq(&z[3 * i], fixed[i], q[i]);
        for (int32_t threads : {1, 3, 0}) {
            for (bool reversed : {false, true}) {
                SCOPED_TRACE(std::string(by_pressure ? "vorn_pq_batch" : "vorn_tq_batch") +
                             " threads " + std::to_string(threads) + (reversed ? " reversed" : ""));
                std::vector<double> zz(3 * n), ff(n), qq(n), rec(VORN_RECORD_FIELDS * n, -777.0);
                std::vector<int32_t> st(n, 55);
                for (size_t i = 0; i < n; ++i) {
                    const size_t j = reversed ? n - 1 - i : i;
                    std::memcpy(&zz[3 * i], &z[3 * j], 3 * sizeof(double));
                    ff[i] = fixed[j];
                    qq[i] = q[j];
                }
                const int32_t ret =
                    by_pressure
                        ? vorn_pq_batch(n, zz.data(), ff.data(), qq.data(), rec.data(), st.data(), threads)
                        : vorn_tq_batch(n, zz.data(), ff.data(), qq.data(), rec.data(), st.data(), threads);
                EXPECT_EQ(ret, 0);
                for (size_t i = 0; i < n; ++i) {
                    const size_t j = reversed ? n - 1 - i : i;
                    EXPECT_EQ(st[i], single[j].status) << "point " << j;
                    EXPECT_EQ(std::memcmp(&rec[VORN_RECORD_FIELDS * i], single[j].rec.data(),
                                          sizeof(double) * VORN_RECORD_FIELDS),
                              0)
                        << "point " << j;
                }
            }
        }
    }
}

TEST(VapourFraction, BatchArgumentChecks) {
    double z[6] = {0.7812, 0.0093, 0.2095, 0.7812, 0.0093, 0.2095}, P[2] = {101325.0, 101325.0},
           q[2] = {0.5, 0.5}, rec[2 * VORN_RECORD_FIELDS];
    int32_t st[2] = {7, 7};
    EXPECT_EQ(vorn_pq_batch(2, z, P, nullptr, rec, st, 1), VORN_INVALID_INPUT);
    EXPECT_EQ(st[0], VORN_INVALID_INPUT);
    EXPECT_EQ(st[1], VORN_INVALID_INPUT);
    // the records overlapping the vapour fractions
    st[0] = st[1] = 7;
    EXPECT_EQ(vorn_tq_batch(2, z, P, rec, rec, st, 1), VORN_INVALID_INPUT);
    EXPECT_EQ(st[0], VORN_INVALID_INPUT);
    EXPECT_EQ(vorn_pq_batch(2, z, P, q, rec, nullptr, 1), VORN_INVALID_INPUT);
    EXPECT_EQ(vorn_pq_batch(0, nullptr, nullptr, nullptr, nullptr, nullptr, 1), 0);
}

}  // namespace

namespace {

// Odd inputs: the call returns, and either the status is non-zero with the
// record byte for byte as it was, or every field is finite, the vapour
// fraction within 1e-10 of q and the phase fractions in [0, 1] (statuses 56
// and 57: either a trial's failed density search that stopped the search,
// record unchanged, or a complete record left with a density warning).
TEST(VapourFraction, OddInputsKeepTheInvariant) {
    const double tiny = 1e-200, huge = 1e300;
    const double comps[][3] = {{0.7812, 0.0093, 0.2095}, {0.5, 0.0, 0.0}, {1e-300, 0.0, 1.0},
                               {0.3, 0.3, 0.3}, {0.0, 1.0, 0.0}, {2.0, 0.0, 1.0}};
    const double pressures[] = {tiny, 1.0, 1.0e3, 101325.0, 3.0e6, 2.0e7, huge};
    const double temperatures[] = {42.3, 60.0, 80.0, 120.0, 160.0, 382.3};
    const double fractions[] = {0.0, 1e-300, 0.3, 1.0 - 1e-16, 1.0};
    int successes = 0;
    for (const auto& z : comps)
        for (bool by_pressure : {true, false})
            for (double fixed : by_pressure ? std::vector<double>(std::begin(pressures), std::end(pressures))
                                            : std::vector<double>(std::begin(temperatures), std::end(temperatures)))
                for (double q : fractions) {
                    SCOPED_TRACE(std::string(by_pressure ? "P = " : "T = ") + std::to_string(fixed) +
                                 ", q = " + std::to_string(q) + ", z = " + std::to_string(z[0]) + "," +
                                 std::to_string(z[1]) + "," + std::to_string(z[2]));
                    Record rec(VORN_RECORD_FIELDS);
                    for (int i = 0; i < VORN_RECORD_FIELDS; ++i) rec[i] = -1234.5 - i;
                    const Record before = rec;
                    Workspace w;
                    int32_t st = 77;  // the status word passed in is not read
                    if (by_pressure)
                        vorn_pq(w.ws, z, &fixed, &q, rec.data(), &st);
                    else
                        vorn_tq(w.ws, z, &fixed, &q, rec.data(), &st);
                    const bool written = !same_bits(rec, before);
                    if (st != VORN_OK && st != VORN_NO_LIQUID_ROOT && st != VORN_NO_VAPOUR_ROOT) {
                        EXPECT_FALSE(written) << "status " << st;
                        continue;
                    }
                    if (st != VORN_OK && !written) continue;  // a trial's density search stopped it
                    ASSERT_TRUE(written) << "status " << st;
                    for (int i = 0; i < VORN_RECORD_FIELDS; ++i) EXPECT_TRUE(std::isfinite(rec[i])) << i + 1;
                    EXPECT_NEAR(rec[VORN_FIELD_VAPOUR_FRACTION], q, kFractionTol);
                    EXPECT_GE(rec[VORN_FIELD_LIQUID_FRACTION], 0.0);
                    EXPECT_LE(rec[VORN_FIELD_LIQUID_FRACTION], 1.0);
                    ++successes;
                }
    EXPECT_GT(successes, 20);
}

}  // namespace
