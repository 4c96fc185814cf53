// Phase diagrams computed with the library and drawn with gnuplot.
#pragma once

#include <iosfwd>
#include <string>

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
    double T_min = 0.0;  // 0: one kelvin above the lower end of the temperature window
    double step = 0.5;   // K
    int threads = 0;
    UnitSystem units = UnitSystem::SI;
};
// Bubble and dew pressure (PLVN) from T_min upwards until the solver stops converging.
Plot envelope_diagram(const EnvelopeOptions& o, std::ostream& notes);

struct ThOptions {
    Composition composition;
    double P = 101325.0;
    double T_min = 0.0;  // 0: 15 K below the bubble point
    double T_max = 0.0;  // 0: 25 K above the dew point
    int points = 200;
    int threads = 0;
    UnitSystem units = UnitSystem::SI;
};
// Temperature against mixture enthalpy (HTVN) through the phase change.
Plot th_diagram(const ThOptions& o, std::ostream& notes);

}  // namespace vorn::cli
