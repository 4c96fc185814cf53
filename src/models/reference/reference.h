// The reference-accuracy model: the Helmholtz-energy equations of state of
// nitrogen, argon and oxygen and their mixture model (reducing functions and
// a departure function per pair). Plain functions of their arguments and of a
// plain-data working set; nothing here allocates, prints or keeps state
// outside the working set the caller passes.
//
// Units: T K, rho mol/m3, P Pa, h J/mol, s J/(mol K), cv cp J/(mol K),
// w m/s, M kg/mol. Compositions: three mole fractions N2, Ar, O2 (a pure
// fluid or a binary is a composition with zeros).
#pragma once

namespace vorn {
namespace reference {

constexpr int kComponents = 3;

// Which pair parameters drive the reducing functions and the departure
// function: the 2000 mixture model (in force), or the GERG-2008 pairs.
enum class PairSet { lemmon2000 = 0, gerg2008 = 1 };

// Results of these routines: 0 success, otherwise one of these.
enum Result {
    kOk = 0,
    kInvalid = 1,          // argument not finite or outside its domain
    kNoRoot = 2,           // no density root of the phase asked for at (T, P, x)
    kNotConverged = 3,     // an iteration (flash, saturation) did not converge
    kTrivial = 4,          // the solution found has two identical phases
    kOutsideRange = 5      // outside the model's range (T, P)
};

enum class Phase { liquid = 0, vapour = 1 };

// The model's range: the equation of state is evaluated for
// kTemperatureLow <= T <= kTemperatureHigh and P <= kPressureHigh.
// (Values set by the implementation; see reference.cpp.)
extern const double kTemperatureLow;
extern const double kTemperatureHigh;
extern const double kPressureHigh;

// Everything about one homogeneous phase at (T, rho, x).
struct PhaseState {
    double T = 0, rho = 0, P = 0;
    double x[kComponents] = {0, 0, 0};
    double M = 0;            // molar mass, kg/mol
    double R = 0;            // the mixture's gas constant, J/(mol K)
    double Z = 0;
    double h = 0, s = 0;     // with every ideal-gas block in force (the offsets too)
    double a = 0;            // molar Helmholtz energy, J/mol, on the same footing
    double cv = 0, cp = 0, w = 0;
    double joule_thomson = 0;   // (dT/dP)_h, K/Pa
    double kappa_T = 0;         // isothermal compressibility, 1/Pa
    double beta_P = 0;          // isobaric expansivity, 1/K
    double dP_drho_T = 0;       // (dP/drho)_T, Pa m3/mol
    double dP_dT_rho = 0;       // (dP/dT)_rho, Pa/K
    double ln_phi[kComponents] = {0, 0, 0};
};

// Working set the model may keep between calls: the last state's roots,
// stationary point of the stability test and split, used as starting values
// when the next state has the same feed and pair set and a nearby T and P
// (never as results). A zero-initialised one is valid. Results from a kept
// workset agree with those from a fresh one to the routines' tolerances
// (equal fugacities within 1e-12, densities to rounding), not bit for bit:
// a caller that needs results independent of the calls before passes a
// fresh (zero-initialised) workset.
struct Workset {
    int valid = 0;              // 1: the fields below describe the last tp_state call
    int pairs = 0;              // its PairSet
    double z[kComponents] = {0, 0, 0};
    double T = 0, P = 0;
    double rho_liquid = 0, rho_vapour = 0;   // the feed's roots (0: none found)
    int trial_valid = 0;        // 1: trial_w is a non-trivial stationary point (as iterated)
    int trial_phase = 0;        // its Phase
    double trial_w[kComponents] = {0, 0, 0};
    double trial_rho = 0;
    int split_valid = 0;        // 1: the last state split into the phases below
    double vapour_fraction = 0;
    double x[kComponents] = {0, 0, 0}, y[kComponents] = {0, 0, 0};
    double rho_l = 0, rho_v = 0;
};

// One phase at given T, rho, x. Returns kOk or kInvalid.
int phase_at_density(const double* x, double T, double rho, PhaseState& out,
                     PairSet pairs = PairSet::lemmon2000);

// The density root of a phase at (T, P, x), searched from the phase's own
// side (from the ideal gas for the vapour, from a compressed liquid for the
// liquid). `guess` is not used: a start on the other phase's branch could
// give that phase's root, and the search from its own side is the one that
// cannot. Returns kOk, kInvalid, kOutsideRange, kNoRoot (no root of that
// phase: beyond its spinodal) or kNotConverged.
int density(const double* x, double T, double P, Phase phase, double guess, double& rho,
            PairSet pairs = PairSet::lemmon2000);

// The equilibrium state at T, P of feed z: one phase (the stable root), or
// two phases in equilibrium (equal fugacities to 1e-12).
struct TpState {
    int phases = 0;                 // 1 or 2
    double vapour_fraction = 0;     // molar; 0 or 1 for one phase
    PhaseState liquid, vapour;      // a one-phase state fills the block of its phase
                                    // (liquid-like or vapour-like root)
};
int tp_state(const double* z, double T, double P, TpState& out, Workset& work,
             PairSet pairs = PairSet::lemmon2000);

// Saturation of pure component `component` (0 N2, 1 Ar, 2 O2) at T: the
// vapour pressure and the saturated densities (equal pressure and Gibbs
// energy in both phases). Returns kOk, kInvalid, kOutsideRange (T below the
// triple point or not below the critical temperature) or kNotConverged.
int saturation_pure(int component, double T, double& P, double& rho_liquid, double& rho_vapour);

// A bubble point (q = 0: the feed z is the liquid, the incipient phase a
// vapour) or dew point (q = 1: the feed is the vapour) of a mixture, at given
// T (the pressure found) or given P (the temperature found): the incipient
// phase's composition and both densities, at equal fugacities within 1e-12.
// Returns kOk, kInvalid, kOutsideRange, kNotConverged or kTrivial (the two
// phases became one: the critical region).
struct SaturationPoint {
    double T = 0, P = 0;
    double incipient[kComponents] = {0, 0, 0};
    double rho_liquid = 0, rho_vapour = 0;
};
int saturation_at_temperature(const double* z, double T, int q, SaturationPoint& out,
                              PairSet pairs = PairSet::lemmon2000);
int saturation_at_pressure(const double* z, double P, int q, SaturationPoint& out,
                           PairSet pairs = PairSet::lemmon2000);

}  // namespace reference
}  // namespace vorn
