// The coefficients of the transport and surface-tension correlations of
// nitrogen, argon, oxygen and air (pseudo-pure), and the pseudo-pure air
// equation of state, as plain constant tables. The tables themselves
// (transport_tables.cpp) are written by scripts/gen-transport-tables.py from
// data/models/*.json.
#pragma once

#include "models/reference/fluid.h"

namespace vorn {
namespace reference {

constexpr int kMaxTransportTerms = 8;

// sum n tau^t delta^d exp(-g delta^l), g 0 or 1.
struct TransportTerms {
    int count;
    double n[kMaxTransportTerms], t[kMaxTransportTerms];
    int d[kMaxTransportTerms], l[kMaxTransportTerms], g[kMaxTransportTerms];
};

// eta0 = C sqrt(M_g T) / (sigma_nm^2 Omega), ln Omega = sum a_k (ln T*)^k,
// T* = T/(epsilon/k); M_g in g/mol, sigma in nm, eta0 in Pa s.
struct DiluteViscosity {
    double C, M_g, sigma_nm, epsilon_k;
    int count;
    double a[6];
};

// lambda0 = N_0 eta0[uPa s] + sum_{k>=1} N_k tau^t_k, tau = T_red/T.
struct DiluteConductivity {
    int count;
    double N[4], t[4];
};

// The simplified Olchowy-Sengers critical enhancement: q_D in 1/m, xi0 in m,
// T_ref, T_c K, rho_c mol/m3, p_c Pa.
struct CriticalEnhancement {
    double q_D, xi0, Gamma, gamma, R0, nu, k_B;
    double T_ref, T_c, rho_c, p_c;
};

// sigma = sum a_k (1 - T/T_c)^n_k, N/m; count 0: no correlation.
struct SurfaceTension {
    double T_c;
    int count;
    double a[4], n[4];
};

struct TransportFluid {
    const char* name;
    double R;                    // gas constant of the fluid's equation of state
    double T_red, rho_red;       // the equation's reducing state (conductivity)
    DiluteViscosity dilute_viscosity;
    double viscosity_T_red, viscosity_rho_red;   // reducing state of the residual viscosity
    TransportTerms residual_viscosity;           // n in Pa s
    DiluteConductivity dilute_conductivity;      // N in W/(m K)
    TransportTerms residual_conductivity;        // n in W/(m K)
    CriticalEnhancement critical;
    SurfaceTension surface;
};

// Transport of nitrogen, argon, oxygen (the library's component order) and
// air as a pseudo-pure fluid.
enum TransportFluidIndex { kTransportNitrogen = 0, kTransportArgon = 1, kTransportOxygen = 2,
                           kTransportAir = 3 };
extern const TransportFluid kTransportFluids[4];

// The pseudo-pure air equation of state (not the mixture model): the air
// correlation's critical enhancement takes its heat capacities and
// (dP/drho)_T from it.
extern const Fluid kAirPseudoPure;

// The composition the air correlation stands for: N2, Ar, O2.
extern const double kAirComposition[3];

}  // namespace reference
}  // namespace vorn
