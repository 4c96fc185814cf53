// The Bender equation of state: temperature set-up, mixture coefficients,
// pressure and density roots, residual chemical potentials, auxiliary
// component data and the caloric properties of a phase.
//
// Units: T in K, P in kPa, molar density rho in mol/dm3, R in J/(mol K)
// (callers pass kGasConstant), so that rho*R*T is in kPa.
// Positions k are zero-based (0 nitrogen, 1 argon, 2 oxygen in the library's
// fixed component list).
//
// Glossary of the legacy routine names used throughout the library (the
// folder each lives in; see docs/design.md for the layers):
//   legacy   HTVN    state at given temperature and pressure
//            THVN    temperature (and state) at given pressure and enthalpy
//            TSVN    temperature (and state) at given pressure and entropy
//            TLVN    saturation temperature at given pressure (equation of state)
//            PLVN    saturation pressure at given temperature (equation of state)
//            BUBBLE  bubble point at given pressure (K-value model)
//            DEW     dew point at given pressure (K-value model)
//   legacy   TPSTAT  flash at (T, P) and every property of the phases present
//            FLASH   isothermal flash (Rachford-Rice split, K-value update)
//            HSPLIT  phase split matching an enthalpy where it jumps (THVN)
//            TSATRF  refinement of a saturation temperature (TLVN)
//            PDEW    dew pressure by bisection with the flash (PLVN)
//            PBUB    bubble pressure by successive substitution (PLVN)
//            RFIND   bracketed scalar root finder, RFNEXT its proposal step
//   models/bender
//            KVALUE  K-value model (KVALUE_T: its temperature terms, KVALUE_X:
//                    the composition part)
//   legacy   SATSTA  completion of a saturation point with the equation of
//                    state; SATPROP its part after the density searches
//   models/bender
//            EOSSET  equation-of-state set-up at a temperature (working set
//                    EOSWRK); EOSSET_SECOND its second temperature
//                    derivatives, formed on first use; EOSSET_AT EOSSET
//                    unless already set up at that temperature
//            EOSMIX  mixture coefficients of a phase (MIXCOF)
//            EOSDER  their temperature derivatives and density integrals (MIXDER)
//            PRESS   pressure; DPDRHO its density derivative
//            RHOLIQ  liquid-side density root; RHOVAP vapour-side; RHOBIS the
//                    bisection both fall back on
//            FUGLN   residual chemical potential ln(phi) + ln(Z) of one
//                    component; FUGLN_ALL of every component of a phase
//            AUXSET  auxiliary component data (working set AUXWRK)
//            IDGAS   ideal-gas enthalpy, entropy and heat capacity at T
//            PSATR   vapour pressure over pressure; DLNPS its temperature
//                    derivative
//            ENTHAL, ENTROP, CVMIX, CPMIX  enthalpy, entropy, cv and cp of a phase
//   models/bender
//            TRANCS  viscosity and conductivity by corresponding states
//                    (MIXTCS for one phase)
//            TRANKT  the same by kinetic theory (MIXTKT for one phase)
//   core     FILLREC the record builder
//   models/bender
//            SURFTN  the surface tension
#pragma once

#include <cmath>
#include <limits>

namespace vorn {

// Evaluation counters of the kernels a routine runs, beside the density
// searches counted in EOSWRK::density_searches: each is the number of calls
// since the working set was zeroed. The kernels that receive the working set
// count themselves (EOSSET, RHOLIQ, FUGLN, FUGLN_ALL, EOSDER); the others are
// counted where the routines call them. Read by the benchmarks, which set
// them against the kernels' median times; no result depends on them.
struct KernelCounts {
    long setups = 0;            // EOSSET
    long second_setups = 0;     // EOSSET_SECOND forming the second derivatives of a set-up
    long liquid_searches = 0;   // RHOLIQ (the vapour side: density_searches - liquid_searches)
    long pressure_evaluations = 0;  // PRESS in RHOLIQ and in the bisections of both searches
    long slope_evaluations = 0;     // PRESS with DPDRHO in RHOVAP's Newton steps
    long fugacity_phases = 0;   // FUGLN_ALL: every component of one phase
    long fugacity_single = 0;   // FUGLN: one component
    long derivative_sets = 0;   // EOSDER
    long enthalpies = 0;        // ENTHAL
    long entropies = 0;         // ENTROP
    long heat_capacities = 0;   // CVMIX with CPMIX
    long ideal_gas = 0;         // IDGAS
    long vapour_pressures = 0;  // PSATR, one component
    long kvalue_t = 0;          // the K-value model's temperature terms (KVALUE_T; KVALUE: both)
    long kvalue_x = 0;          // and its composition part (KVALUE_X)
    long rr_evaluations = 0;    // Rachford-Rice residuals of the flash, each with its RFIND step
    long transport_calls = 0;   // TRANCS with TRANKT
    long transport_phases = 0;  // the phases those calls evaluated (1 or 2 each)
    long records = 0;           // FILLREC, with the compressibility factors and SURFTN
};

// Working set at the temperature of the latest EOSSET.
struct EOSWRK {
    int n = 0;                 // number of positions in the component list
    int index[3] = {0, 0, 0};  // table row of each position (0 N2, 1 Ar, 2 O2; -1 unknown code)
    double a[3][20] = {};      // a1..a20 of each position (a[p][0] is a1)
    // temperature functions of each position at the set-up temperature
    double BT[3] = {}, C[3] = {}, D[3] = {}, E[3] = {}, F[3] = {}, G[3] = {}, H[3] = {};
    // pair interaction k, dk/dT, d2k/dT2 by position; only [q][p] with q > p is non-zero
    double KX[3][3] = {}, KD[3][3] = {}, KDD[3][3] = {};
    double T = 0.0;            // set-up temperature
    // Per-position values derived once per set-up (same expressions as where
    // they are used): first and second temperature derivatives of BT, C, G, H,
    // the roots taken by the mixing rules (NaN where the argument is negative,
    // i.e. outside the temperature window), and the per-position summands of
    // the mixture derivatives.
    double dBT[3] = {}, dC[3] = {}, dG[3] = {}, dH[3] = {};
    double sqrtBT[3] = {}, cbrtC[3] = {}, sqrtA2[3] = {}, sqrtA20[3] = {};
    double dBTterm[3] = {};   // BT_i'/sqrt(BT_i)
    double dCterm[3] = {};    // C_i' C_i^(-2/3)
    // The second derivatives and their summands are formed on first use
    // (EOSSET_SECOND; only EOSDER with flag 1 reads them), once per set-up.
    mutable double d2BT[3] = {}, d2C[3] = {}, d2G[3] = {}, d2H[3] = {};
    mutable double d2BTterm[3] = {};  // (BT_i'' - 0.5 BT_i'^2/BT_i)/sqrt(BT_i)
    mutable double d2Cterm[3] = {};   // C_i^(-2/3) (C_i'' - (2/3) C_i'^2/C_i)
    mutable int second_derivatives_ready = 0;  // 1 when the six above belong to this set-up
    int in_window = 0;        // 1 when every BT_i and C_i of the list is positive at T
    // Evaluation counter: density searches (RHOLIQ and RHOVAP) run on this
    // working set since it was zeroed. Read by the benchmarks; no result
    // depends on it.
    mutable long density_searches = 0;
    // The other kernels' counters (see KernelCounts).
    mutable KernelCounts counts;
};

// Ten mixture coefficients of one phase.
struct MIXCOF {
    double b0 = 0, b1 = 0, gamma = 0, BT = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0;
};

// Temperature derivatives of the mixture coefficients and the two density
// integrals of the exponential term.
struct MIXDER {
    double dBT = 0, dC = 0, dD = 0, dE = 0, dF = 0, dG = 0, dH = 0;  // elements 1-7
    double d2TBT = 0, d2TC = 0, d2TG = 0, d2TH = 0;                  // elements 8-11: d2(T*X)/dT2
    double I1 = 0, I2 = 0;                                           // elements 12-13
};

// Auxiliary working set: vapour-pressure correlation, ideal-gas data, and the
// ideal-gas functions at the temperature of the latest IDGAS.
struct AUXWRK {
    int n = 0;
    double Tc[3] = {};    // Tc', K
    double Pc[3] = {};    // Pc', kPa (bar value x 100)
    double VA[3] = {}, VB[3] = {}, VC[3] = {}, VD[3] = {}, VE[3] = {};
    double a[3] = {}, b[3] = {}, c[3] = {}, d[3] = {};  // ideal-gas cp, J units (x kCalorie)
    double Tb[3] = {};    // normal boiling point, K
    double dHv[3] = {};   // heat of vaporisation at Tb, J/mol
    double HIG[3] = {};   // J/mol
    double SIG[3] = {};   // J/(mol K)
    double CPIG[3] = {};  // J/(mol K)
};

// Temperature window (K) inside which every BT_i and C_i is positive; computed
// once in double precision from the constants. Open interval.
double eos_t_low();
double eos_t_high();

// --- set-up and mixing ---
void EOSSET(EOSWRK& w, const int* codes, int n, double T);
// The second temperature derivatives of the set-up (d2BT ... d2Cterm), unless
// formed already since the last EOSSET: the values EOSSET would have formed
// with the others (the same expressions on the same numbers).
void EOSSET_SECOND(const EOSWRK& w);
// EOSSET unless w holds already the set-up of these codes at exactly this T
// (the same bits): a set-up depends on its arguments alone, so the working
// set is then what EOSSET would write. For loops that keep T from one pass
// to the next; a routine's first set-up calls EOSSET itself.
void EOSSET_AT(EOSWRK& w, const int* codes, int n, double T);
void EOSMIX(const EOSWRK& w, const double* x, int n, MIXCOF& mix);
// flag == 1: all thirteen elements; otherwise elements 8-11 are zero.
void EOSDER(const EOSWRK& w, double T, double rho, const double* x, int n, const MIXCOF& mix,
            MIXDER& der, int flag);

// --- pressure equation and density roots ---
double PRESS(double rho, double R, double T, const MIXCOF& mix);
double DPDRHO(double rho, double R, double T, const MIXCOF& mix);
// PRESS and DPDRHO at one density with one exponential, each bit for bit its
// routine's value (for the Newton solvers' density steps).
void pressure_and_slope(double rho, double R, double T, const MIXCOF& mix, double& P, double& D);
// Liquid-side root (status 0 or 56) and vapour-side root (status 0 or 57).
// Both build mix with EOSMIX and return 0 for "no root".
double RHOLIQ(const EOSWRK& w, double R, double T, double P, const double* x, int n, MIXCOF& mix,
              int& status);
double RHOVAP(const EOSWRK& w, double R, double T, double P, const double* x, int n, MIXCOF& mix,
              int& status);
double RHOBIS(double lo, double hi, double R, double T, double P, const MIXCOF& mix);

// --- residual chemical potential: ln(phi_k) + ln(Z) of position k (zero-based) ---
double FUGLN(const EOSWRK& w, double rho, double R, double T, const double* x, int n,
             const MIXCOF& mix, int k);
// FUGLN of every position 0..n-1 of one phase into mu[0..n-1], bit-for-bit
// the values of n separate calls, for a fraction of the cost.
void FUGLN_ALL(const EOSWRK& w, double rho, double R, double T, const double* x, int n,
               const MIXCOF& mix, double* mu);

// Analytic derivatives for the Newton solvers, one phase at density rho
// (mixture coefficients mix, their temperature derivatives der from EOSDER):
// mu[k] as FUGLN_ALL, dmu_drho[k] = d mu_k/d rho at fixed T and x, dmu_dT[k]
// = d mu_k/dT at fixed rho and x (dmu_dT null: skipped, der not read).
void fugacity_derivatives(const EOSWRK& w, double rho, double R, double T, const double* x, int n,
                          const MIXCOF& mix, const MIXDER& der, double* mu, double* dmu_drho,
                          double* dmu_dT);
// d ln phi_k/dx_j at fixed T and P of one phase at its density rho (mixture
// coefficients mix at x), the three mole fractions taken as independent:
// g[k][j], k and j = 0..n-1.
void fugacity_composition_slopes(const EOSWRK& w, double rho, double R, double T, const double* x,
                                 int n, const MIXCOF& mix, double (*g)[3]);
// dP/dT at fixed density and composition, kPa/K (PRESS differentiated).
double pressure_dt(double rho, double R, double T, const MIXCOF& mix, const MIXDER& der);

// --- auxiliary data ---
void AUXSET(AUXWRK& aux, const int* codes, int n);
void IDGAS(AUXWRK& aux, int n, double T);
double PSATR(const AUXWRK& aux, double T, double P, int k);           // Psat_k(T)/P
double DLNPS(const AUXWRK& aux, double T, double P, double f, int k);  // f * dln(Psat_k)/dT

// --- caloric properties of a phase ---
double ENTHAL(double P, double rho, double R, double T, const double* x, const double* hig, int n,
              const MIXCOF& mix, const MIXDER& der);
double ENTROP(double rho, double R, double T, const double* x, const double* sig, int n,
              const MIXCOF& mix, const MIXDER& der);
double CVMIX(double rho, double R, double T, const double* x, const double* cpig, int n,
             const MIXDER& der);
double CPMIX(double rho, double R, double T, double cv, const MIXCOF& mix, const MIXDER& der);

// --- helpers shared by the routines above ---
// Bender constants a1..a20 by table row (0 nitrogen, 1 argon, 2 oxygen).
extern const double kBenderConstants[3][20];
// Table row of a component code, -1 for an unknown code.
int eos_table_index(int code);
// Square and cube roots that return NaN for a negative argument (never a
// silent real cube root of a negative number). Inline: the mixing rules and
// FUGLN take several per component.
inline double eos_checked_sqrt(double v) {
    return v < 0.0 ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(v);
}
inline double eos_checked_cbrt(double v) {
    // std::cbrt would return a real root of a negative argument; the mixing
    // rule is defined only for positive C, so a negative value gives NaN.
    return v < 0.0 ? std::numeric_limits<double>::quiet_NaN() : std::cbrt(v);
}
// Pure-fluid BT and C of one row of constants at T (the set-up's expressions).
double eos_bt(const double* a, double T);
double eos_c(const double* a, double T);

}  // namespace vorn
