// Temperature from enthalpy (THVN, with the phase split HSPLIT) and from
// entropy (TSVN).
#pragma once

#include "solvers/rfind.h"
#include "solvers/tpstat.h"

namespace vorn {

struct ThvnMemory {
    TpState st;            // the complete output set of the last TPSTAT call
    RootSearch search;
    double h_last = 0, h_a = 0, h_b = 0, rel = 0;
    double KE[3] = {};     // equation-of-state K-values HSPLIT keeps between calls
    double KM[3] = {};
};

struct TsvnMemory {
    TpState st;
    RootSearch search;
    double s_last = 0, rel = 0;
    double V_a = 0, V_b = 0;  // vapour fractions at the bracket ends, kept between calls
};

struct Workspace;
// P in Pa (converted to kPa inside), h J/mol, s J/(mol K).
void THVN(Workspace& ws, const double* z, double P, double h, double* rec, int& status);
void TSVN(Workspace& ws, const double* z, double P, double s, double* rec, int& status);

}  // namespace vorn
