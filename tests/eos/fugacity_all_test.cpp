// The residual chemical potentials of all components of a phase at once are
// exactly those of one component at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "models/bender/eos.h"
#include "models/bender/constants.h"

namespace vorn {
namespace {

constexpr double R = kGasConstant;

// Comparing the bytes is stricter than ==: 0.0 and -0.0 count as different, and a NaN matches a
// NaN of the same bit pattern.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(FuglnAll, EveryComponentBitForBitAsFugln) {
    struct Case {
        const char* name;
        int codes[3];
        int n;
        double T, P;  // K, kPa
        double x[3];
    };
    const Case cases[] = {
        {"air liquid and vapour at 1 atm", {3, 5, 6}, 3, 80.0, 101.325, {0.7812, 0.0093, 0.2095}},
        {"oxygen-rich at 20 bar", {3, 5, 6}, 3, 119.0, 2000.0, {0.3, 0.05, 0.65}},
        {"nitrogen-argon, no oxygen", {3, 5, 6}, 3, 95.0, 300.0, {0.6, 0.4, 0.0}},
        {"pure nitrogen in a three-component list", {3, 5, 6}, 3, 77.0, 101.325, {1.0, 0.0, 0.0}},
        {"two-component list", {3, 6, 0}, 2, 100.0, 500.0, {0.5, 0.5, 0.0}},
        {"dense supercritical", {3, 5, 6}, 3, 200.0, 30000.0, {0.8, 0.0, 0.2}},
    };
    // The two-component row has n = 2, so its third code and fraction are only padding. It is also
    // the one case in which the check past n has a slot to look at.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EOSWRK w;
        EOSSET(w, c.codes, c.n, c.T);
        MIXCOF mix[2];
        int status = 0;
        // Each search fills the coefficient set it was given, so mix[0] belongs to rho[0] and
        // mix[1] to rho[1]. Both fugacity routines below must receive the matching pair.
        const double rho[2] = {RHOLIQ(w, R, c.T, c.P, c.x, c.n, mix[0], status),
                               RHOVAP(w, R, c.T, c.P, c.x, c.n, mix[1], status)};
        for (int phase = 0; phase < 2; ++phase) {
            // The -1.0 marks slots that nothing has written. FUGLN_ALL must overwrite the first n
            // entries and leave the rest, which the last loop checks.
            double all[3] = {-1.0, -1.0, -1.0};
            FUGLN_ALL(w, rho[phase], R, c.T, c.x, c.n, mix[phase], all);
            for (int k = 0; k < c.n; ++k) {
                const double one = FUGLN(w, rho[phase], R, c.T, c.x, c.n, mix[phase], k);
                EXPECT_TRUE(same_bits(all[k], one)) << "phase " << phase << " k " << k << ": "
                                                    << all[k] << " vs " << one;
            }
            for (int k = c.n; k < 3; ++k) EXPECT_EQ(all[k], -1.0) << "written past n";
        }
    }
}

}  // namespace
}  // namespace vorn
