// Enthalpy, entropy and heat capacities of a phase: thermodynamic
// consistency by finite differences, the ideal-gas limit and the reference
// states.
#include <gtest/gtest.h>

#include <cmath>

#include "models/bender/eos.h"
#include "models/bender/constants.h"

namespace vorn {
namespace {

const int kList[3] = {3, 5, 6};
constexpr double R = kGasConstant;

struct Props {
    double P, h, s, cv, cp;
};

// Every caloric property at (T, rho); P is the equation's own pressure unless
// a system pressure is given.
Props props(double T, double rho, const double* x, double P_system = -1.0, int flag = 1) {
    EOSWRK w;
    EOSSET(w, kList, 3, T);
    AUXWRK aux;
    AUXSET(aux, kList, 3);
    IDGAS(aux, 3, T);
    MIXCOF m;
    EOSMIX(w, x, 3, m);
    MIXDER d;
    EOSDER(w, T, rho, x, 3, m, d, flag);
    Props p;
    p.P = P_system > 0 ? P_system : PRESS(rho, R, T, m);
    p.h = ENTHAL(p.P, rho, R, T, x, aux.HIG, 3, m, d);
    p.s = ENTROP(rho, R, T, x, aux.SIG, 3, m, d);
    p.cv = CVMIX(rho, R, T, x, aux.CPIG, 3, d);
    p.cp = CPMIX(rho, R, T, p.cv, m, d);
    return p;
}

// Density at (T, P) from the liquid-side or vapour-side search, refined by
// Newton steps so that it is a smooth function of T for the differences.
double density(double T, double P, const double* x, bool liquid) {
    EOSWRK w;
    EOSSET(w, kList, 3, T);
    MIXCOF m;
    int s;
    double rho = liquid ? RHOLIQ(w, R, T, P, x, 3, m, s) : RHOVAP(w, R, T, P, x, 3, m, s);
    for (int i = 0; i < 4; ++i) rho -= (PRESS(rho, R, T, m) - P) / DPDRHO(rho, R, T, m);
    return rho;
}

double ideal_cp(double T, const double* x) {
    AUXWRK aux;
    AUXSET(aux, kList, 3);
    IDGAS(aux, 3, T);
    return x[0] * aux.CPIG[0] + x[1] * aux.CPIG[1] + x[2] * aux.CPIG[2];
}

struct Case {
    const char* name;
    double T, P;
    double x[3];
    bool liquid;
};

const Case kCases[] = {
    {"nitrogen gas 300 K 100 kPa", 300.0, 100.0, {1, 0, 0}, false},
    {"air vapour 120 K 500 kPa", 120.0, 500.0, {0.7812, 0.0093, 0.2095}, false},
    {"air liquid 80 K 500 kPa", 80.0, 500.0, {0.7812, 0.0093, 0.2095}, true},
    {"air 150 K 5000 kPa", 150.0, 5000.0, {0.7812, 0.0093, 0.2095}, false},
    {"oxygen liquid 90 K 1000 kPa", 90.0, 1000.0, {0, 0, 1}, true},
    {"nitrogen-argon liquid 85 K 200 kPa", 85.0, 200.0, {0.6, 0.4, 0}, true},
    {"air 300 K 20000 kPa", 300.0, 20000.0, {0.7812, 0.0093, 0.2095}, false},
};

// At fixed density: d(h - P/rho)/dT = cv and T ds/dT = cv.
TEST(Caloric, ConsistentAtFixedDensity) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const double rho = density(c.T, c.P, c.x, c.liquid), dT = 0.01;
        const Props p = props(c.T + dT, rho, c.x), m = props(c.T - dT, rho, c.x);
        const Props o = props(c.T, rho, c.x);
        const double du = ((p.h - p.P / rho) - (m.h - m.P / rho)) / (2 * dT);
        const double ds = c.T * (p.s - m.s) / (2 * dT);
        EXPECT_NEAR(du, o.cv, 1e-6 * o.cv);
        EXPECT_NEAR(ds, o.cv, 1e-6 * o.cv);
    }
}

// At fixed pressure: dh/dT = cp and T ds/dT = cp.
TEST(Caloric, ConsistentAtFixedPressure) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const double dT = 0.01;
        const Props p = props(c.T + dT, density(c.T + dT, c.P, c.x, c.liquid), c.x, c.P);
        const Props m = props(c.T - dT, density(c.T - dT, c.P, c.x, c.liquid), c.x, c.P);
        const Props o = props(c.T, density(c.T, c.P, c.x, c.liquid), c.x, c.P);
        EXPECT_NEAR((p.h - m.h) / (2 * dT), o.cp, 1e-6 * o.cp);
        EXPECT_NEAR(c.T * (p.s - m.s) / (2 * dT), o.cp, 1e-6 * o.cp);
        EXPECT_GT(o.cp, o.cv);
    }
}

// rho -> 0: h -> sum x HIG, cv -> sum x CPIG - R, cp -> sum x CPIG,
// s -> sum x SIG - R sum x ln x - R ln(P/100) with P = rho R T.
TEST(Caloric, IdealGasLimit) {
    const double x[3] = {0.7812, 0.0093, 0.2095};
    for (double T : {70.0, 200.0, 350.0}) {
        const double rho = 1e-9;
        const Props p = props(T, rho, x);
        AUXWRK aux;
        AUXSET(aux, kList, 3);
        IDGAS(aux, 3, T);
        double h0 = 0, s0 = 0;
        for (int i = 0; i < 3; ++i) {
            h0 += x[i] * aux.HIG[i];
            s0 += x[i] * aux.SIG[i] - R * x[i] * std::log(x[i]);
        }
        s0 -= R * std::log(rho * R * T / 100.0);
        EXPECT_NEAR(p.h, h0, 1e-5);
        EXPECT_NEAR(p.s, s0, 1e-6);
        EXPECT_NEAR(p.cv, ideal_cp(T, x) - R, 1e-6);
        EXPECT_NEAR(p.cp, ideal_cp(T, x), 1e-6);
    }
}

TEST(Caloric, NearlyIdealAir) {
    const double x[3] = {0.7812, 0.0093, 0.2095};
    const Props p = props(300.0, density(300.0, 100.0, x, false), x, 100.0);
    EXPECT_NEAR(p.cp - p.cv, R, 0.005 * R);
    EXPECT_NEAR(p.cv, ideal_cp(300.0, x) - R, 0.005 * R);
}

// Nitrogen at its normal boiling point: the saturated liquid sits near the
// enthalpy zero, the saturated vapour near 4.1868 dHv and the entropy zero.
TEST(Caloric, ReferenceStatesOfNitrogen) {
    const double T = 77.3565, P = 101.325, x[3] = {1, 0, 0};
    const Props l = props(T, density(T, P, x, true), x, P);
    const Props v = props(T, density(T, P, x, false), x, P);
    const double dHv = 4.1868 * 1348.93;
    EXPECT_NEAR(l.h, 0.0, 0.02 * dHv);
    EXPECT_NEAR(v.h, dHv, 0.02 * dHv);
    EXPECT_NEAR(v.s, 0.0, 1.0);
    EXPECT_LT(l.s, -60.0);  // about -dHv/Tb = -73 J/(mol K)
    // across the boiling point h_v - h_l = T (s_v - s_l) (equal Gibbs energies)
    EXPECT_NEAR(v.h - l.h, T * (v.s - l.s), 0.01 * dHv);
}

TEST(Caloric, AbsentComponentsAndFlagZero) {
    const double x[3] = {1, 0, 0}, T = 90.0;
    const double rho = density(T, 200.0, x, true);
    const Props p = props(T, rho, x, 200.0);
    EXPECT_TRUE(std::isfinite(p.s));
    EXPECT_TRUE(std::isfinite(p.cv));
    const Props q = props(T, rho, x, 200.0, 0);
    EXPECT_EQ(q.cv, ideal_cp(T, x) - R);
    EXPECT_EQ(q.h, p.h);
    EXPECT_EQ(q.s, p.s);
}

}  // namespace
}  // namespace vorn
