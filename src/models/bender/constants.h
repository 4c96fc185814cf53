// Component data of the legacy model of the nitrogen-argon-oxygen system
// (the component list and the unit conversions are in core/constants.h).
#pragma once

#include "core/constants.h"

namespace vorn {

// Molar masses, g/mol.
constexpr double kMolarMass[kComponents] = {28.0134, 39.948, 31.9988};

// Gas constant J/(mol K): 8.3143 held in single precision, widened to double.
constexpr double kGasConstant = double(8.3143f);
static_assert(kGasConstant == 8.314299583435059, "the single-precision gas constant");

// Critical constants used by the K-value model (K, Pa).
constexpr double kKvalueTc[kComponents] = {126.2, 150.86, 154.576};
constexpr double kKvaluePc[kComponents] = {3399960.0, 4897900.0, 5042660.0};

// Critical constants of the auxiliary data (the reduced vapour-pressure
// correlation PSATR and the transport routines): K, and bar (the auxiliary
// working set holds them in kPa, times kBarInKPa).
constexpr double kAuxiliaryTc[kComponents] = {126.3, 150.7, 154.78};
constexpr double kAuxiliaryPcBar[kComponents] = {34.17, 48.65, 50.83};

// Parachors for the Macleod-Sugden surface tension.
constexpr double kParachor[kComponents] = {60.2, 52.41, 53.55};

// Riedel factors handed to the transport routines (same numbers as VE).
constexpr double kRiedelAlpha[kComponents] = {6.07, 5.95, 6.035};

// Pressure limits (kPa) of the K-value source rule: the K-value model below
// the lower one, the equation of state above the upper one, a linear blend
// in between.
constexpr double kBlendLow = 1500.0;
constexpr double kBlendHigh = 2500.0;
constexpr double kBlendWidth = kBlendHigh - kBlendLow;  // 1000 kPa

// The kinetic-theory transport routine (TRANKT) converts with the 15-degree
// calorie, 4.1855 J, and inside its Eucken factor with that value held in
// single precision. The difference from kCalorie (3e-4 relative) is part of
// its results and is kept deliberately.
constexpr double kCalorie15 = 4.1855;
constexpr double kCalorie15Single = double(4.1855f);
static_assert(kCalorie15Single == 4.1855001449584961, "the single-precision 15-degree calorie");

// The temperature window (K) in which every BT_i and C_i of the equation of
// state is positive, so that the square and cube roots of the mixing rules are
// defined, is computed from the constants in src/models/bender/window.cpp
// (eos_t_low(), eos_t_high()): argon's BT root bounds it from below, oxygen's
// from above.

// Molar mass of a composition, g/mol.
inline double molar_mass(const double* x) {
    double m = 0.0;
    for (int i = 0; i < kComponents; ++i) m += kMolarMass[i] * x[i];
    return m;
}

}  // namespace vorn
