// K-value model: reduced vapour pressure with composition corrections.
#pragma once

namespace vorn {

// P in Pa, T in K, x the liquid mole fractions (three positions, not
// normalised). Writes K, y = K*x (not normalised) and S = -1 + sum(y).
void KVALUE(double P, double T, const double* x, double* y, double* K, double& S);

// KVALUE in two steps, for repeated calls at one temperature and pressure:
// the parts that depend on T and P alone (the reduced vapour pressures over
// P, the pair polynomials in T), then the composition. KVALUE_X(t, ...) after
// KVALUE_T(P, T, t) gives bit-for-bit what KVALUE(P, T, ...) gives.
struct KvalueAtT {
    double k0[3];
    double pair[3][3];
};
void KVALUE_T(double P, double T, KvalueAtT& t);
void KVALUE_X(const KvalueAtT& t, const double* x, double* y, double* K, double& S);

}  // namespace vorn
