// The phase envelope on the reference model: traced from the bubble side
// through the critical point to the dew side for air and the argon
// column's binaries, every point an equilibrium, the critical point where
// every ln K changes sign, the cricondenbar and cricondentherm above every
// point traced.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/reference/reference.h"
#include "models/reference/saturation.h"

namespace {

using namespace vorn::reference;

Envelope envelope;   // large: kept out of the stack

TEST(ReferenceEnvelope, ThroughTheCriticalPoint) {
    struct Case {
        const char* name;
        double z[3];
    };
    const Case cases[] = {{"air", {0.7812, 0.0093, 0.2095}},
                          {"Ar-O2", {0.0, 0.5, 0.5}},
                          {"N2-Ar", {0.5, 0.5, 0.0}},
                          {"N2-rich Ar-O2", {0.1, 0.3, 0.6}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(phase_envelope(k.z, envelope), kOk);
        ASSERT_EQ(envelope.critical, 1);
        const int n = envelope.count;
        ASSERT_GT(n, 10);
        EXPECT_NEAR(envelope.point[0].P, 1e5, 1e-6);
        EXPECT_LE(envelope.point[n - 1].P, 1e5);
        double P_max = 0, T_max = 0;
        for (int i = 0; i < n; ++i) {
            const EnvelopePoint& p = envelope.point[i];
            SCOPED_TRACE("point " + std::to_string(i));
            P_max = std::fmax(P_max, p.P);
            T_max = std::fmax(T_max, p.T);
            // bubble side before the critical point, dew side after it; the
            // feed the denser phase on the first, the lighter on the second
            EXPECT_EQ(p.dew, i > envelope.critical_after ? 1 : 0);
            if (p.dew) EXPECT_LT(p.rho_feed, p.rho_incipient);
            else EXPECT_GT(p.rho_feed, p.rho_incipient);
            // equal fugacities, each phase evaluated on its own
            PhaseState F, I;
            ASSERT_EQ(phase_at_density(k.z, p.T, p.rho_feed, F), kOk);
            ASSERT_EQ(phase_at_density(p.incipient, p.T, p.rho_incipient, I), kOk);
            EXPECT_LT(std::fabs(F.P / p.P - 1), 1e-9);
            EXPECT_LT(std::fabs(I.P / p.P - 1), 1e-9);
            for (int c = 0; c < 3; ++c) {
                if (k.z[c] == 0) continue;
                const double ff = std::log(k.z[c]) + F.ln_phi[c] + std::log(F.P);
                const double fi = std::log(p.incipient[c]) + I.ln_phi[c] + std::log(I.P);
                EXPECT_LT(std::fabs(ff - fi), 1e-10) << "component " << c;
            }
        }
        // every ln K changes sign across the critical point
        const EnvelopePoint& a = envelope.point[envelope.critical_after];
        const EnvelopePoint& b = envelope.point[envelope.critical_after + 1];
        for (int c = 0; c < 3; ++c) {
            if (k.z[c] == 0) continue;
            EXPECT_LT((a.incipient[c] / k.z[c] - 1) * (b.incipient[c] / k.z[c] - 1), 0);
        }
        // the critical point lies between those two points (the conditions
        // of criticality hold it to about 1e-4 of the line's own limit)
        EXPECT_GT(envelope.T_critical, std::fmin(a.T, b.T) - 0.05);
        EXPECT_LT(envelope.T_critical, std::fmax(a.T, b.T) + 0.05);
        EXPECT_LT(std::fabs(envelope.P_critical / std::fmax(a.P, b.P) - 1), 2e-3);
        // the extremes lie above every point traced and above the critical point
        EXPECT_GE(envelope.P_cricondenbar, P_max * (1 - 1e-12));
        EXPECT_GE(envelope.T_cricondentherm, T_max * (1 - 1e-12));
        EXPECT_GE(envelope.P_cricondenbar, envelope.P_critical * (1 - 2e-4));
        EXPECT_GE(envelope.T_cricondentherm, envelope.T_critical * (1 - 2e-4));
    }
    // a pure fluid has no envelope
    const double nitrogen[3] = {1, 0, 0};
    EXPECT_EQ(phase_envelope(nitrogen, envelope), kInvalid);
}

}  // namespace
