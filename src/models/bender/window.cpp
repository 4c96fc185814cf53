// The temperature window of the equation of state: BT_i = (a3 T^2 + a4 T + a5)/T^4
// and C_i = (a6 T^2 + a7 T + a8)/T^2 must be positive for the square and cube
// roots of the mixing rules. The window is the intersection over the three
// fluids of the temperatures where both numerators are positive.
#include <cmath>
#include <limits>

#include "models/bender/eos.h"

namespace vorn {

namespace {

struct Window {
    double lo, hi;
};

// Real roots r1 <= r2 of c2 t^2 + c1 t + c0 (c2 != 0); false when none.
bool quadratic_roots(double c2, double c1, double c0, double& r1, double& r2) {
    const double disc = c1 * c1 - 4.0 * c2 * c0;
    if (disc < 0.0) return false;
    const double q = -0.5 * (c1 + std::copysign(std::sqrt(disc), c1));
    double u = q / c2, v = c0 / q;
    if (u > v) {
        const double t = u;
        u = v;
        v = t;
    }
    r1 = u;
    r2 = v;
    return true;
}

// Narrows (lo, hi) to where c2 t^2 + c1 t + c0 > 0. Where the positive set
// has two pieces inside the window the lower piece is kept (does not occur
// for the three fluids).
void intersect_positive(double c2, double c1, double c0, Window& w) {
    double r1, r2;
    const bool real = quadratic_roots(c2, c1, c0, r1, r2);
    if (c2 < 0.0) {
        if (!real) {
            w.lo = w.hi = 0.0;  // never positive
            return;
        }
        if (r1 > w.lo) w.lo = r1;
        if (r2 < w.hi) w.hi = r2;
    } else if (real) {  // positive outside [r1, r2]
        if (r2 <= w.lo || r1 >= w.hi) return;
        if (r1 <= w.lo) {
            w.lo = r2;
        } else {
            w.hi = r1;
        }
    }
}

// The window, with each edge moved inward by whole ulps until every BT_i and
// C_i, evaluated with the set-up's own expressions, is strictly positive there.
Window compute_window() {
    Window w{0.0, std::numeric_limits<double>::infinity()};
    for (int f = 0; f < 3; ++f) {
        const double* a = kBenderConstants[f];
        intersect_positive(a[2], a[3], a[4], w);  // BT numerator
        intersect_positive(a[5], a[6], a[7], w);  // C numerator
    }
    auto positive_at = [](double T) {
        for (int f = 0; f < 3; ++f) {
            const double* a = kBenderConstants[f];
            if (!(eos_bt(a, T) > 0.0) || !(eos_c(a, T) > 0.0)) return false;
        }
        return true;
    };
    for (int i = 0; i < 64 && w.lo < w.hi && !positive_at(w.lo); ++i)
        w.lo = std::nextafter(w.lo, w.hi);
    for (int i = 0; i < 64 && w.lo < w.hi && !positive_at(w.hi); ++i)
        w.hi = std::nextafter(w.hi, w.lo);
    return w;
}

// The window depends on the constants alone: found on first use, then kept
// (a constant; initialised once even when threads race to it).
const Window& window() {
    static const Window w = compute_window();
    return w;
}

}  // namespace

double eos_t_low() { return window().lo; }
double eos_t_high() { return window().hi; }

}  // namespace vorn
