// Viscosity and thermal conductivity of the liquid and the vapour, by
// corresponding states (TRANCS) and by kinetic theory (TRANKT).
//
// Arguments (both routines): T K; P kPa (not read); R J/(mol K); M molar
// masses g/mol; Pc critical pressures kPa and Tc critical temperatures K of
// the auxiliary data; cpig ideal-gas heat capacities J/(mol K) at T; n the
// component count; xL, xV the phase compositions; outputs lamL, lamV in
// W/(m K) and muL, muV in Pa s; alpha the Riedel factors; vL, vV molar
// volumes dm3/mol; flag 1 honours beta (vapour fraction): beta == 0
// evaluates the liquid only and leaves the vapour outputs untouched,
// beta == 1 evaluates the vapour and copies it into the liquid outputs;
// any other flag evaluates both phases.
#pragma once

namespace vorn {

void TRANCS(double T, double P, double R, const double* M, const double* Pc, const double* Tc,
            const double* cpig, int n, const double* xL, const double* xV, double& lamL,
            double& lamV, double& muL, double& muV, const double* alpha, double vL, double vV,
            int flag, double beta);

void TRANKT(double T, double P, double R, const double* M, const double* Pc, const double* Tc,
            const double* cpig, int n, const double* xL, const double* xV, double& lamL,
            double& lamV, double& muL, double& muV, const double* alpha, double vL, double vV,
            int flag, double beta);

}  // namespace vorn
