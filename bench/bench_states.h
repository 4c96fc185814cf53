// The fixed table of representative states the benchmarks run on.
#pragma once

namespace vorn_bench {

constexpr double kAir[3] = {0.7812, 0.0093, 0.2095};
constexpr double kNitrogen[3] = {1.0, 0.0, 0.0};
constexpr double kAtm = 101325.0;  // Pa

// Saturation temperatures of air by TLVN (K): bubble and dew at 1 atm and at
// 3 MPa. PLVN at these temperatures returns those pressures.
constexpr double kAirBubble1atm = 78.927295;
constexpr double kAirDew1atm = 81.918097;
constexpr double kAirBubble3MPa = 127.047357;
constexpr double kAirDew3MPa = 128.008073;
// Normal boiling point of nitrogen by TLVN (K). A pure fluid at a given T and
// P is a single phase; its two-phase states are reached by enthalpy or
// entropy, at the midpoints of the saturated values below.
constexpr double kNitrogenBoiling = 77.346879854;
constexpr double kNitrogenMidEnthalpy = 2778.8;  // J/mol; liquid 0.5, vapour 5557.1
constexpr double kNitrogenMidEntropy = -36.8;    // J/(mol K); liquid -72.7, vapour -0.9

// Targets of THVN and TSVN for air at 1 atm (HTVN: h = -453 J/mol and
// s = -74.8 J/(mol K) at 70 K, liquid; 3115 and -29.6 at 80 K, two-phase;
// 12294 and 42.9 at 300 K, vapour), and the two-phase state at 2 MPa and 119 K.
constexpr double kAirLiquidEnthalpy = -400.0, kAirLiquidEntropy = -75.0;
constexpr double kAirTwoPhaseEnthalpy = 3000.0, kAirTwoPhaseEntropy = -29.6;
constexpr double kAirVapourEnthalpy = 12000.0, kAirVapourEntropy = 40.0;
constexpr double kAir2MPaEnthalpy = 3938.72, kAir2MPaEntropy = -32.3837;

}  // namespace vorn_bench
