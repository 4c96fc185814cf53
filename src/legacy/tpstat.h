// State at given temperature and pressure: flash, then every property of each
// present phase.
#pragma once

#include "models/bender/eos.h"
#include "models/bender/phase.h"
#include "legacy/flash.h"

namespace vorn {

// The caloric values TPSTAT evaluates for each present phase: all of them
// (h, s, cv, cp, molar volume, molar mass, mass density), or only the one a
// temperature search matches (phase_search_value).
enum class TpValues { all, enthalpy_only, entropy_only };

// z feed, P (kPa), T (K). Returns 0 when the state was computed, 1 when the
// flash failed (status holds its code). Leaves eos, aux (HIG, SIG, CPIG) set
// at T. With transport false the viscosities and conductivities are not
// evaluated (the phases keep the values they held): the temperature searches
// read none of them and evaluate them once for the state they end on. With
// values other than all, only h or only s of each present phase is
// evaluated (the others keep the values they held).
int TPSTAT(EOSWRK& eos, AUXWRK& aux, FlashMemory& flash, const double* z, double P, double T,
           TpState& st, int& status, bool transport = true, TpValues values = TpValues::all);

}  // namespace vorn
