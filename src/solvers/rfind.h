// Bracketed scalar root finder driven by reverse communication.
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
int RFNEXT(int& method, double& a, double& fa, double& b, double& fb, double& centre,
           double& flast, double& xeval, double& curv, double& slope);

// code in/out: call with 1 to start; on return 1 = done (root in xeval),
// 2 = no sign change, 3/4/5 = evaluate f(xeval) into feval and call again.
void RFIND(double lo, double hi, int& code, RootSearch& s);

}  // namespace vorn
