// The batch benchmarks' 10 000 mixed states (liquid, two-phase and vapour
// states of air-like mixtures from 1 atm to 3 MPa) and each routine's range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench_states.h"
#include "vorn32.h"

namespace vorn_bench {

constexpr size_t kBatchPoints = 10000;

// The ranges the fraction t of a point spreads over.
constexpr double kBatchT[2] = {70.0, 300.0};       // HTVN, K
constexpr double kBatchH[2] = {-500.0, 12000.0};   // THVN, J/mol
constexpr double kBatchS[2] = {-75.0, 40.0};       // TSVN, J/(mol K)
constexpr double kBatchSatT[2] = {78.0, 125.0};    // PLVN and vorn_tq, K

// Point i: a composition near air (nitrogen 0.70 to 0.85 of the mole
// fraction, the rest argon and oxygen as in air), a pressure from 1 atm to
// 3 MPa and a fraction t in [0, 1] of the routine's own range (temperature,
// enthalpy, entropy). The three sequences have coprime periods, so the
// points cover every combination.
struct BatchPoints {
    std::vector<double> z, P, t, L;
    BatchPoints() : z(3 * kBatchPoints), P(kBatchPoints), t(kBatchPoints), L(kBatchPoints) {
        for (size_t i = 0; i < kBatchPoints; ++i) {
            const double n2 = 0.70 + 0.15 * static_cast<double>(i % 7) / 6.0;
            const double rest = (1.0 - n2) / (kAir[1] + kAir[2]);
            z[3 * i] = n2;
            z[3 * i + 1] = kAir[1] * rest;
            z[3 * i + 2] = kAir[2] * rest;
            P[i] = kAtm + (3.0e6 - kAtm) * static_cast<double>(i % 97) / 96.0;
            t[i] = static_cast<double>(i % 101) / 100.0;
            L[i] = static_cast<double>(i % 2);  // bubble and dew points alternate
        }
    }
    // a value in [range[0], range[1]] by the fraction of point i
    std::vector<double> spread(const double (&range)[2]) const {
        std::vector<double> v(kBatchPoints);
        for (size_t i = 0; i < kBatchPoints; ++i) v[i] = range[0] + (range[1] - range[0]) * t[i];
        return v;
    }
};

inline const BatchPoints& batch_points() {
    static const BatchPoints p;
    return p;
}

}  // namespace vorn_bench
