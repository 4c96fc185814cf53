// Small dense linear systems of the Newton solvers (N <= 4).
#pragma once

#include <cmath>
#include <utility>

namespace vorn {
namespace newton {

// Gaussian elimination with partial pivoting on the N x N system J d = b
// (N <= 4; J and b are overwritten, the part below the diagonal left
// unreduced), each pivot's reciprocal formed once. False when the system is singular or
// the solution is not finite.
template <int N>
inline bool solve_linear(double (&J)[4][4], double (&b)[4], double (&d)[4]) {
    double inv[N];  // the pivots' reciprocals
    #pragma GCC unroll 4
    for (int c = 0; c < N; ++c) {
        int p = c;
        #pragma GCC unroll 4
        for (int r = c + 1; r < N; ++r)
            if (std::fabs(J[r][c]) > std::fabs(J[p][c])) p = r;
        if (!(std::fabs(J[p][c]) > 0.0)) return false;
        if (p != c) {
            #pragma GCC unroll 4
            for (int k = 0; k < N; ++k) std::swap(J[p][k], J[c][k]);
            std::swap(b[p], b[c]);
        }
        inv[c] = 1.0 / J[c][c];
        #pragma GCC unroll 4
        for (int r = c + 1; r < N; ++r) {
            const double f = J[r][c] * inv[c];
            #pragma GCC unroll 4
            for (int k = c + 1; k < N; ++k) J[r][k] -= f * J[c][k];
            b[r] -= f * b[c];
        }
    }
    #pragma GCC unroll 4
    for (int r = N - 1; r >= 0; --r) {
        double s = b[r];
        #pragma GCC unroll 4
        for (int k = r + 1; k < N; ++k) s -= J[r][k] * d[k];
        d[r] = s * inv[r];
    }
    #pragma GCC unroll 4
    for (int r = 0; r < N; ++r)
        if (!std::isfinite(d[r])) return false;
    return true;
}

// The 4 x 4 system by its adjugate from the 2 x 2 minors of the first two
// and the last two rows (one division, no chain of pivots); where the
// determinant is small against the rows' sizes, solve_linear<4>.
inline bool solve_adjugate4(double (&J)[4][4], double (&b)[4], double (&d)[4]) {
    const double(&a)[4][4] = J;
    const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    double scale = 1.0;
    for (int r = 0; r < 4; ++r)
        scale *= std::fabs(a[r][0]) + std::fabs(a[r][1]) + std::fabs(a[r][2]) + std::fabs(a[r][3]);
    if (!(std::fabs(det) > 1e-8 * scale)) return solve_linear<4>(J, b, d);
    const double inv = 1.0 / det;
    const double m[4][4] = {
        {a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3, -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3,
         a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3, -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3},
        {-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1, a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1,
         -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1, a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1},
        {a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0, -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0,
         a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0, -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0},
        {-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0, a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0,
         -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0, a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0}};
    for (int r = 0; r < 4; ++r) {
        d[r] = (m[r][0] * b[0] + m[r][1] * b[1] + m[r][2] * b[2] + m[r][3] * b[3]) * inv;
        if (!std::isfinite(d[r])) return false;
    }
    return true;
}

// solve_linear for a size known only at run time (2, 3 or 4).
inline bool solve_linear(int N, double (&J)[4][4], double (&b)[4], double (&d)[4]) {
    switch (N) {
        case 2: return solve_linear<2>(J, b, d);
        case 3: return solve_linear<3>(J, b, d);
        case 4: return solve_adjugate4(J, b, d);
        default: return false;
    }
}

}  // namespace newton
}  // namespace vorn
