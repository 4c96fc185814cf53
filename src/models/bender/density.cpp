// The pressure equation, its density slope, and the liquid-side and
// vapour-side density searches.
//
// Target pressures of zero or below are outside the searches' domain. They
// are not checked: the steps run as written (a zero target makes the relative
// tests divide by zero, so the searches run to their iteration limits and
// fail; a negative target may end at a negative density, which the last step
// replaces by 0).
#include <cmath>

#include "models/bender/eos.h"
#include "core/status.h"

namespace vorn {

namespace {

// Above this value of gamma*rho^2 the exponential term is dropped.
constexpr double kExpCutoff = 180.218;

constexpr double kLiquidStart0 = 40.0;  // mol/dm3
constexpr double kLiquidStart1 = 36.0;
constexpr int kLiquidIterations = 100;
constexpr double kLiquidTolerance = 1e-5;
constexpr int kVapourIterations = 50;
constexpr double kVapourTolerance = 1e-4;
constexpr double kUpperBracket = 40.0;
constexpr int kBisectionIterations = 100;
constexpr double kBisectionTolerance = 1e-6;  // kPa

}  // namespace

double PRESS(double rho, double R, double T, const MIXCOF& mix) {
    const double B = mix.b0 - mix.b1 / T - mix.BT;
    const double r2 = rho * rho, r3 = r2 * rho, r4 = r3 * rho, r5 = r4 * rho;
    const double y = mix.gamma * r2;
    double X = 0.0;
    if (y <= kExpCutoff) X = (mix.G + mix.H * r2) * r2 * std::exp(-y);
    return rho * T *
           (R + B * rho + mix.C * r2 + mix.D * r3 + mix.E * r4 + mix.F * r5 + X);
}

double DPDRHO(double rho, double R, double T, const MIXCOF& mix) {
    const double B = mix.b0 - mix.b1 / T - mix.BT;
    const double r2 = rho * rho, r3 = r2 * rho, r4 = r3 * rho, r5 = r4 * rho;
    const double y = mix.gamma * r2;
    double Y = 0.0;
    if (y <= kExpCutoff)
        Y = r2 * (3.0 * mix.G + r2 * (5.0 * mix.H - 2.0 * mix.gamma * (mix.G + mix.H * r2))) *
            std::exp(-y);
    return T * (R + 2.0 * B * rho + 3.0 * mix.C * r2 + 4.0 * mix.D * r3 + 5.0 * mix.E * r4 +
                6.0 * mix.F * r5 + Y);
}

namespace {

// PRESS and DPDRHO at one density with one exponential: each value is formed
// by exactly the expression of its routine.
inline void press_and_slope(double rho, double R, double T, const MIXCOF& mix, double& P,
                            double& D) {
    const double B = mix.b0 - mix.b1 / T - mix.BT;
    const double r2 = rho * rho, r3 = r2 * rho, r4 = r3 * rho, r5 = r4 * rho;
    const double y = mix.gamma * r2;
    double X = 0.0, Y = 0.0;
    if (y <= kExpCutoff) {
        const double e = std::exp(-y);
        X = (mix.G + mix.H * r2) * r2 * e;
        Y = r2 * (3.0 * mix.G + r2 * (5.0 * mix.H - 2.0 * mix.gamma * (mix.G + mix.H * r2))) * e;
    }
    P = rho * T * (R + B * rho + mix.C * r2 + mix.D * r3 + mix.E * r4 + mix.F * r5 + X);
    D = T * (R + 2.0 * B * rho + 3.0 * mix.C * r2 + 4.0 * mix.D * r3 + 5.0 * mix.E * r4 +
             6.0 * mix.F * r5 + Y);
}

}  // namespace

void pressure_and_slope(double rho, double R, double T, const MIXCOF& mix, double& P, double& D) {
    press_and_slope(rho, R, T, mix, P, D);
}

namespace {

// RHOBIS, its pressure evaluations added to evaluations.
//
// Halving [a, b] at mid = (a + b) / 2 until |PRESS(mid) - P| <= the
// tolerance. Two halvings a pass: the pressures at mid and at both points the
// next halving may take, (a + mid) / 2 and (mid + b) / 2, are independent of
// each other and evaluated together (the processor overlaps them instead of
// waiting for each sign in turn); the one the sign at mid picks is the next
// midpoint, the same number as (a + b) / 2 of the interval it leaves, and
// the other is dropped. The points, pressures and result are those of one
// halving at a time; evaluations counts the halvings.
double bisect(double lo, double hi, double R, double T, double P, const MIXCOF& mix,
              long& evaluations) {
    double a = lo, b = hi, mid = 0.0;
    int it = 0;
    while (it < kBisectionIterations) {
        mid = (a + b) * 0.5;
        const bool last = it + 1 >= kBisectionIterations;
        const double left = (a + mid) * 0.5, right = (mid + b) * 0.5;
        const double f = PRESS(mid, R, T, mix) - P;
        const double f_left = last ? 0.0 : PRESS(left, R, T, mix) - P;
        const double f_right = last ? 0.0 : PRESS(right, R, T, mix) - P;
        ++evaluations;
        ++it;
        if (std::fabs(f) <= kBisectionTolerance) break;
        if (f > 0.0) {
            b = mid;
        } else {
            a = mid;
        }
        if (last) break;
        // the next halving, its pressure already at hand
        mid = f > 0.0 ? left : right;
        const double g = f > 0.0 ? f_left : f_right;
        ++evaluations;
        ++it;
        if (std::fabs(g) <= kBisectionTolerance) break;
        if (g > 0.0) {
            b = mid;
        } else {
            a = mid;
        }
    }
    return mid;
}

}  // namespace

double RHOBIS(double lo, double hi, double R, double T, double P, const MIXCOF& mix) {
    long evaluations = 0;
    return bisect(lo, hi, R, T, P, mix, evaluations);
}

namespace {

// Start of both density searches: the count, the phase's MIXCOF set, status 0.
void begin_search(const EOSWRK& w, const double* x, int n, MIXCOF& mix, int& status) {
    ++w.density_searches;
    EOSMIX(w, x, n, mix);
    status = 0;
}

// End of both: the root found, clamped at 0 from below, or 0 with the
// search's failure code when none was found.
double search_result(bool found, double result, int failure, int& status) {
    if (!found) {
        status = failure;
        return 0.0;
    }
    if (result < 0.0) result = 0.0;
    return result;
}

}  // namespace

double RHOLIQ(const EOSWRK& w, double R, double T, double P, const double* x, int n, MIXCOF& mix,
              int& status) {
    begin_search(w, x, n, mix, status);
    ++w.counts.liquid_searches;
    long evaluations = 1;
    double rho0 = kLiquidStart0;
    double P0 = PRESS(rho0, R, T, mix);
    double rho1 = kLiquidStart1;
    double result = 0.0;
    bool found = false;
    for (int it = 0; it < kLiquidIterations; ++it) {
        ++evaluations;
        const double P1 = PRESS(rho1, R, T, mix);
        if (P1 == P0) break;
        const double rhon = rho1 - (P1 - P) * (rho0 - rho1) / (P0 - P1);
        if (rhon > rho1 && P1 >= P) {
            result = bisect(0.0, rho1, R, T, P, mix, evaluations);
            found = true;
            break;
        }
        if (std::fabs(1.0 - P1 / P) < kLiquidTolerance ||
            std::fabs(1.0 - rhon / rho1) < kLiquidTolerance) {
            result = rhon;
            found = true;
            break;
        }
        rho0 = rho1;
        P0 = P1;
        rho1 = rhon;
    }
    w.counts.pressure_evaluations += evaluations;
    return search_result(found, result, status::kNoLiquidRoot, status);
}

double RHOVAP(const EOSWRK& w, double R, double T, double P, const double* x, int n, MIXCOF& mix,
              int& status) {
    begin_search(w, x, n, mix, status);
    double rho = 0.0;
    double result = 0.0;
    bool found = false;
    long slopes = 0, evaluations = 0;
    for (int m = 1; m <= kVapourIterations; ++m) {
        double Pm, Dm;
        ++slopes;
        press_and_slope(rho, R, T, mix, Pm, Dm);
        if (m > 1 && Dm <= 0.0) {
            // the search has entered the mechanically unstable region
            if (Pm > P) {
                result = bisect(0.0, rho, R, T, P, mix, evaluations);
            } else {
                result = bisect(rho, kUpperBracket, R, T, P, mix, evaluations);
            }
            found = true;
            break;
        }
        const double rhon = rho - (Pm - P) / Dm;
        if (std::fabs(1.0 - rho / rhon) < kVapourTolerance) {
            result = rhon;
            found = true;
            break;
        }
        rho = rhon;
    }
    w.counts.slope_evaluations += slopes;
    w.counts.pressure_evaluations += evaluations;
    return search_result(found, result, status::kNoVapourRoot, status);
}

}  // namespace vorn

namespace vorn {

// P = rho T (R + B rho + ... + X): the T-free factor's part P/T, plus rho T
// times the factor's derivative (b0 and gamma do not depend on T).
double pressure_dt(double rho, double R, double T, const MIXCOF& mix, const MIXDER& der) {
    const double dB = mix.b1 / (T * T) - der.dBT;
    const double r2 = rho * rho;
    const double y = mix.gamma * r2;
    const double dX = y <= kExpCutoff ? (der.dG + der.dH * r2) * r2 * std::exp(-y) : 0.0;
    const double dfactor =
        rho * (dB + rho * (der.dC + rho * (der.dD + rho * (der.dE + rho * der.dF)))) + dX;
    return PRESS(rho, R, T, mix) / T + rho * T * dfactor;
}

}  // namespace vorn
