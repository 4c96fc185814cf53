// Phase equilibrium on the reference model: the saturation line of a pure
// fluid, bubble and dew points of a mixture, states at a given vapour
// fraction, and the temperature at given enthalpy or entropy and pressure.
// Plain functions of plain data; nothing here allocates, prints or keeps
// state between calls. Units and compositions as in reference.h.
//
// Every routine returns kOk or one of the Result codes of reference.h; on any
// code but kOk the output holds no answer. A solution whose two phases have
// densities within 2e-2 (relative) and equal compositions (1e-3 in every
// mole fraction) is the trivial one and is reported as kTrivial, never as a success.
#pragma once

#include "models/reference/reference.h"

namespace vorn {
namespace reference {

// One point of a pure fluid's saturation line.
struct PureSaturation {
    double T = 0, P = 0;
    double rho_liquid = 0, rho_vapour = 0;
    int iterations = 0;
};

// Saturation of component c (0 N2, 1 Ar, 2 O2) at T (triple point to just
// below the critical temperature) or at P (triple-point to critical
// pressure), by equal pressure and Gibbs energy of the two phases.
int saturation_pure_at_temperature(int c, double T, PureSaturation& out);
int saturation_pure_at_pressure(int c, double P, PureSaturation& out);

// Two phases of a feed z in equilibrium: vapour fraction q (molar), the
// compositions and densities of both phases. At a bubble point (q = 0)
// `liquid` is the feed and `vapour` the incipient phase; at a dew point
// (q = 1) the other way round.
struct Equilibrium {
    double T = 0, P = 0, q = 0;
    double liquid[kComponents] = {0, 0, 0};
    double vapour[kComponents] = {0, 0, 0};
    double rho_liquid = 0, rho_vapour = 0;
    int iterations = 0;   // Newton steps taken
};

// Bubble (q = 0) or dew (q = 1) temperature at P, or pressure at T; any
// 0 <= q <= 1 gives the state at that vapour fraction on the same
// equations. A pure fluid (one non-zero fraction) is solved by its own
// saturation routine (one temperature, or one pressure, for every q).
int temperature_at_vapour_fraction(const double* z, double P, double q, Equilibrium& out,
                                   PairSet pairs = PairSet::lemmon2000);
int pressure_at_vapour_fraction(const double* z, double T, double q, Equilibrium& out,
                                PairSet pairs = PairSet::lemmon2000);

inline int bubble_temperature(const double* z, double P, Equilibrium& out,
                              PairSet pairs = PairSet::lemmon2000) {
    return temperature_at_vapour_fraction(z, P, 0.0, out, pairs);
}
inline int dew_temperature(const double* z, double P, Equilibrium& out,
                           PairSet pairs = PairSet::lemmon2000) {
    return temperature_at_vapour_fraction(z, P, 1.0, out, pairs);
}
inline int bubble_pressure(const double* z, double T, Equilibrium& out,
                           PairSet pairs = PairSet::lemmon2000) {
    return pressure_at_vapour_fraction(z, T, 0.0, out, pairs);
}
inline int dew_pressure(const double* z, double T, Equilibrium& out,
                        PairSet pairs = PairSet::lemmon2000) {
    return pressure_at_vapour_fraction(z, T, 1.0, out, pairs);
}

// The state of feed z at P with molar enthalpy h (J/mol) or entropy s
// (J/(mol K)), one phase or two; the target met to 1e-12 relative (of
// max(|h|, R T), or of max(|s|, R)). out is filled as tp_state fills it.
int state_at_enthalpy(const double* z, double P, double h, TpState& out,
                      PairSet pairs = PairSet::lemmon2000);
int state_at_entropy(const double* z, double P, double s, TpState& out,
                     PairSet pairs = PairSet::lemmon2000);

// The phase envelope of a mixture: its saturation line traced by
// continuation from the bubble point at 1e5 Pa up through the critical
// point and down the dew side to 1e5 Pa again, each step specifying the
// unknown (ln K_i, ln T or ln P) that changes fastest along the line.
struct EnvelopePoint {
    double T = 0, P = 0;
    double incipient[kComponents] = {0, 0, 0};   // the phase in equilibrium with the feed
    double rho_feed = 0, rho_incipient = 0;
    int dew = 0;   // 0: bubble side (the incipient phase the lighter), 1: dew side
};
constexpr int kEnvelopePoints = 400;
struct Envelope {
    int count = 0;
    EnvelopePoint point[kEnvelopePoints];
    // the critical point, where every ln K passes 0 between points
    // critical_after and critical_after + 1, solved from the conditions of
    // criticality (a singular matrix of d ln f_i/dn_j at T, V and a zero
    // cubic form along its null vector)
    int critical = 0;   // 1: found
    int critical_after = -1;
    double T_critical = 0, P_critical = 0, rho_critical = 0;
    // the line's largest pressure and temperature, solved where
    // d ln P/d ln T (d ln T/d ln P) along the line is 0
    double T_cricondenbar = 0, P_cricondenbar = 0;
    double T_cricondentherm = 0, P_cricondentherm = 0;
};
// kOk: the line traced from bubble to dew side and its three points found;
// kNotConverged: the tracing stopped (the points so far are in out, and the
// critical point when the line stopped next to it); a pure fluid has no
// envelope (kInvalid).
int phase_envelope(const double* z, Envelope& out, PairSet pairs = PairSet::lemmon2000);

// The critical point of a mixture from a start (T, rho) near it.
int critical_point(const double* z, double T, double rho, double& T_c, double& rho_c,
                   double& P_c, PairSet pairs = PairSet::lemmon2000);

}  // namespace reference
}  // namespace vorn
