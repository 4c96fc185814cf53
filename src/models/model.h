// The seam between a model and the solvers built on it. The Newton solvers
// (src/newton) and the composed routines (src/composed) are templates on a
// model type M and see a model only through the members listed here; each
// model (src/models/<name>/) provides one such type, and the exported
// routines instantiate the solvers with it, so that every call is inlined as
// if written out and the results are those of the model's own functions.
//
// Units: T in K, P in kPa, molar density in mol/dm3, energies in J/mol.
//
// A model M (an object holding references to its working sets) offers:
//
//   typename M::Phase        one phase as the model carries it: a member
//                            `val` (core's PhaseValues: composition, density,
//                            caloric and transport values) and `frac`, plus
//                            the model's own sets at that density
//   typename M::State        both phases of a state (`liq`, `vap`) and the
//                            K-values `K`, as the record builder takes them
//
//   set-up and window
//     m.begin()                        the component data (once per routine)
//     m.set_temperature(T)             every temperature function at T
//     m.set_eos_temperature(T)         the equation of state's alone, unless
//                                      m.eos_set_at(T) already
//     M::t_low(), M::t_high()          the open temperature window of the model
//     M::gas_constant()                J/(mol K), the one of the start estimates
//     M::gas_constant(x)               J/(mol K), the one the values of a
//                                      composition x use (the same for every
//                                      x where the model has one constant)
//     M::molar_mass(x)                 g/mol of a composition
//
//   traits (static constexpr bool)
//     M::liquid_cv_holds_cp            a liquid's val.cv carries its cp (as the
//                                      record's liquid block takes it), else cv
//     M::has_helmholtz_energy          M::helmholtz_energy(ph), J/mol, after
//                                      m.values(): the model's own
//
//   one phase
//     m.density(T, P, x, liquid, guess, ph, status)
//                                      the phase's density root into ph.val.rho
//                                      (from guess > 0 when it settles there);
//                                      false with 56/57 when there is none
//     m.derivatives(T, x, ph)          what ln phi's slopes need at ph's density
//     m.lnphi(T, P, x, ph, ln_phi, d_dT, d_dlnP)
//                                      ln phi_i with d/dT at fixed P and x and
//                                      d/d ln P at fixed T and x (null: skipped)
//     m.lnphi_composition_slope(T, P, x, liquid, base, rho, j, d, status)
//                                      d ln phi_i / d x_j (base: ln phi at x)
//                                      by a forward difference
//     m.values(P, T, ph, liquid, entropy)
//                                      h or s (the one named, or both), cp,
//                                      cv, v, M
//     m.value_at(T, P, x, liquid, guess, entropy, status, ok)
//                                      h or s alone at another composition
//     m.complete(P, T, ph, entropy)    the other one of h and s
//     M::identical(rhoL, rhoV)         the two phases are the same fluid
//   the record (a model whose records are built elsewhere may leave these
//   out: a solver that writes a record then does not compile on it)
//     m.state_record(P, T, st, rec)    transport of the present phases, Z,
//                                      the surface tension and the record
//                                      (all-phases flag 0); st a M::State
//     m.saturated_record(P, T, liq, vap, L, V, rec)
//                                      the same for a saturation point (both
//                                      phases, all-phases flag 1)
//
//   the K-value rule
//     M::uses_fugacities(P)            the rule at P reads the phases' ln phi
//     m.kvalue_rule(T, P, x, liq, vap, slopes, r, status)
//                                      K_i of the rule and its slopes
//                                      (KRule, every element written); x the
//                                      liquid composition a correlation
//                                      takes; liq and vap (FugacityPhase,
//                                      with ln phi and its slopes) null: the
//                                      rule without its fugacity part (a
//                                      cheap first stage)
//     m.correlation(P, T, x, K, dK_dT, dK_dx), m.correlation_values(P, T, x, y, K, S)
//                                      the rule's part without fugacities,
//                                      where there is one (uses_fugacities
//                                      false); a model without one never has
//                                      them called
//
//   start estimates
//     m.boiling_point(i), m.vaporisation_heat(i), m.vapour_pressure(T, i),
//     m.vapour_pressure_slope(T, P, i)
#pragma once

namespace vorn {
namespace models {

// The K-values of a model's rule at (T, P, x, y) and their slopes: in T at
// fixed P and compositions, in ln P at fixed T and compositions, and in each
// liquid (dx) and vapour (dy) mole fraction, the mole fractions as passed
// (not normalised).
struct KRule {
    double K[3];
    double dT[3], dlnP[3];
    double dx[3][3], dy[3][3];
};

// The composition slopes a caller of the K-value rule needs: of each phase,
// the components j (at[0..count-1]) by whose mole fraction ln phi is
// differentiated, at the phase's composition x (as passed), its ln phi there
// (base) and density (the guess of the perturbed roots).
struct SlopeRequest {
    int count = 0;
    int at[3] = {};
    const double* x = nullptr;
};
struct KRuleSlopes {
    SlopeRequest liquid, vapour;
    // which slopes of KRule are formed (the others left as they were)
    bool in_T = true, in_lnP = true, in_x = true, in_y = true;
    // the fugacity part's composition slopes analytic where the model has
    // them, instead of by forward differences (m.lnphi_composition_slope); a
    // model without them takes the differences either way
    bool analytic_composition = false;
};

}  // namespace models
}  // namespace vorn

namespace vorn {
namespace models {

// One phase with its ln phi and their slopes, as the Newton solvers carry it
// (Phase: the model's M::Phase). valid: the density in st is a root of this
// phase, kept as the next trial's guess.
template <class Phase>
struct FugacityPhase {
    Phase st;
    double lnphi[3] = {}, dlnphi_dT[3] = {}, dlnphi_dlnP[3] = {};
    bool valid = false;
};

}  // namespace models
}  // namespace vorn
