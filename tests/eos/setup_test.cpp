// Temperature set-up, mixing rules, the temperature derivatives of the
// mixture coefficients and the temperature window.
#include <gtest/gtest.h>

#include <cmath>

#include "models/bender/eos.h"
#include "models/bender/constants.h"

namespace vorn {
namespace {

const int kList[3] = {3, 5, 6};

// Builds a fresh working set for each call, because EOSSET ties the set to one temperature. The
// derivative test uses it to get the same composition at T + h and T - h.
MIXCOF mix_at(double T, const double* x) {
    EOSWRK w;
    EOSSET(w, kList, 3, T);
    MIXCOF m;
    EOSMIX(w, x, 3, m);
    return m;
}

TEST(EosSetup, PairValuesAtHundredKelvin) {
    // tau = 1: the pair values are the sums of their constants.
    EOSWRK w;
    EOSSET(w, kList, 3, 100.0);
    // The comparison is exact, so the expected value is written as the sum of its constants; a
    // literal -0.0002 could differ in the last bit.
    EXPECT_EQ(w.KX[1][0], 0.007 - 0.0072);
    EXPECT_EQ(w.KX[2][0], 0.0057);
    EXPECT_EQ(w.KX[2][1], 0.004 + 0.0095);
    // At 100 K each derivative in T brings down one factor 1/T, hence the division by 100 here and
    // by 100 * 100 = 10000 for KDD.
    EXPECT_EQ(w.KD[2][0], -0.0456 / 100.0);
    EXPECT_EQ(w.KDD[2][1], 0.19 / 10000.0);
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q <= p; ++q) {
            // Both branches of the row index equal q, so this reads KX[q][p] with q <= p, the same
            // element as the two lines below.
            EXPECT_EQ(w.KX[p == q ? p : q][p], 0.0);  // diagonal and upper triangle
            EXPECT_EQ(w.KD[q][p], 0.0);
            EXPECT_EQ(w.KDD[q][p], 0.0);
        }
}

TEST(EosSetup, PairDerivativesMatchFiniteDifferences) {
    // The step trades truncation against rounding. Pair values near 0.01 carry errors near 1e-18,
    // which division by h * h = 1e-6 raises to about 1e-12, the absolute floor allowed for KDD
    // below.
    const double T = 97.0, h = 1e-3;
    EOSWRK w, wp, wm;
    EOSSET(w, kList, 3, T);
    EOSSET(wp, kList, 3, T + h);
    EOSSET(wm, kList, 3, T - h);
    const int pairs[3][2] = {{1, 0}, {2, 0}, {2, 1}};
    for (const auto& pq : pairs) {
        const int q = pq[0], p = pq[1];
        const double d1 = (wp.KX[q][p] - wm.KX[q][p]) / (2 * h);
        const double d2 = (wp.KX[q][p] - 2 * w.KX[q][p] + wm.KX[q][p]) / (h * h);
        EXPECT_NEAR(w.KD[q][p], d1, 1e-8 * std::fabs(w.KD[q][p]) + 1e-14);
        EXPECT_NEAR(w.KDD[q][p], d2, 1e-5 * std::fabs(w.KDD[q][p]) + 1e-12);
    }
}

TEST(EosSetup, OtherListOrderGivesSameFluids) {
    // oxygen, nitrogen, argon
    const int codes[3] = {6, 3, 5};
    // Code 6 stands at position 2 of kList, code 3 at 0 and code 5 at 1. Every per-fluid value of
    // b at p must therefore equal that of a at perm[p].
    const int perm[3] = {2, 0, 1};  // canonical position of each listed one
    EOSWRK a, b;
    EOSSET(a, kList, 3, 110.0);
    EOSSET(b, codes, 3, 110.0);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(b.index[p], perm[p]);
        EXPECT_EQ(b.BT[p], a.BT[perm[p]]);
        EXPECT_EQ(b.C[p], a.C[perm[p]]);
        EXPECT_EQ(b.G[p], a.G[perm[p]]);
        EXPECT_EQ(b.H[p], a.H[perm[p]]);
    }
    // pair values land on the lower triangle, by component pair
    EXPECT_EQ(b.KX[1][0], a.KX[2][0]);  // oxygen-nitrogen
    // Argon follows oxygen in this list but precedes it in kList, so the pair swaps row and column
    // between the two sets and still stays below the diagonal.
    EXPECT_EQ(b.KX[2][0], a.KX[2][1]);  // oxygen-argon
    EXPECT_EQ(b.KX[2][1], a.KX[1][0]);  // nitrogen-argon
    const double xa[3] = {0.6, 0.15, 0.25};
    // This is xa reordered by perm: xb[0] = xa[2] = 0.25, xb[1] = xa[0] = 0.6, xb[2] = xa[1] =
    // 0.15. Both arrays describe one mixture.
    const double xb[3] = {0.25, 0.6, 0.15};
    MIXCOF ma, mb;
    EOSMIX(a, xa, 3, ma);
    EOSMIX(b, xb, 3, mb);
    const double va[10] = {ma.b0, ma.b1, ma.gamma, ma.BT, ma.C, ma.D, ma.E, ma.F, ma.G, ma.H};
    const double vb[10] = {mb.b0, mb.b1, mb.gamma, mb.BT, mb.C, mb.D, mb.E, mb.F, mb.G, mb.H};
    // The sums run over the components in another order, so the results may differ by rounding and
    // exact equality would be too strict.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(va[i], vb[i], 1e-14 * std::fabs(va[i]));
}

TEST(EosMix, PureComponentGivesItsOwnFunctions) {
    EOSWRK w;
    EOSSET(w, kList, 3, 120.0);
    for (int f = 0; f < 3; ++f) {
        double x[3] = {0, 0, 0};
        x[f] = 1.0;
        MIXCOF m;
        EOSMIX(w, x, 3, m);
        // In a fluid's constant row, element 0 is compared with b0, element 1 with b1 and element
        // 19 with gamma. A bound of 1e-15 is between four and five units of double precision
        // (2.2e-16).
        const double* a = w.a[f];
        EXPECT_EQ(m.b0, a[0]);
        EXPECT_NEAR(m.b1, a[1], 1e-15 * a[1]);
        EXPECT_NEAR(m.gamma, a[19], 1e-15 * a[19]);
        EXPECT_NEAR(m.BT, w.BT[f], 1e-15 * w.BT[f]);
        EXPECT_NEAR(m.C, w.C[f], 1e-14 * w.C[f]);
        EXPECT_EQ(m.D, w.D[f]);
        EXPECT_EQ(m.G, w.G[f]);  // no interaction contribution
        EXPECT_EQ(m.H, w.H[f]);
    }
    // A one-component list has no pair values at all.
    EOSWRK one;
    const int n2 = 3;
    // The address of a single int serves as a list of length 1. Code 3 is also the first entry of
    // kList and T is the same, so BT must match w.BT[0] exactly.
    EOSSET(one, &n2, 1, 120.0);
    EXPECT_EQ(one.KX[0][0], 0.0);
    EXPECT_EQ(one.BT[0], w.BT[0]);
}

TEST(EosMix, EquimolarNitrogenOxygenInteraction) {
    EOSWRK w;
    EOSSET(w, kList, 3, 100.0);
    const double x[3] = {0.5, 0.0, 0.5};
    MIXCOF m;
    EOSMIX(w, x, 3, m);
    // Argon has fraction zero, so the ideal part of G is the plain mean of nitrogen and oxygen.
    // What remains is x0 * x2 * KX[2][0] = 0.5 * 0.5 * 0.0057 = 0.001425. The tolerance scales
    // with the mean because subtracting it loses digits.
    const double average = 0.5 * (w.G[0] + w.G[2]);
    EXPECT_NEAR(m.G - average, 0.25 * 0.0057, 1e-12 * std::fabs(average));
}

// Each first-derivative element against a central difference of the mixture
// coefficient in T, each second-derivative element against the second
// difference of T times the coefficient; a ternary mixture so that the pair
// terms count.
TEST(EosDer, DerivativesMatchFiniteDifferences) {
    struct Case {
        double T;
        double x[3];
    };
    const Case cases[] = {{70.0, {0.78, 0.01, 0.21}}, {110.0, {0.3, 0.3, 0.4}},
                          {300.0, {0.7812, 0.0093, 0.2095}}, {150.0, {0.0, 1.0, 0.0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T);
        // A step proportional to T keeps the relative error alike from 70 K to 300 K. Truncation
        // is of order (2e-4)^2 = 4e-8, and rounding in the second difference about 2.2e-16 / 4e-8
        // = 5.5e-9, both well inside the tolerances used below.
        const double h = 2e-4 * c.T;
        EOSWRK w;
        EOSSET(w, kList, 3, c.T);
        MIXCOF m;
        EOSMIX(w, c.x, 3, m);
        MIXDER d;
        EOSDER(w, c.T, 10.0, c.x, 3, m, d, 1);
        const MIXCOF mp = mix_at(c.T + h, c.x), mm = mix_at(c.T - h, c.x);
        auto first = [&](double vp, double vm) { return (vp - vm) / (2 * h); };
        // Differences the product T * v, not v, so the result approximates 2 v' + T v''. For v = T
        // the product is T^2 and the formula gives 2, whereas the second derivative of v alone
        // would be 0.
        auto second_T = [&](double vp, double v0, double vm) {
            return ((c.T + h) * vp - 2 * c.T * v0 + (c.T - h) * vm) / (h * h);
        };
        auto near = [](double a, double b, double tol) {
            // The tolerance is relative to the finite difference b. The tiny constant only keeps
            // the bound above zero when b is 0.
            EXPECT_NEAR(a, b, tol * std::fabs(b) + 1e-300);
        };
        near(d.dBT, first(mp.BT, mm.BT), 1e-6);
        near(d.dC, first(mp.C, mm.C), 1e-6);
        near(d.dD, first(mp.D, mm.D), 1e-6);
        near(d.dE, first(mp.E, mm.E), 1e-6);
        near(d.dF, first(mp.F, mm.F), 1e-6);
        near(d.dG, first(mp.G, mm.G), 1e-6);
        near(d.dH, first(mp.H, mm.H), 1e-6);
        near(d.d2TBT, second_T(mp.BT, m.BT, mm.BT), 1e-5);
        near(d.d2TC, second_T(mp.C, m.C, mm.C), 1e-5);
        near(d.d2TG, second_T(mp.G, m.G, mm.G), 1e-5);
        near(d.d2TH, second_T(mp.H, m.H, mm.H), 1e-5);
    }
}

TEST(EosDer, FlagZeroAndDensityIntegrals) {
    const double T = 90.0, x[3] = {0.5, 0.2, 0.3};
    EOSWRK w;
    EOSSET(w, kList, 3, T);
    MIXCOF m;
    EOSMIX(w, x, 3, m);
    MIXDER full, part;
    EOSDER(w, T, 25.0, x, 3, m, full, 1);
    // With flag 0 the second-derivative elements must be set to zero, not left unset, while the
    // first derivatives and the density integrals come out identical to the full call.
    EOSDER(w, T, 25.0, x, 3, m, part, 0);
    EXPECT_EQ(part.d2TBT, 0.0);
    EXPECT_EQ(part.d2TC, 0.0);
    EXPECT_EQ(part.d2TG, 0.0);
    EXPECT_EQ(part.d2TH, 0.0);
    EXPECT_EQ(part.dBT, full.dBT);
    EXPECT_EQ(part.dG, full.dG);
    EXPECT_EQ(part.I1, full.I1);
    EXPECT_EQ(part.I2, full.I2);
    // I1 = int_0^rho 2r exp(-g r^2) dr and I2 = int_0^rho 2r^3 exp(-g r^2) dr,
    // by Simpson's rule.
    const int N = 2000;
    const double rho = 25.0, hstep = rho / N;
    double s1 = 0, s2 = 0;
    for (int i = 0; i <= N; ++i) {
        const double r = i * hstep, wgt = (i == 0 || i == N) ? 1 : (i % 2 ? 4 : 2);
        const double e = std::exp(-m.gamma * r * r);
        s1 += wgt * 2 * r * e;
        s2 += wgt * 2 * r * r * r * e;
    }
    EXPECT_NEAR(full.I1, s1 * hstep / 3, 1e-10 * full.I1);
    EXPECT_NEAR(full.I2, s2 * hstep / 3, 1e-10 * full.I2);
    MIXDER zero;
    // At zero density both integrals cover an empty range, so they must be exactly 0.
    EOSDER(w, T, 0.0, x, 3, m, zero, 1);
    EXPECT_EQ(zero.I1, 0.0);
    EXPECT_EQ(zero.I2, 0.0);
}

TEST(EosWindow, EdgesAreTheRootsAndContainTheSolverBrackets) {
    const double lo = eos_t_low(), hi = eos_t_high();
    EXPECT_NEAR(lo, 42.3, 0.05);
    EXPECT_NEAR(hi, 382.4, 0.1);
    // The window has to enclose 63.15 K to 373.15 K strictly; the margins are about 21 K below and
    // 9 K above.
    EXPECT_LT(lo, 63.15);
    EXPECT_GT(hi, 373.15);
    // At each edge one fluid's BT is at its zero (relative to its first term),
    // and every BT_i and C_i is still positive.
    for (double T : {lo, hi}) {
        // Starts far above any ratio expected here. Both edges must lie on the positive side of
        // the zero, so BT is required to be greater than 0 and yet below 1e-12 of its first term
        // for at least one fluid.
        double smallest = 1e300;
        for (int f = 0; f < 3; ++f) {
            const double* a = kBenderConstants[f];
            EXPECT_GT(eos_bt(a, T), 0.0);
            EXPECT_GT(eos_c(a, T), 0.0);
            smallest = std::fmin(smallest, eos_bt(a, T) / std::fabs(a[2] / (T * T)));
        }
        EXPECT_LT(smallest, 1e-12);
    }
}

TEST(EosWindow, CoefficientsFiniteAtEdgesAndNaNOutside) {
    const double edges[2] = {eos_t_low(), eos_t_high()};
    const double outside[2] = {edges[0] - 1e-6, edges[1] + 1e-6};
    const double compositions[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.78, 0.01, 0.21}};
    for (int e = 0; e < 2; ++e) {
        EOSWRK w;
        EOSSET(w, kList, 3, edges[e]);
        // The edges themselves belong to the window; a step of 1e-6 K outwards is enough to leave
        // it.
        EXPECT_EQ(w.in_window, 1);
        for (const auto& x : compositions) {
            MIXCOF m;
            EOSMIX(w, x, 3, m);
            MIXDER d;
            EOSDER(w, edges[e], 20.0, x, 3, m, d, 1);
            const double v[] = {m.b0, m.b1, m.gamma, m.BT, m.C, m.D, m.E, m.F, m.G, m.H,
                                d.dBT, d.dC, d.dG, d.dH, d.d2TBT, d.d2TC, d.d2TG, d.d2TH};
            for (double value : v) EXPECT_TRUE(std::isfinite(value));
        }
        // Outside, the roots are not taken silently: the working set says so
        // and the mixture's BT is NaN, so the density searches fail.
        EOSWRK o;
        EOSSET(o, kList, 3, outside[e]);
        EXPECT_EQ(o.in_window, 0);
        const double air[3] = {0.78, 0.01, 0.21};
        MIXCOF m;
        EOSMIX(o, air, 3, m);
        EXPECT_TRUE(std::isnan(m.BT));
        int status = 0;
        // Each search reports failure by returning density 0 together with its own status, 56 for
        // liquid and 57 for vapour. A caller must look at the status, since 0 is an ordinary
        // double.
        EXPECT_EQ(RHOLIQ(o, kGasConstant, outside[e], 100.0, air, 3, m, status), 0.0);
        EXPECT_EQ(status, 56);
        EXPECT_EQ(RHOVAP(o, kGasConstant, outside[e], 100.0, air, 3, m, status), 0.0);
        EXPECT_EQ(status, 57);
    }
    // The standard cube root of -8 is -2, a finite number that would pass unnoticed into later
    // sums, so the checked version must give NaN. The square root gets no slack either: even
    // -1e-300 is refused and not rounded up to 0.
    EXPECT_TRUE(std::isnan(eos_checked_cbrt(-8.0)));
    EXPECT_TRUE(std::isnan(eos_checked_sqrt(-1e-300)));
}

}  // namespace
}  // namespace vorn
