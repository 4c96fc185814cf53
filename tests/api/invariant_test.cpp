// The safety invariant on a table of inputs: bad arguments of every kind, the
// states the fuzzer found, and a reproducible sweep over the physical domain.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "invariant.h"

namespace {

using vorn_test::Input;
using vorn_test::Routine;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const Input kBadArguments[] = {
    {Routine::htvn, {0.7812, 0.0093, 0.2095}, kNaN, 80.0},
    {Routine::htvn, {0.7812, 0.0093, 0.2095}, 0.0, 80.0},
    {Routine::htvn, {0.7812, 0.0093, 0.2095}, -5.0, 80.0},
    {Routine::htvn, {0.7812, 0.0093, 0.2095}, 101325.0, kInf},
    {Routine::htvn, {0.7812, 0.0093, 0.2095}, 101325.0, 20.0},
    {Routine::htvn, {0.7812, 0.0093, 0.2095}, 101325.0, 400.0},
    {Routine::htvn, {-0.1, 0.5, 0.6}, 101325.0, 80.0},
    {Routine::htvn, {0.0, 0.0, 0.0}, 101325.0, 80.0},
    {Routine::htvn, {kNaN, 0.0, 1.0}, 101325.0, 80.0},
    {Routine::thvn, {0.7812, 0.0093, 0.2095}, 101325.0, kNaN},
    {Routine::thvn, {0.7812, 0.0093, 0.2095}, -kInf, 3000.0},
    {Routine::tsvn, {0.7812, 0.0093, 0.2095}, 101325.0, kInf},
    {Routine::tlvn, {0.7812, 0.0093, 0.2095}, 101325.0, kNaN},
    {Routine::tlvn, {0.7812, 0.0093, 0.2095}, 0.0, 1.0},
    {Routine::plvn, {0.7812, 0.0093, 0.2095}, kNaN, 1.0},
    {Routine::plvn, {0.7812, 0.0093, 0.2095}, 30.0, 1.0},
    {Routine::plvn, {0.7812, 0.0093, 0.2095}, 100.0, kInf},
    {Routine::bubble, {0.7812, 0.0093, 0.2095}, -1.0, 0.0},
    {Routine::bubble, {0.0, 0.0, 0.0}, 101325.0, 0.0},
    {Routine::dew, {0.7812, kInf, 0.2095}, 101325.0, 0.0},
    {Routine::dew, {0.7812, 0.0093, 0.2095}, kNaN, 0.0},
    {Routine::pq, {0.7812, 0.0093, 0.2095}, 101325.0, -1e-300},
    {Routine::pq, {0.7812, 0.0093, 0.2095}, 101325.0, 1.0000000000000002},
    {Routine::pq, {0.7812, 0.0093, 0.2095}, 0.0, 0.5},
    {Routine::tq, {0.7812, 0.0093, 0.2095}, 80.0, kNaN},
    {Routine::tq, {0.7812, 0.0093, 0.2095}, 20.0, 0.5},
    {Routine::tq, {0.7812, -0.0093, 0.2095}, 80.0, 0.5},
    {Routine::tsat, {0.7812, 0.0093, 0.2095}, 101325.0, 2.0},
    {Routine::tsat, {0.7812, 0.0093, 0.2095}, -kInf, 1.0},
    {Routine::tsat, {0.0, 0.0, 0.0}, 101325.0, 0.0},
    {Routine::psat, {0.7812, 0.0093, 0.2095}, 80.0, -1.0},
    {Routine::psat, {0.7812, 0.0093, 0.2095}, 1000.0, 1.0},
    {Routine::psat, {0.7812, kNaN, 0.2095}, 80.0, 0.0},
    {Routine::ph, {0.7812, 0.0093, 0.2095}, 101325.0, kInf},
    {Routine::ph, {0.7812, 0.0093, 0.2095}, kNaN, 0.0},
    {Routine::ps, {0.7812, 0.0093, 0.2095}, 101325.0, -kNaN},
    {Routine::ps, {0.0, 0.0, -1.0}, 101325.0, -30.0},
};

// Inputs inside the valid domain that once broke the invariant.
const Input kRegressions[] = {
    // vapour cp underflowed to 0/0 at a vanishing density
    {Routine::htvn, {0.7812, 0.0093, 0.2095}, 1.5195677966797481e-236, 80.0},
    // denormal pressure and composition: an infinite molar volume became NaN
    {Routine::dew, {6.9533558078350043e-308, 0.0, 3.8130419765051317e-315}, 1.7244322403430811e-307, 80.0},
    // the dew search diverged above the critical region (status 6, NaN incipient liquid)
    {Routine::dew, {0.083605699166631298, 0.0, 0.91639430083336881}, 31622776.601683792, 0.0},
    // vorn_ph/vorn_ps ended with status 80 and handed back the record all the
    // same (supercritical states, where THVN/TSVN succeed)
    {Routine::ps, {0.44336788682102896, 0.11470855211358019, 0.44192356106539082}, 4294963.5978074344, -17.013809414816521},
    {Routine::ps, {0.0, 0.0038910505836575737, 0.99610894941634243}, 4265188.2190183382, -19.607843137254903},
    {Routine::ph, {0.70374150506584354, 0.0, 0.29625849493415646}, 6387194.4752732106, 4240.4211490043472},
};

TEST(Invariant, BadArgumentsAreRejectedCleanly) {
    vorn_workspace* ws = vorn_workspace_create();
    for (const Input& in : kBadArguments) {
        EXPECT_EQ(vorn_test::check_invariant(ws, in), "");
        // and they are rejected as such
        double rec[VORN_RECORD_FIELDS] = {0};
        int32_t status = 0;
        double L = in.b;
        vorn_test::call_routine(ws, in, rec, L, &status);
        EXPECT_EQ(status, VORN_INVALID_INPUT) << vorn_test::routine_name(in.routine);
    }
    vorn_workspace_destroy(ws);
}

TEST(Invariant, RejectedInputLeavesTheWorkspaceAlone) {
    // a rejected call between two valid ones changes nothing the second one sees
    const double z[3] = {0.7812, 0.0093, 0.2095};
    const double P = 2000000.0, T = 119.0, badP = -1.0;
    double first[VORN_RECORD_FIELDS], second[VORN_RECORD_FIELDS], scratch[VORN_RECORD_FIELDS];
    int32_t status = 0;
    vorn_workspace* a = vorn_workspace_create();
    vorn_workspace* b = vorn_workspace_create();
    vorn_htvn(a, z, &P, &T, first, &status);
    vorn_htvn(b, z, &P, &T, scratch, &status);
    vorn_htvn(b, z, &badP, &T, scratch, &status);
    EXPECT_EQ(status, VORN_INVALID_INPUT);
    vorn_htvn(a, z, &P, &T, first, &status);
    vorn_htvn(b, z, &P, &T, second, &status);
    for (int i = 0; i < VORN_RECORD_FIELDS; ++i) EXPECT_EQ(first[i], second[i]) << i;
    vorn_workspace_destroy(a);
    vorn_workspace_destroy(b);
}

TEST(Invariant, RegressionTable) {
    vorn_workspace* ws = vorn_workspace_create();
    for (const Input& in : kRegressions) {
        vorn_workspace_reset(ws);
        EXPECT_EQ(vorn_test::check_invariant(ws, in), "");
    }
    vorn_workspace_destroy(ws);
}

TEST(Invariant, UnrepresentableResultIsReportedNotReturned) {
    // at 1.5e-236 Pa the vapour density is about 1e-240 mol/dm3 and its cp
    // comes out 0/0: the call fails with VORN_NOT_FINITE and keeps the record
    const double z[3] = {0.7812, 0.0093, 0.2095};
    const double P = 1.5195677966797481e-236, T = 80.0;
    double rec[VORN_RECORD_FIELDS];
    for (double& f : rec) f = 42.0;
    int32_t status = 0;
    HTVN(z, &P, &T, rec, &status);
    EXPECT_EQ(status, VORN_NOT_FINITE);
    for (double f : rec) EXPECT_EQ(f, 42.0);
}

TEST(Invariant, AFailureKeepsItsStatusWhateverTheRecordHeld) {
    // TLVN's dew point here stops on a failed liquid density search (56); a
    // record holding NaN from an earlier call must not change that status
    const double x[3] = {0.0021130479882066362, 0.56560338241497321, 0.43228356959682013};
    const double P = 4836270.4934494654;
    for (double fill : {1.0, std::numeric_limits<double>::quiet_NaN()}) {
        double rec[VORN_RECORD_FIELDS];
        for (double& f : rec) f = fill;
        double L = 0.0;
        int32_t status = 0;
        vorn_workspace* ws = vorn_workspace_create();
        vorn_tlvn(ws, x, &P, &L, rec, &status);
        vorn_workspace_destroy(ws);
        EXPECT_EQ(status, VORN_NO_LIQUID_ROOT) << "record filled with " << fill;
        for (double f : rec) EXPECT_TRUE(f == fill || (std::isnan(f) && std::isnan(fill)));
    }
}

TEST(Invariant, SweepOverThePhysicalDomain) {
    // A reproducible sample of states of every routine across compositions,
    // 1 kPa to 30 MPa, 40 K to 400 K, and the whole range of targets.
    std::mt19937_64 rng(20261222);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    vorn_workspace* ws = vorn_workspace_create();
    for (int n = 0; n < 1400; ++n) {
        Input in{};
        in.routine = static_cast<Routine>(n % vorn_test::kLegacyRoutines);
        double c[3] = {u(rng), u(rng) < 0.5 ? 0.0 : 0.2 * u(rng), u(rng)};
        if (u(rng) < 0.15) c[static_cast<int>(3 * u(rng)) % 3] = 0.0;
        const double sum = c[0] + c[1] + c[2];
        for (int i = 0; i < 3; ++i) in.comp[i] = sum > 0 ? c[i] / sum : 1.0 / 3.0;
        const double P = std::pow(10.0, 3.0 + 4.5 * u(rng));
        in.a = in.routine == Routine::plvn ? 40.0 + 360.0 * u(rng) : P;
        switch (in.routine) {
            case Routine::htvn: in.b = 40.0 + 360.0 * u(rng); break;
            case Routine::thvn: in.b = -8000.0 + 24000.0 * u(rng); break;
            case Routine::tsvn: in.b = -120.0 + 200.0 * u(rng); break;
            case Routine::tlvn:
            case Routine::plvn: in.b = u(rng) < 0.5 ? 0.0 : 1.0; break;
            default: break;
        }
        vorn_workspace_reset(ws);
        const std::string err = vorn_test::check_invariant(ws, in);
        EXPECT_EQ(err, "") << "{Routine::" << vorn_test::routine_name(in.routine) << ", {"
                           << in.comp[0] << ", " << in.comp[1] << ", " << in.comp[2] << "}, "
                           << in.a << ", " << in.b << "}";
    }
    vorn_workspace_destroy(ws);
}

// The same over the routines without a legacy entry, fewer states (each
// call is a search of many flash or Newton steps): every call keeps the
// invariant and the checks of its own, and vorn_pq/vorn_tq hand back HTVN's
// record at the state they found.
TEST(Invariant, SweepOfTheNewerRoutines) {
    std::mt19937_64 rng(20261224);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    vorn_workspace* ws = vorn_workspace_create();
    const int kinds = static_cast<int>(Routine::count) - vorn_test::kLegacyRoutines;
    for (int n = 0; n < 40 * kinds; ++n) {
        Input in{};
        in.routine = static_cast<Routine>(vorn_test::kLegacyRoutines + n % kinds);
        double c[3] = {u(rng), u(rng) < 0.5 ? 0.0 : 0.2 * u(rng), u(rng)};
        if (u(rng) < 0.15) c[static_cast<int>(3 * u(rng)) % 3] = 0.0;
        const double sum = c[0] + c[1] + c[2];
        for (int i = 0; i < 3; ++i) in.comp[i] = sum > 0 ? c[i] / sum : 1.0 / 3.0;
        // mostly below the critical region, where the searches have a state to find
        in.a = vorn_test::temperature_given(in.routine) ? 60.0 + 90.0 * u(rng)
                                                        : std::pow(10.0, 3.0 + 3.7 * u(rng));
        switch (in.routine) {
            case Routine::pq:
            case Routine::tq: in.b = u(rng) < 0.2 ? std::floor(2 * u(rng)) : u(rng); break;
            case Routine::tsat:
            case Routine::psat: in.b = u(rng) < 0.5 ? 0.0 : 1.0; break;
            case Routine::ph: in.b = -8000.0 + 24000.0 * u(rng); break;
            case Routine::ps: in.b = -120.0 + 200.0 * u(rng); break;
            default: break;
        }
        vorn_workspace_reset(ws);
        const vorn_test::Outcome o = vorn_test::call(ws, in, {});
        const std::string err = vorn_test::check_outcome(in, o) + vorn_test::check_found_state(in, o);
        EXPECT_EQ(err, "") << "{Routine::" << vorn_test::routine_name(in.routine) << ", {"
                           << in.comp[0] << ", " << in.comp[1] << ", " << in.comp[2] << "}, "
                           << in.a << ", " << in.b << "} status " << o.status;
    }
    vorn_workspace_destroy(ws);
}

}  // namespace
