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
using vorn_test::rows;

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
        // (a cold liquid's pressure is a difference of terms some thousand
        // times larger: its rounding alone is about 1e-12 of P)
        EXPECT_LT(std::fabs(L.P / V.P - 1), 3e-12);
        EXPECT_LT(std::fabs(L.ln_phi[c] + std::log(L.P) - V.ln_phi[c] - std::log(V.P)), 1e-12);
        Workset work;
        TpState above, below;
        ASSERT_EQ(tp_state(r.x, r.T, P * 1.001, above, work), kOk);
        ASSERT_EQ(tp_state(r.x, r.T, P * 0.999, below, work), kOk);
        EXPECT_EQ(above.vapour_fraction, 0);
        EXPECT_EQ(below.vapour_fraction, 1);
        // at the vapour pressure itself, the saturated vapour; just above, the liquid
        TpState at, over;
        ASSERT_EQ(tp_state(r.x, r.T, P, at, work), kOk);
        ASSERT_EQ(tp_state(r.x, r.T, P * (1 + 1e-11), over, work), kOk);
        EXPECT_EQ(at.vapour_fraction, 1);
        EXPECT_EQ(over.vapour_fraction, 0);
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

namespace {

// Bubble and dew points of mixtures at given T and at given P against the
// reference values (converged there to equal fugacities within ~4e-10), and
// the equilibrium of each point found.
TEST(ReferenceSaturation, MixtureBubbleAndDewPoints) {
    int checked = 0;
    for (const ValueRow& r : rows()) {
        const bool at_T = r.kind == "c_vle_QT";
        if (!at_T && r.kind != "c_vle_PQ") continue;
        SCOPED_TRACE(r.kind + " " + r.fluid + " " + std::to_string(r.x[0]) + "," + std::to_string(r.x[1]) +
                     " T=" + std::to_string(r.T) + " P=" + std::to_string(r.P) + " q=" +
                     std::to_string(r.q) + " " + r.quantity);
        const int q = static_cast<int>(r.q);
        SaturationPoint s;
        ASSERT_EQ(at_T ? saturation_at_temperature(r.x, r.T, q, s) : saturation_at_pressure(r.x, r.P, q, s),
                  kOk);
        const std::string& name = r.quantity;
        double got = 0;
        if (name == "P_dew" || name == "P_bubble") {
            got = s.P;
        } else if (name == "T_dew" || name == "T_bubble") {
            got = s.T;
        } else if (name == "rho_liq") {
            got = s.rho_liquid;
        } else if (name == "rho_vap") {
            got = s.rho_vapour;
        } else {
            const std::string c = name.substr(2);
            got = s.incipient[c == "N2" ? 0 : c == "Ar" ? 1 : 2];
        }
        EXPECT_LT(std::fabs(got - r.value), 1e-8 * std::fabs(r.value)) << got << " vs " << r.value;
        // the feed and the incipient phase at the point: equal fugacities
        double x[3], y[3];
        for (int i = 0; i < 3; ++i) {
            x[i] = q == 0 ? r.x[i] : s.incipient[i];
            y[i] = q == 0 ? s.incipient[i] : r.x[i];
        }
        const PairSetTable& set = pair_table(PairSet::lemmon2000);
        Fugacity L, V;
        fugacity(x, set, s.T, s.rho_liquid, true, L);
        fugacity(y, set, s.T, s.rho_vapour, true, V);
        for (int i = 0; i < 3; ++i) {
            if (x[i] > 0) {
                EXPECT_LT(std::fabs(L.ln_f[i] - V.ln_f[i]), 1e-12) << "component " << i;
            }
        }
        EXPECT_LT(std::fabs(V.P / s.P - 1), 1e-12);
        ++checked;
    }
    EXPECT_GT(checked, 60) << "tests/data/reference_model_values.csv not read";
}

TEST(ReferenceSaturation, MixturePointsBadInput) {
    const double air[3] = {0.78, 0.01, 0.21}, none[3] = {0, 0, 0};
    SaturationPoint s;
    EXPECT_EQ(saturation_at_temperature(none, 80.0, 0, s), kInvalid);
    EXPECT_EQ(saturation_at_temperature(air, 80.0, 2, s), kInvalid);
    EXPECT_EQ(saturation_at_temperature(air, std::nan(""), 0, s), kInvalid);
    EXPECT_EQ(saturation_at_temperature(air, 20.0, 0, s), kOutsideRange);
    EXPECT_EQ(saturation_at_pressure(air, -1.0, 1, s), kInvalid);
    EXPECT_EQ(saturation_at_pressure(air, 1e9, 1, s), kOutsideRange);
    // above the mixture's critical region: no point, never a trivial one reported as found
    EXPECT_NE(saturation_at_temperature(air, 140.0, 0, s), kOk);
}

}  // namespace

namespace {

// The T, P state and the saturation points agree: between the dew and the
// bubble pressure the feed splits, with vapour fractions running from 1 to 0;
// beyond them it is one phase of the right kind.
TEST(ReferenceSaturation, TheTpStateSplitsBetweenDewAndBubblePoints) {
    struct Case {
        double z[3], T;
    };
    const Case cases[] = {
        {{0.7812, 0.0093, 0.2095}, 85.0}, {{0.7812, 0.0093, 0.2095}, 125.0},
        {{0.0, 0.6, 0.4}, 95.0},          {{0.3, 0.7, 0.0}, 110.0},
        {{0.05, 0.15, 0.8}, 80.0},        {{0.5, 0.02, 0.48}, 130.0},
    };
    for (PairSet pairs : {PairSet::lemmon2000, PairSet::gerg2008}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("T=" + std::to_string(c.T) + " pairs=" + std::to_string(int(pairs)));
            SaturationPoint b, d;
            ASSERT_EQ(saturation_at_temperature(c.z, c.T, 0, b, pairs), kOk);
            ASSERT_EQ(saturation_at_temperature(c.z, c.T, 1, d, pairs), kOk);
            ASSERT_GT(b.P, d.P);
            Workset work;
            double last = 1;
            for (double f : {0.05, 0.35, 0.65, 0.95}) {
                const double P = d.P * std::pow(b.P / d.P, f);
                TpState s;
                ASSERT_EQ(tp_state(c.z, c.T, P, s, work, pairs), kOk);
                ASSERT_EQ(s.phases, 2) << "P=" << P;
                EXPECT_LT(s.vapour_fraction, last);
                last = s.vapour_fraction;
            }
            TpState above, below;
            ASSERT_EQ(tp_state(c.z, c.T, b.P * 1.001, above, work, pairs), kOk);
            ASSERT_EQ(tp_state(c.z, c.T, d.P * 0.999, below, work, pairs), kOk);
            EXPECT_EQ(above.phases, 1);
            EXPECT_EQ(above.vapour_fraction, 0);
            EXPECT_EQ(below.phases, 1);
            EXPECT_EQ(below.vapour_fraction, 1);
            // and at given P the temperatures come back
            SaturationPoint bT, dT;
            ASSERT_EQ(saturation_at_pressure(c.z, b.P, 0, bT, pairs), kOk);
            ASSERT_EQ(saturation_at_pressure(c.z, d.P, 1, dT, pairs), kOk);
            EXPECT_NEAR(bT.T, c.T, 1e-9 * c.T);
            EXPECT_NEAR(dT.T, c.T, 1e-9 * c.T);
        }
    }
}

}  // namespace
