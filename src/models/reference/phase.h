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
int solve_density(const double* x, const PairSetTable& set, const Reducing& red, double T,
                  double P, Phase phase, double start, double& rho);

}  // namespace reference
}  // namespace vorn
