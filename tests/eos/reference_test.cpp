// Phase blocks of the sample records, recomputed from their temperature,
// pressure, composition and density with this library's equation of state:
// the density is the root one of the two searches returns, and enthalpy,
// entropy, cp, the vapour cv and Z agree with the independent implementation
// to rounding. A flash that ends two-phase reports the densities of the
// previous pass's compositions (and K x compositions that need not sum to 1);
// such blocks, whose density neither search reproduces at the recorded
// composition, are skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "models/bender/eos.h"
#include "models/bender/constants.h"
#include "sample_records.h"

namespace vorn {
namespace {

using json = nlohmann::json;

TEST(EosReference, PhaseBlocksOfTheSampleRecords) {
    const std::vector<vorn_test::SampleRecord> cases = vorn_test::sample_records();
    ASSERT_FALSE(cases.empty());
    int checked = 0, skipped = 0;
    for (const vorn_test::SampleRecord& sample : cases) {
        const json& c = sample.data;
        if (!c["status"].is_null() && c["status"].get<int>() != 0) continue;
        const std::vector<double> r = vorn_test::as_numbers(c["record"]);
        const double P = r[0] / 1000.0, T = r[1];
        EOSWRK w;
        EOSSET(w, kCodes, 3, T);
        AUXWRK aux;
        AUXSET(aux, kCodes, 3);
        IDGAS(aux, 3, T);
        for (int phase = 0; phase < 2; ++phase) {  // 0 liquid block, 1 vapour block
            // A phase is present when its density is a positive finite number.
            const double rho = r[12 + phase];
            if (!(std::isfinite(rho) && rho > 0.0)) continue;
            SCOPED_TRACE("line " + std::to_string(sample.line_no) +
                         (phase ? " vapour" : " liquid"));
            const int xf = phase ? 59 : 39;
            const double x[3] = {r[xf], r[xf + 1], r[xf + 2]};
            MIXCOF ml, mv, m;
            int sl, sv;
            const double rl = RHOLIQ(w, kGasConstant, T, P, x, 3, ml, sl);
            const double rv = RHOVAP(w, kGasConstant, T, P, x, 3, mv, sv);
            const double best = std::fabs(rl / rho - 1) < std::fabs(rv / rho - 1) ? rl : rv;
            if (std::fabs(best / rho - 1) > 1e-10) {  // density of another composition
                ++skipped;
                continue;
            }
            EOSMIX(w, x, 3, m);
            MIXDER d;
            EOSDER(w, T, rho, x, 3, m, d, 1);
            const double h = ENTHAL(P, rho, kGasConstant, T, x, aux.HIG, 3, m, d);
            const double s = ENTROP(rho, kGasConstant, T, x, aux.SIG, 3, m, d);
            const double cv = CVMIX(rho, kGasConstant, T, x, aux.CPIG, 3, d);
            const double cp = CPMIX(rho, kGasConstant, T, cv, m, d);
            const double Z = P / (rho * kGasConstant * T);
            EXPECT_NEAR(h, r[4 + phase], 1e-9 * (std::fabs(h) + 1000.0));
            EXPECT_NEAR(s, r[6 + phase], 1e-9 * (std::fabs(s) + 10.0));
            EXPECT_NEAR(cp, r[16 + phase], 1e-9 * cp);
            if (phase == 1) { EXPECT_NEAR(cv, r[15], 1e-9 * cv); }
            EXPECT_NEAR(Z, r[18 + phase], 1e-9 * Z);
            ++checked;
        }
    }
    // 18 blocks come from two-phase exits of the flash and the saturation
    // solvers; the others (single-phase states, bubble and dew points,
    // saturation pressures) are all checked.
    EXPECT_EQ(checked + skipped, 41) << checked;
    EXPECT_LE(skipped, 18);
}

}  // namespace
}  // namespace vorn
