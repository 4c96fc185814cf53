// Helpers the state routines share: the checked composition and the
// density root of one phase at (T, P, x).
#pragma once

#include "models/reference/mixture.h"

namespace vorn {
namespace reference {

// x finite, non-negative, not all zero: out = x / sum x. False otherwise.
bool normalise(const double* x, double* out);

// The density root of a phase at (T, P, x) with x normalised and the
// reducing state of x known: kOk, kNoRoot or kNotConverged. start > 0: the
// first iterate (a root of the same phase at a nearby state), else the
// phase's own start.
// gibbs != nullptr: also sum x_i ln phi_i = alphar + Z - 1 - ln Z at the root
// (at its last iterate, within the root's tolerance), the residual Gibbs
// energy over RT that decides between two roots.
int solve_density(const double* x, const PairSetTable& set, const Reducing& red, double T,
                  double P, Phase phase, double start, double& rho, double* gibbs = nullptr);
// The same with the density dependence at (T, x) already formed (several
// searches at one T and x form it once).
int solve_density(const DensitySearch& search, const Reducing& red, double T, double P,
                  Phase phase, double start, double& rho, double* gibbs = nullptr);

// One phase of composition x at (T, P): its density root and fugacity
// coefficients (with their slopes when asked). The root of the phase asked
// for, from start when start > 0 (a root of the same phase nearby), else from
// the phase's own start; where that phase has no root, the other's (from
// other_start when that is > 0: a root of the other phase nearby).
struct PhaseFugacity {
    double rho = 0;
    Phase phase = Phase::vapour;   // the root found
    Fugacity f;
};
int phase_fugacity(const double* x, const PairSetTable& set, double T, double P, Phase want,
                   bool slopes, double start, PhaseFugacity& out, double other_start = 0);

}  // namespace reference
}  // namespace vorn
