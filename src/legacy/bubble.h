// Bubble and dew point by the K-value model, completed with
// equation-of-state properties (SATSTA).
#pragma once

#include "models/bender/eos.h"

namespace vorn {

// Result of the temperature search.
enum class SatSearch { converged = 0, not_converged = 1 };

// P in Pa. Both always write rec (SATSTA, all-phases flag 1). eos and aux
// are the working sets SATSTA sets up at the temperature found.
SatSearch BUBBLE(EOSWRK& eos, AUXWRK& aux, const double* x, double P, double* rec);
SatSearch DEW(EOSWRK& eos, AUXWRK& aux, const double* y, double P, double* rec);

// Saturated-state completion: T K, P kPa, x and y as found (not normalised),
// aL the liquid fraction to report.
void SATSTA(EOSWRK& eos, AUXWRK& aux, double T, double P, const double* x, const double* y,
            double aL, double* rec);

// The part of SATSTA after its two density searches: every property of both
// phases, from the densities found (rhoL, rhoV) and the MIXCOF sets those
// searches built (eos set up at T). A density of 0, the result of a failed
// search, is replaced by a quiet NaN before anything is computed from it, so
// that every value derived from that phase's density (molar volume, mass
// density, h, s, cv, cp, Z, its transport values, the surface tension and
// what FILLREC forms from them) comes out NaN; compositions and molar masses
// stay as found.
void SATPROP(const EOSWRK& eos, AUXWRK& aux, double T, double P, const double* x,
             const double* y, double rhoL, const MIXCOF& mixL, double rhoV, const MIXCOF& mixV,
             double aL, double* rec);

}  // namespace vorn
