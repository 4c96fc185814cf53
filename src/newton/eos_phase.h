// Equation-of-state pieces shared by the Newton solvers: density roots solved
// to full precision and each phase's ln phi with its temperature and pressure
// slopes at fixed composition.
#pragma once

#include <cmath>
#include <utility>

#include "models/bender/eos.h"

namespace vorn {
namespace newton_eos {

// The density root of one phase at T (K), P (kPa), composition x (eos set up
// at T), polished to full precision by Newton steps on the pressure equation.
// With guess > 0 the steps start from guess (a nearby root of the same phase,
// e.g. the previous trial's) and fall back on the library's search when they
// do not settle; otherwise the search (RHOLIQ or RHOVAP) runs first. False
// with status 56/57 when no root is found.
bool density(const EOSWRK& eos, double T, double P, const double* x, bool liquid, double guess,
             double& rho, MIXCOF& mix, int& status);

// ln phi of each component of a phase at its density rho (mix its mixture
// coefficients, der their temperature derivatives from EOSDER), and when the
// pointers are given d ln phi/dT at fixed P and composition and d ln phi/d ln P
// at fixed T and composition.
void lnphi(const EOSWRK& eos, double T, double P, const double* x, double rho, const MIXCOF& mix,
           const MIXDER& der, double* ln_phi, double* dlnphi_dT, double* dlnphi_dlnP);

// ln phi of each component of a phase alone (its own density, from guess as
// density() takes it), for the difference quotients in the composition.
bool lnphi_only(const EOSWRK& eos, double T, double P, const double* x, bool liquid,
                double* ln_phi, int& status, double guess = 0.0);

// d ln phi_i / d x_j of a phase (i = 0..2 into d) by a forward difference of
// kCompositionDifference in x_j, the perturbed composition normalised: base is
// ln phi at x, rho the phase's density there (the guess of the perturbed
// root). False with status 56/57 when no root is found.
bool lnphi_composition_slope(const EOSWRK& eos, double T, double P, const double* x, bool liquid,
                             const double* base, double rho, int j, double* d, int& status);

// Gaussian elimination with partial pivoting on the N x N system J d = b
// (N <= 4; J and b are overwritten, the part below the diagonal left
// unreduced), each pivot's reciprocal formed once. False when the system is singular or
// the solution is not finite.
template <int N>
inline bool solve_linear(double (&J)[4][4], double (&b)[4], double (&d)[4]) {
    double inv[N];  // the pivots' reciprocals
    for (int c = 0; c < N; ++c) {
        int p = c;
        for (int r = c + 1; r < N; ++r)
            if (std::fabs(J[r][c]) > std::fabs(J[p][c])) p = r;
        if (!(std::fabs(J[p][c]) > 0.0)) return false;
        if (p != c) {
            for (int k = 0; k < N; ++k) std::swap(J[p][k], J[c][k]);
            std::swap(b[p], b[c]);
        }
        inv[c] = 1.0 / J[c][c];
        for (int r = c + 1; r < N; ++r) {
            const double f = J[r][c] * inv[c];
            for (int k = c + 1; k < N; ++k) J[r][k] -= f * J[c][k];
            b[r] -= f * b[c];
        }
    }
    for (int r = N - 1; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < N; ++k) s -= J[r][k] * d[k];
        d[r] = s * inv[r];
    }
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

// Step of the forward differences of ln phi in a composition.
constexpr double kCompositionDifference = 1e-7;

}  // namespace newton_eos
}  // namespace vorn
