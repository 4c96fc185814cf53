// Bracketed scalar root finder driven by reverse communication. The caller
// evaluates the function wherever the search asks and applies its own
// convergence test and evaluation limit; the search only keeps the bracket and
// proposes the next abscissa. Defined here, inline: the flash's Rachford-Rice
// solution calls it for every residual.
#pragma once

namespace vorn {

struct RootSearch {
    int first = 0;     // 1 until the midpoint residual has been folded in, 2 afterwards
    int method = 0;    // next proposal: 1 regula falsi, 2 bisection, 3 corrected Newton step
    double centre = 0; // current iterate
    double xeval = 0;  // abscissa to evaluate next (the root when done)
    double feval = 0;  // caller stores f(xeval) here before the next call
    double fa = 0, fb = 0, flast = 0, curv = 0, slope = 0;
    double a = 0, b = 0;  // bracket ends
};

// Proposal step; returns 1 only when a bisection point falls outside the bracket.
inline int RFNEXT(int& method, double& a, double& fa, double& b, double& fb, double& centre,
                  double& flast, double& xeval, double& curv, double& slope) {
    for (;;) {
        const int used = method;
        double x;
        int next;
        if (method == 1) {
            // Regula falsi through the two bracket ends.
            x = (a * fb - b * fa) / (fb - fa);
            next = 2;
        } else if (method == 2) {
            // Bisection; it also stores what the corrected Newton step needs.
            x = (a + b) / 2.0;
            curv = fa + fb;
            slope = (fa - fb) / (a - b);
            next = 3;
        } else {
            // Newton step from the centre with a curvature correction, both
            // derivatives estimated from the last bisection; b - a is the
            // already halved bracket width.
            const double w = b - a;
            const double c = (curv - 2.0 * flast) * flast / (w * w);
            curv = c;
            x = centre - (flast / slope) * (1.0 + (c / 2.0) / (slope * slope - c));
            next = 1;
        }
        centre = x;
        xeval = x;
        method = next;
        if ((x - a) * (x - b) <= 0.0) return 0;  // inside the bracket, ends included
        if (used == 2) return 1;
        // A proposal outside the bracket is replaced by a bisection.
        method = 2;
    }
}

namespace rfind_detail {
inline void propose(int& code, RootSearch& s) {
    code = RFNEXT(s.method, s.a, s.fa, s.b, s.fb, s.centre, s.flast, s.xeval, s.curv, s.slope) == 1
               ? 1
               : 4;
}
}  // namespace rfind_detail

// code in/out: call with 1 to start; on return 1 = done (root in xeval),
// 2 = no sign change, 3/4/5 = evaluate f(xeval) into feval and call again.
inline void RFIND(double lo, double hi, int& code, RootSearch& s) {
    switch (code) {
        case 3:
            // The residual at lo has been stored; evaluate the midpoint next.
            s.fa = s.feval;
            s.xeval = s.centre;
            code = 4;
            return;
        case 4:
            // The point just evaluated is the centre.
            s.flast = s.feval;
            if (s.fa * s.feval > 0.0) {
                s.fa = s.feval;
                s.a = s.centre;
                if (s.first == 1) {
                    // lo and the midpoint agree in sign: the caller evaluates hi.
                    s.first = 2;
                    s.xeval = s.b;
                    code = 5;
                    return;
                }
            } else {
                // A zero product counts as a sign change.
                s.first = 2;
                s.b = s.centre;
                s.fb = s.feval;
            }
            rfind_detail::propose(code, s);
            return;
        case 5:
            // The point just evaluated is hi.
            s.fb = s.feval;
            if (s.fa * s.fb > 0.0) {
                code = 2;  // no sign change in [lo, hi]
                return;
            }
            rfind_detail::propose(code, s);
            return;
        default:
            // Code 1 or 2: a new search on [lo, hi].
            s.a = lo;
            s.b = hi;
            s.centre = (s.a + s.b) / 2.0;
            s.xeval = s.a;
            s.first = 1;
            s.method = 1;
            code = 3;
            return;
    }
}

}  // namespace vorn
