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

// Every point of the line traced so far an equilibrium of the feed's phase
// and the incipient one, on the side of the critical point its flag says.
void expect_points_in_equilibrium(const double* z) {
    const int n = envelope.count;
    ASSERT_GT(n, 10);
    EXPECT_NEAR(envelope.point[0].P, 1e5, 1e-6);
    for (int i = 0; i < n; ++i) {
        const EnvelopePoint& p = envelope.point[i];
        SCOPED_TRACE("point " + std::to_string(i));
        // bubble side before the critical point, dew side after it; the
        // feed the denser phase on the first, the lighter on the second
        EXPECT_EQ(p.dew, envelope.critical_after >= 0 && i > envelope.critical_after ? 1 : 0);
        if (p.dew) EXPECT_LT(p.rho_feed, p.rho_incipient);
        else EXPECT_GT(p.rho_feed, p.rho_incipient);
        // equal fugacities, each phase evaluated on its own
        PhaseState F, I;
        ASSERT_EQ(phase_at_density(z, p.T, p.rho_feed, F), kOk);
        ASSERT_EQ(phase_at_density(p.incipient, p.T, p.rho_incipient, I), kOk);
        EXPECT_LT(std::fabs(F.P / p.P - 1), 1e-9);
        EXPECT_LT(std::fabs(I.P / p.P - 1), 1e-9);
        for (int c = 0; c < 3; ++c) {
            if (z[c] == 0) continue;
            const double ff = std::log(z[c]) + F.ln_phi[c] + std::log(F.P);
            const double fi = std::log(p.incipient[c]) + I.ln_phi[c] + std::log(I.P);
            EXPECT_LT(std::fabs(ff - fi), 1e-10) << "component " << c;
        }
    }
}

// The line of feed z traced through: its points in equilibrium, the
// critical point between the two points where every ln K changes sign, the
// extremes above every point.
void expect_traced_through(const double* z) {
    ASSERT_EQ(phase_envelope(z, envelope), kOk);
    ASSERT_EQ(envelope.critical, 1);
    expect_points_in_equilibrium(z);
    const int n = envelope.count;
    ASSERT_GE(envelope.critical_after, 0);
    ASSERT_LT(envelope.critical_after + 1, n);
    EXPECT_LE(envelope.point[n - 1].P, 1e5);
    double P_max = 0, T_max = 0;
    for (int i = 0; i < n; ++i) {
        P_max = std::fmax(P_max, envelope.point[i].P);
        T_max = std::fmax(T_max, envelope.point[i].T);
    }
    // every ln K changes sign across the critical point
    const EnvelopePoint& a = envelope.point[envelope.critical_after];
    const EnvelopePoint& b = envelope.point[envelope.critical_after + 1];
    for (int c = 0; c < 3; ++c) {
        if (z[c] == 0) continue;
        EXPECT_LT((a.incipient[c] / z[c] - 1) * (b.incipient[c] / z[c] - 1), 0);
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
        expect_traced_through(k.z);
    }
    // a pure fluid has no envelope
    const double nitrogen[3] = {1, 0, 0};
    EXPECT_EQ(phase_envelope(nitrogen, envelope), kInvalid);
}

// Many feeds, fixed pseudo-random: Ar-O2 and N2-Ar binaries over the whole
// range, argon-rich Ar-O2 (whose phases differ least near the critical
// point) and ternaries. The line's last steps near the critical point move
// with the last bits of the equations, so a crossing that works only for
// round fractions fails here. A line that cannot cross says so
// (kNotConverged, every point traced still an equilibrium); of a thousand
// such feeds about one in a hundred does, so two of these forty may.
TEST(ReferenceEnvelope, ManyFeedsThroughTheCriticalPoint) {
    unsigned state = 20240607u;
    auto uniform = [&state]() {   // in [0, 1)
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    };
    int through = 0;
    for (int k = 0; k < 40; ++k) {
        double z[3] = {0, 0, 0};
        const double u = 0.02 + 0.97 * uniform();
        if (k % 4 == 0) {   // Ar-O2
            z[1] = u;
            z[2] = 1 - u;
        } else if (k % 4 == 1) {   // argon-rich Ar-O2
            z[1] = 0.9 + 0.09 * uniform();
            z[2] = 1 - z[1];
        } else if (k % 4 == 2) {   // N2-Ar
            z[0] = u;
            z[1] = 1 - u;
        } else {   // ternary
            const double a = 0.02 + uniform(), b = 0.02 + uniform(), c = 0.02 + uniform();
            z[0] = a / (a + b + c);
            z[1] = b / (a + b + c);
            z[2] = 1 - z[0] - z[1];
        }
        SCOPED_TRACE("feed " + std::to_string(z[0]) + " " + std::to_string(z[1]) + " " +
                     std::to_string(z[2]));
        const int r = phase_envelope(z, envelope);
        if (r == kOk) {
            ++through;
            expect_traced_through(z);
            continue;
        }
        ASSERT_EQ(r, kNotConverged);
        expect_points_in_equilibrium(z);
    }
    EXPECT_GE(through, 38);
}

}  // namespace
