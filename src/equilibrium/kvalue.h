// K-value model: reduced vapour pressure with composition corrections.
#pragma once

namespace vorn {

// P in Pa, T in K, x the liquid mole fractions (three positions, not
// normalised). Writes K, y = K*x (not normalised) and S = -1 + sum(y).
void KVALUE(double P, double T, const double* x, double* y, double* K, double& S);

}  // namespace vorn
