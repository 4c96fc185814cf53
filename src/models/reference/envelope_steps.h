// The phase envelope's tracer (envelope.cpp) and its two ways across the
// critical point (envelope_steps.cpp): what they share.
#pragma once

#include "models/reference/vle.h"

namespace vorn {
namespace reference {
namespace tracer {

// A point of the line: its equations (with the unknown specified), its
// unknowns and its evaluation.
struct Trace {
    EquilibriumSystem sys;
    EquilibriumPoint u;
    EquilibriumEval e;
};

// The unknown of column col of the Jacobian.
inline int variable_of(const EquilibriumSystem& sys, int col) {
    return col < sys.present ? sys.comp[col] : kVarLnT + (col - sys.present);
}

// The step's limit in column a along the tangent: ln K and ln P by 0.1,
// ln T by 0.02, times the current scale.
inline double step_limit(int a, int np, double scale) { return (a == np ? 0.02 : 0.1) * scale; }

// The trivial solution itself (one phase twice). The identical-phase rule
// of the saturation routines (2e-2 in density, 1e-3 in composition) would
// stop the line short of the critical point of a nearly ideal pair such as
// Ar-O2, whose phases there differ by a few per cent in density and less
// than 1e-3 in composition.
bool collapsed(const EquilibriumEval& e);

// The last points of the line, newest first, for the predictor near the
// critical point.
constexpr int kHistory = 4;
struct Past {
    EquilibriumPoint u;
};
void remember(const Trace& t, Past* past, int& count);

// The way across the critical point, carried from step to step.
struct Crossing {
    double near_critical = 0;   // in the ln K farthest from 0, where the crossing starts
    // of the crossing from this point (the reflection: 0 reflect, 1 mirror;
    // the stepped approach: 0 reflect, 1 polynomial, 2 four times as far)
    int attempt = 0;
    double crossed = 0;   // the sign of the crossing ln K's change, the step after it
    int crossed_col = 0;
    Past past[kHistory];
    int remembered = 0;
};

// One step: its predictor is the next point's start.
struct Plan {
    int kf = 0;       // the column of the ln K farthest from 0 (from K = 1)
    double lnk = 0;   // that ln K where the step starts
    int var = 0;      // the unknown specified
    bool close = false;      // near K = 1: specified in that ln K, the corrector in short steps
    bool crossing = false;   // over to the other side of K = 1
    double ln_rho_x = 0, ln_rho_y = 0;   // the densities predicted across
    EquilibriumPoint predicted;
};

// How a line crosses the critical point; every other rule of the tracing
// is common to both ways.
struct Rules {
    double near_critical;   // the first distance from K = 1 for the crossing
    // the predictor, the unknown specified and the corrector's step bound
    void (*plan)(const Crossing&, const Trace& t, const double* dU, double length, int col,
                 Trace& next, Plan& p);
    // the converged corrector is the line's next point
    bool (*accept)(const Crossing&, const Plan&, const Trace& t, const Trace& next, double scale);
    // after a step that failed: false stops the line
    bool (*retry)(Crossing&, const Plan&, double& scale);
    // after a step taken
    void (*advance)(Crossing&, const Plan&);
    // of several turns of the line in T (P) the highest brackets the
    // extreme, specified in an unknown other than T (P); otherwise the first
    bool highest_turn;
    // a bracket across the crossing specified in the ln K that crossed 0
    bool crossing_spec;
    // the critical root checked to be the line's own
    bool own_root;
};

// Tried in turn: the reflection first, the stepped approach for a line the
// reflection left short of the crossing or past it without going on.
extern const Rules kReflected, kStepped;

}  // namespace tracer
}  // namespace reference
}  // namespace vorn
