// What both transport routines share: Wilke's interaction matrix of the
// component viscosities, and the choice of the phases a call evaluates.
#pragma once

#include <cmath>

#include "model/constants.h"

namespace vorn {

// phi[i][j] = (1 + sqrt(mu_i/mu_j) (M_j/M_i)^(1/4))^2 / sqrt(8 (1 + M_i/M_j)),
// 0 on the diagonal; mu in any one unit, M g/mol.
inline void wilke_matrix(const double* mu, const double* M, int n,
                         double phi[kComponents][kComponents]) {
    const double root8 = std::sqrt(8.0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i == j) {
                phi[i][j] = 0.0;
                continue;
            }
            const double t = 1.0 + std::sqrt(mu[i] / mu[j]) * std::pow(M[j] / M[i], 0.25);
            phi[i][j] = t * t / (root8 * std::sqrt(1.0 + M[i] / M[j]));
        }
    }
}

// The phases of a call (transport.h): with flag 1 and beta 0 the liquid only,
// with flag 1 and beta 1 the vapour, copied into the liquid outputs,
// otherwise the liquid and then the vapour. liquid() and vapour() evaluate
// one phase into its outputs.
template <class Liquid, class Vapour>
void evaluate_phases(int flag, double beta, Liquid liquid, Vapour vapour, double& lamL,
                     double& muL, const double& lamV, const double& muV) {
    if (flag == 1 && beta == 0.0) {
        liquid();
    } else if (flag == 1 && beta == 1.0) {
        vapour();
        lamL = lamV;
        muL = muV;
    } else {
        liquid();
        vapour();
    }
}

}  // namespace vorn
