// Phase diagrams computed with the library and drawn with gnuplot.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "plot.h"
#include "units.h"

namespace vorn::cli {

enum class SatMethod { EOS, KValue };  // TLVN by the equation of state, or BUBBLE/DEW by K-values

struct TxyOptions {
    double P = 101325.0;
    double argon = 0.0;  // argon mole fraction held in every point
    int points = 51;
    SatMethod method = SatMethod::EOS;
    int threads = 0;
    UnitSystem units = UnitSystem::SI;
};
// Bubble and dew temperature of (x, argon, 1 - argon - x) for x from 0 to 1 - argon.
Plot txy_diagram(const TxyOptions& o, std::ostream& notes);

struct EnvelopeOptions {
    Composition composition;
    double T_min = 0.0;  // 0: envelope_start(composition)
    double step = 0.5;   // K
    int threads = 0;
    UnitSystem units = UnitSystem::SI;
    // 0: the legacy model, traced point by point below; 1: the reference
    // model's own envelope (vorn_envelope), T_min and step then unused
    int model = 0;
};
// The default first temperature of the envelope: 64 K, or the lowest triple
// point of the components present in the feed when that is higher (the
// library's below_triple_point rule).
double envelope_start(const Composition& c);

// One saturation line of the envelope in the order it was traced, (T [K], P [Pa]).
using Line = std::vector<std::pair<double, double>>;
struct Envelope {
    Line bubble, dew;          // computed points
    Line closure;              // interpolated from the bubble line's end to the dew line's end
    std::pair<double, double> cricondenbar{0.0, 0.0};    // the computed point of highest pressure
    std::pair<double, double> cricondentherm{0.0, 0.0};  // the computed point of highest temperature
    double T_start = 0.0;
    uint32_t ended_by = 0;  // warnings of the points left out where a line ended
};
// Bubble (L = 1) and dew (L = 0) lines: PLVN on the temperature grid from
// T_min until it stops converging (the last interval refined ten times
// finer), then TLVN on a pressure grid from the last pressure upwards until
// that stops; the two ends joined by a cubic through their end directions.
Envelope trace_envelope(const EnvelopeOptions& o);
// On the legacy model the lines of trace_envelope; on the reference model
// the line of vorn_envelope from the bubble point at 1 bar through the
// critical point to the dew point at 1 bar, with the critical point, the
// cricondenbar and the cricondentherm marked.
Plot envelope_diagram(const EnvelopeOptions& o, std::ostream& notes);

// Pressure-enthalpy (ph) and temperature-entropy (ts) diagrams: the
// saturation dome (bubble and dew points by TLVN on a logarithmic pressure
// grid from P_min up to where TLVN stops converging, the end refined ten
// times finer), with isotherms (ph; HTVN on a logarithmic pressure grid from
// P_min to P_max) or isobars (ts; HTVN on a temperature grid from T_min to
// T_max, plus the bubble and dew point of each isobar).
enum class CycleKind { PH, TS };
struct CycleOptions {
    CycleKind kind = CycleKind::PH;
    Composition composition;
    std::vector<double> lines;  // ph: isotherm temperatures (K); ts: isobar pressures (Pa)
    double P_min = 50000.0, P_max = 1.0e7;  // Pa: 0.5 bar, 100 bar
    double T_min = 65.0, T_max = 200.0;     // K
    int points = 200;                       // per isotherm or isobar
    Display display;
    int threads = 0;
};
// The default isotherms (K) or isobars (Pa); the isotherms at round values
// of the temperature shown (kelvin, or degrees Celsius in engineering units).
std::vector<double> default_cycle_lines(CycleKind kind, UnitSystem units = UnitSystem::SI);
Plot cycle_diagram(const CycleOptions& o, std::ostream& notes);

struct ThOptions {
    Composition composition;
    double P = 101325.0;
    double T_min = 0.0;  // 0: 15 K below the bubble point
    double T_max = 0.0;  // 0: 25 K above the dew point
    int points = 200;
    int threads = 0;
    UnitSystem units = UnitSystem::SI;
    Basis basis = Basis::Molar;  // of the enthalpy axis
};
// Temperature against mixture enthalpy (HTVN) through the phase change.
Plot th_diagram(const ThOptions& o, std::ostream& notes);

}  // namespace vorn::cli
