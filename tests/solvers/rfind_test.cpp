// The reverse-communication root finder: its evaluation sequence, its bracket
// and its two failure-free exits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "legacy/rfind.h"

namespace vorn {
namespace {

struct Trace {
    std::vector<double> x;       // every abscissa the search asked for, in order
    std::vector<double> a, b;    // the bracket when each proposal was handed out
    std::vector<int> method;     // the method of the following proposal
    int code = 0;                // the code that ended the search
};

// A caller that evaluates every point asked for and stops on |f| < tol, on
// code 1 or 2, or after max_evals evaluations.
template <class F>
Trace drive(F f, double lo, double hi, double tol, int max_evals) {
    Trace t;
    RootSearch s;
    int code = 1;
    for (int k = 0; k < max_evals; ++k) {
        RFIND(lo, hi, code, s);
        if (code == 1 || code == 2) break;
        t.x.push_back(s.xeval);
        t.a.push_back(s.a);
        t.b.push_back(s.b);
        t.method.push_back(s.method);
        const double fx = f(s.xeval);
        if (std::fabs(fx) < tol) break;
        s.feval = fx;
    }
    t.code = code;
    return t;
}

double cubic(double x) { return x * x * x - 2.0 * x - 5.0; }

TEST(Rfind, CubicEvaluationSequence) {
    const Trace t = drive(cubic, 0.0, 5.0, 1e-13, 60);
    ASSERT_GE(t.x.size(), 6u);
    // lo, the midpoint, then regula falsi between f(0) = -5 and f(2.5) = 5.625:
    // x = 2.5*5/(5.625 + 5) = 20/17.
    EXPECT_EQ(t.x[0], 0.0);
    EXPECT_EQ(t.x[1], 2.5);
    EXPECT_NEAR(t.x[2], 20.0 / 17.0, 1e-15);
    // f(20/17) < 0, so the bracket becomes [20/17, 2.5] and a bisection follows.
    EXPECT_NEAR(t.x[3], (20.0 / 17.0 + 2.5) / 2.0, 1e-15);
    // The corrected Newton step from that midpoint, worked by hand from
    // fa = f(20/17), fb = f(2.5), fm = f(m), m = 125/68:
    //   slope = (fa - fb)/(20/17 - 2.5), c = (fa + fb - 2 fm) fm/(2.5 - m)^2,
    //   x = m - (fm/slope)(1 + (c/2)/(slope^2 - c)).
    {
        const double a = 20.0 / 17.0, b = 2.5, m = 125.0 / 68.0;
        const double fa = cubic(a), fb = cubic(b), fm = cubic(m);
        const double slope = (fa - fb) / (a - b);
        const double c = (fa + fb - 2.0 * fm) * fm / ((b - m) * (b - m));
        const double x = m - (fm / slope) * (1.0 + (c / 2.0) / (slope * slope - c));
        EXPECT_NEAR(t.x[4], x, 1e-13);
        EXPECT_NEAR(x, 2.0869, 1e-4);
    }
    // Proposals cycle regula falsi, bisection, corrected Newton step; every
    // evaluated point after the opening lies inside the bracket in force.
    for (std::size_t k = 2; k < t.x.size(); ++k) {
        EXPECT_LE((t.x[k] - t.a[k]) * (t.x[k] - t.b[k]), 0.0) << "evaluation " << k;
        const int expected_next = static_cast<int>((k - 2) % 3) + 2;  // 2, 3, 1, 2, ...
        EXPECT_EQ(t.method[k], expected_next == 4 ? 1 : expected_next) << "evaluation " << k;
    }
    // The real root of x^3 - 2x - 5.
    EXPECT_NEAR(t.x.back(), 2.0945514815423265, 1e-13);
    EXPECT_LT(t.x.size(), 30u);
}

TEST(Rfind, OpeningEvaluations) {
    struct Case {
        const char* name;
        double (*f)(double);
        double lo, hi;
        std::vector<double> evaluations;
        int end_code;
    };
    const Case cases[] = {
        // No sign change: lo, midpoint, hi, then code 2.
        {"no sign change", [](double x) { return x * x + 1.0; }, -1.0, 2.0, {-1.0, 0.5, 2.0}, 2},
        {"same sign, falling", [](double x) { return 3.0 - x; }, -1.0, 2.0, {-1.0, 0.5, 2.0}, 2},
        // Sign change between lo and the midpoint: hi is never evaluated, and
        // regula falsi on a straight line lands on the root x = 1.
        {"sign change in lower half", [](double x) { return x - 1.0; }, 0.0, 4.0, {0.0, 2.0, 1.0},
         0},
        // Same signs at lo and the midpoint, change in the upper half: hi is
        // evaluated third, then regula falsi on [2, 4] hits the root 3.
        {"sign change in upper half", [](double x) { return x - 3.0; }, 0.0, 4.0,
         {0.0, 2.0, 4.0, 3.0}, 0},
    };
    for (const Case& c : cases) {
        const Trace t = drive(c.f, c.lo, c.hi, 1e-14, 20);
        EXPECT_EQ(t.x, c.evaluations) << c.name;
        if (c.end_code == 2) { EXPECT_EQ(t.code, 2) << c.name; }
    }
}

TEST(Rfind, ZeroProductCountsAsSignChange) {
    // f(mid) = 0 exactly: the midpoint becomes the upper end and regula falsi
    // proposes it again.
    RootSearch s;
    int code = 1;
    RFIND(0.0, 4.0, code, s);
    ASSERT_EQ(code, 3);
    s.feval = -2.0;
    RFIND(0.0, 4.0, code, s);
    ASSERT_EQ(code, 4);
    EXPECT_EQ(s.xeval, 2.0);
    s.feval = 0.0;
    RFIND(0.0, 4.0, code, s);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(s.b, 2.0);
    EXPECT_EQ(s.fb, 0.0);
    EXPECT_EQ(s.xeval, 2.0);
}

TEST(Rfind, OutsideProposalReplacedByBisection) {
    // Regula falsi through (0, 1) and (1, 2) lands at -1, outside [0, 1]: the
    // step becomes a bisection at 0.5, which stores fa + fb and the secant slope.
    int method = 1;
    double a = 0.0, fa = 1.0, b = 1.0, fb = 2.0, centre = 0.5, flast = 0.0, xeval = 0.0;
    double curv = 0.0, slope = 0.0;
    EXPECT_EQ(RFNEXT(method, a, fa, b, fb, centre, flast, xeval, curv, slope), 0);
    EXPECT_EQ(xeval, 0.5);
    EXPECT_EQ(centre, 0.5);
    EXPECT_EQ(method, 3);
    EXPECT_EQ(curv, 3.0);
    EXPECT_EQ(slope, 1.0);
    // A bisection that cannot fall inside (a NaN end) reports the search done.
    method = 2;
    a = std::nan("");
    EXPECT_EQ(RFNEXT(method, a, fa, b, fb, centre, flast, xeval, curv, slope), 1);
}

TEST(Rfind, RestartsOnCodeOneOrTwo) {
    for (int start : {1, 2}) {
        RootSearch s;
        s.first = 7;
        s.method = 3;
        int code = start;
        RFIND(1.0, 3.0, code, s);
        EXPECT_EQ(code, 3);
        EXPECT_EQ(s.a, 1.0);
        EXPECT_EQ(s.b, 3.0);
        EXPECT_EQ(s.centre, 2.0);
        EXPECT_EQ(s.xeval, 1.0);
        EXPECT_EQ(s.first, 1);
        EXPECT_EQ(s.method, 1);
    }
}

}  // namespace
}  // namespace vorn
