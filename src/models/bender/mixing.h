// What both transport routines share: Wilke's interaction matrix of the
// component viscosities, and the choice of the phases a call evaluates.
#pragma once

#include <cmath>

#include "models/bender/constants.h"
#include "models/bender/transport.h"

namespace vorn {

// The factors of Wilke's matrix that depend on the molar masses alone, for
// the library's components (kMolarMass): root4[i][j] = (M_j/M_i)^(1/4) and
// den[i][j] = sqrt(8) sqrt(1 + M_i/M_j), formed once (the values are
// constants; a thread-safe static, no working storage).
struct WilkeMassTerms {
    double root4[kComponents][kComponents];
    double den[kComponents][kComponents];
};
inline const WilkeMassTerms& wilke_mass_terms() {
    static const WilkeMassTerms terms = [] {
        const double* M = kMolarMass;
        const double root8 = std::sqrt(8.0);
        WilkeMassTerms t{};
        for (int i = 0; i < kComponents; ++i)
            for (int j = 0; j < kComponents; ++j) {
                t.root4[i][j] = std::pow(M[j] / M[i], 0.25);
                t.den[i][j] = root8 * std::sqrt(1.0 + M[i] / M[j]);
            }
        return t;
    }();
    return terms;
}

// phi[i][j] = (1 + sqrt(mu_i/mu_j) (M_j/M_i)^(1/4))^2 / sqrt(8 (1 + M_i/M_j))
// of the library's components (M = kMolarMass, g/mol), 0 on the diagonal; mu
// in any one unit.
inline void wilke_matrix(const double* mu, double phi[kComponents][kComponents]) {
    const WilkeMassTerms& m = wilke_mass_terms();
    for (int i = 0; i < kComponents; ++i) {
        for (int j = 0; j < kComponents; ++j) {
            if (i == j) {
                phi[i][j] = 0.0;
                continue;
            }
            const double t = 1.0 + std::sqrt(mu[i] / mu[j]) * m.root4[i][j];
            phi[i][j] = t * t / m.den[i][j];
        }
    }
}

// Critical compressibility factor of a component from its Riedel factor.
inline double critical_compressibility(double alpha) { return 1.0 / ((alpha - 7.0) * 0.26 + 3.72); }

// The phases of a call (transport.h): the liquid only, the vapour copied into
// the liquid outputs, or the liquid and then the vapour. liquid() and
// vapour() evaluate one phase into its outputs.
template <class Liquid, class Vapour>
void evaluate_phases(TransportPhases phases, double beta, Liquid liquid, Vapour vapour,
                     double& lamL, double& muL, const double& lamV, const double& muV) {
    const bool present = phases == TransportPhases::present;
    if (present && beta == 0.0) {
        liquid();
    } else if (present && beta == 1.0) {
        vapour();
        lamL = lamV;
        muL = muV;
    } else {
        liquid();
        vapour();
    }
}

}  // namespace vorn
