// What the tests of the two transport methods share: the auxiliary component
// data as the equation-of-state set-up loads it, the feeds, and one call of
// either method with the outputs preset so that an output left alone shows.
#pragma once

#include "models/bender/constants.h"
#include "models/bender/transport.h"

namespace vorn_test {

// Auxiliary component data as the equation-of-state set-up loads it:
// critical constants of the correlations (Pc in kPa from the bar values)
// and the ideal-gas heat capacity cp = a + bT + cT^2 + d/T^2 with the
// calorie coefficients converted to J.
const double kTcAux[3] = {126.3, 150.7, 154.78};
const double kPcAux[3] = {34.17 * 100.0, 48.65 * 100.0, 50.83 * 100.0};
const double kCpA[3] = {6.999 * 4.1868, 4.967 * 4.1868, 7.0584 * 4.1868};
const double kCpB[3] = {-0.0005 * 4.1868, 0.0, -0.0015 * 4.1868};
const double kCpC[3] = {1.4e-06 * 4.1868, 0.0, 4.6e-06 * 4.1868};
const double kCpD[3] = {-108.8 * 4.1868, 0.0, -204.5 * 4.1868};

struct Cp {
    double v[3];
};
inline Cp cpig(double T) {
    Cp c;
    for (int i = 0; i < 3; ++i) c.v[i] = kCpA[i] + kCpB[i] * T + kCpC[i] * T * T + kCpD[i] / (T * T);
    return c;
}

const double kN2[3] = {1.0, 0.0, 0.0};
const double kAr[3] = {0.0, 1.0, 0.0};
const double kO2[3] = {0.0, 0.0, 1.0};
const double kAir[3] = {0.7812, 0.0093, 0.2095};
constexpr double kDilute = 1e12;  // dm3/mol: reduced density ~1e-13, the dilute-gas limit

// The outputs: conductivities W/(m K), viscosities Pa s.
struct Out {
    double lamL, lamV, muL, muV;
};

// TRANCS or TRANKT (one argument list).
using TransportMethod = void (*)(const vorn::TransportInput& in, vorn::TransportPhases phases,
                                 double vapour_fraction, vorn::TransportOutput& out);

// One call at T (K), molar volumes in dm3/mol: both phases (flag 0) unless
// a flag and beta are given (flag 1: the phases present by beta, any other
// flag: both); the outputs start as `start`.
inline Out transport(TransportMethod method, double T, const double* xL, const double* xV,
                     double vL, double vV, int flag = 0, double beta = 0.5,
                     Out start = {-1.0, -2.0, -3.0, -4.0}) {
    const Cp c = cpig(T);
    const vorn::TransportInput in = {T, kPcAux, kTcAux, c.v, xL, xV, vL, vV};
    vorn::TransportOutput out = {start.lamL, start.lamV, start.muL, start.muV};
    method(in, flag == 1 ? vorn::TransportPhases::present : vorn::TransportPhases::both, beta, out);
    return {out.lamL, out.lamV, out.muL, out.muV};
}

// transport() with the method fixed: `const Method cs{vorn::TRANCS};`
// then cs(T, xL, xV, vL, vV).
struct Method {
    TransportMethod routine;
    Out operator()(double T, const double* xL, const double* xV, double vL, double vV,
                   int flag = 0, double beta = 0.5, Out start = {-1.0, -2.0, -3.0, -4.0}) const {
        return transport(routine, T, xL, xV, vL, vV, flag, beta, start);
    }
};

}  // namespace vorn_test
