// Temperature from enthalpy (THVN, with the phase split HSPLIT) and from
// entropy (TSVN).
#pragma once

#include "legacy/rfind.h"
#include "legacy/tpstat.h"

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

// Phase split at fixed T (K) and P (kPa) that matches the mixture enthalpy
// h_t: the lever rule between the bracket-end states (V_a, h_a) and (V_b,
// h_b), then, with more than one component in the feed, successive
// substitution of K at fixed vapour fraction and bisection on the vapour
// fraction (at most 60 iterations). Writes the fractions, compositions,
// densities, MIXCOF and MIXDER sets and enthalpies of both phases in st, and
// st.K; bracket.V_a and bracket.V_b are moved by the bisection. KE holds the
// equation-of-state K-values (kept between calls for components absent from
// the feed), KM the model K-values. eos set up and aux.HIG evaluated at T.
struct SplitBracket {
    double V_a, h_a;  // vapour fraction and mixture enthalpy at the lower end
    double V_b, h_b;  // and at the upper end
};
void HSPLIT(const EOSWRK& eos, const AUXWRK& aux, const double* z, double h_t, double P, double T,
            SplitBracket& bracket, TpState& st, double* KE, double* KM);

// The last steps of both temperature searches at the temperature T found
// (eos and aux set at T by the last TPSTAT): for each present phase the
// properties the search did not compute (the entropy when the enthalpy was
// searched, the enthalpy when the entropy was), cv, cp, molar volume, molar
// mass and mass density; transport by both methods; the compressibility
// factors of the present phases and the surface tension; the record with
// the all-phases flag 0. P kPa.
void finish_temperature_search(const EOSWRK& eos, const AUXWRK& aux, double P, double T,
                               TpState& st, bool enthalpy_searched, double* rec);

struct Workspace;

// The bracketed temperature search THVN and TSVN share: RFIND over
// [T_low, T_high], each trial a TPSTAT state at (T, P), until the relative
// residual of the mixture value (absolute when the target is within the
// tolerance of zero) or the relative bracket width falls below
// kTemperatureSearchTol.
constexpr double kTemperatureSearchTol = 1.0e-6;
struct SearchSettings {
    double T_low, T_high;            // bracket, K
    int evaluations;                 // state evaluations allowed
    double PhaseValues::*quantity;   // the value matched: &PhaseValues::h or &PhaseValues::s
};
// Where a search keeps its state (in the routine's memory).
struct SearchProgress {
    TpState& st;         // the state evaluated last
    RootSearch& search;
    double& last;        // its mixture value
    double& rel;         // its relative residual
    double& V_a;         // vapour fractions of the states at the bracket ends
    double& V_b;
    double* q_a;         // their mixture values, when the routine keeps them (else nullptr)
    double* q_b;
};
// Returns true with T the temperature found (the state at it in s.st), false
// when the search failed (status 2, 3, or the flash's code).
bool search_temperature(Workspace& ws, const double* z, double P, double target,
                        const SearchSettings& how, SearchProgress s, double& T, int& status);

// The entropy jump's split (TSVN's last step, shared with vorn_ps): one lever
// step between the bracket-end states (vapour fractions V_a, V_b, residuals
// f_a, f_b of the same sign convention), compositions from st.K (not
// renormalised), phase entropies at the densities and coefficient sets st
// holds; eos and aux set at T.
void entropy_lever(Workspace& ws, const double* z, double T, double V_a, double V_b, double f_a,
                   double f_b, TpState& st);

// P in Pa (converted to kPa inside), h J/mol, s J/(mol K). Both return true
// when they wrote rec, false when they failed (rec untouched, the reason in
// status).
bool THVN(Workspace& ws, const double* z, double P, double h, double* rec, int& status);
bool TSVN(Workspace& ws, const double* z, double P, double s, double* rec, int& status);

}  // namespace vorn
