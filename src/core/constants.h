// Constants of the library that are not physics: the fixed component list
// (positions 0, 1, 2 of every composition vector and per-component table are
// nitrogen, argon, oxygen), unit conversions, and the temperature range of the
// enthalpy and entropy routines.
#pragma once

namespace vorn {

constexpr int kComponents = 3;                       // component count n
constexpr int kCodes[kComponents] = {3, 5, 6};        // nitrogen, argon, oxygen
constexpr int kCodeNitrogen = 3;
constexpr int kCodeArgon = 5;
constexpr int kCodeOxygen = 6;

// Temperature bracket (K) of the enthalpy and entropy searches (THVN in
// double, TSVN in single precision); the upper end also closes the bracket of
// the bubble and dew searches.
constexpr double kSearchTLow = 63.15;
constexpr double kSearchTHigh = 373.15;

// Unit conversions.
constexpr double kAtm = 101325.0;    // Pa per standard atmosphere
constexpr double kBarInKPa = 100.0;  // kPa per bar
constexpr double kCalorie = 4.1868;  // J per calorie (international table)

}  // namespace vorn
