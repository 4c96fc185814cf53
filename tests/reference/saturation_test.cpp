// Saturation on the reference model against the reference values, and the
// equilibrium it stands for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/reference/mixture.h"
#include "models/reference/reference.h"
#include "reference/reference_values.h"

namespace {

using namespace vorn::reference;
using vorn_test::ValueRow;

const std::vector<ValueRow>& rows() {
    static const std::vector<ValueRow> all = vorn_test::reference_values();
    return all;
}

int component_of(const ValueRow& r) {
    for (int i = 0; i < 3; ++i)
        if (r.x[i] == 1) return i;
    return -1;
}

TEST(ReferenceSaturation, PureFluidsAgainstTheReferenceValues) {
    int checked = 0;
    for (const ValueRow& r : rows()) {
        if (r.kind != "c_sat_pure") continue;
        SCOPED_TRACE(r.fluid + " T=" + std::to_string(r.T) + " " + r.quantity);
        const int c = component_of(r);
        ASSERT_GE(c, 0);
        double P = 0, rl = 0, rv = 0;
        ASSERT_EQ(saturation_pure(c, r.T, P, rl, rv), kOk);
        const double got = r.quantity == "p_sat" ? P : r.quantity == "rho_liq" ? rl : rv;
        EXPECT_LT(std::fabs(got / r.value - 1), 1e-11) << got << " vs " << r.value;
        // both phases at P: equal fugacities, and the T, P state is the
        // root of lower Gibbs energy either side of P
        PhaseState L, V;
        ASSERT_EQ(phase_at_density(r.x, r.T, rl, L), kOk);
        ASSERT_EQ(phase_at_density(r.x, r.T, rv, V), kOk);
        EXPECT_LT(std::fabs(L.P / V.P - 1), 1e-12);
        EXPECT_LT(std::fabs(L.ln_phi[c] + std::log(L.P) - V.ln_phi[c] - std::log(V.P)), 1e-12);
        Workset work;
        TpState above, below;
        ASSERT_EQ(tp_state(r.x, r.T, P * 1.001, above, work), kOk);
        ASSERT_EQ(tp_state(r.x, r.T, P * 0.999, below, work), kOk);
        EXPECT_EQ(above.vapour_fraction, 0);
        EXPECT_EQ(below.vapour_fraction, 1);
        ++checked;
    }
    EXPECT_GT(checked, 20) << "tests/data/reference_model_values.csv not read";
}

TEST(ReferenceSaturation, OutsideTheCurve) {
    double P, rl, rv;
    EXPECT_EQ(saturation_pure(0, 130.0, P, rl, rv), kOutsideRange);   // above T_c
    EXPECT_EQ(saturation_pure(1, 80.0, P, rl, rv), kOutsideRange);    // below the triple point
    EXPECT_EQ(saturation_pure(3, 100.0, P, rl, rv), kInvalid);
    EXPECT_EQ(saturation_pure(0, std::nan(""), P, rl, rv), kInvalid);
}

}  // namespace
