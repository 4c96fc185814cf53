// The checks that the saturation routines TLVN (temperature at given
// pressure) and PLVN (pressure at given temperature) share: equal fugacities
// of the two phases the equation of state gives at a saturation point, the
// record and liquid fraction a failed call leaves as they were, and the
// vapour density search's clamped root that both report as no root.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "models/bender/eos.h"
#include "models/bender/constants.h"
#include "solver_fixtures.h"
#include "legacy/workspace.h"

namespace vorn_test {

// The equation of state's liquid of composition x and vapour of composition
// y at T (K) and P (kPa): their densities, and per component
// x phiL / (y phiV) = x exp(gL - gV) rhoL / (rhoV y), which is 1 where the
// fugacities are equal.
struct Coexistence {
    double rhoL, rhoV;
    double ratio[3];
};

inline Coexistence coexistence(double T, double P, const double* x, const double* y) {
    auto ws = std::make_unique<vorn::Workspace>();
    vorn::EOSSET(ws->eos, vorn::kCodes, vorn::kComponents, T);
    vorn::MIXCOF mixL, mixV;
    int status = 0;
    Coexistence c;
    c.rhoL = vorn::RHOLIQ(ws->eos, vorn::kGasConstant, T, P, x, 3, mixL, status);
    c.rhoV = vorn::RHOVAP(ws->eos, vorn::kGasConstant, T, P, y, 3, mixV, status);
    for (int k = 0; k < 3; ++k) {
        const double gL = vorn::FUGLN(ws->eos, c.rhoL, vorn::kGasConstant, T, x, 3, mixL, k);
        const double gV = vorn::FUGLN(ws->eos, c.rhoV, vorn::kGasConstant, T, y, 3, mixV, k);
        c.ratio[k] = x[k] * std::exp(gL - gV) * c.rhoL / c.rhoV / y[k];
    }
    return c;
}

// A failed call: the status expected, the liquid-fraction argument as passed
// and every field still the sentinel.
inline void expect_failed_untouched(const Result& r, int status, double L) {
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.L, L);
    for (int n = 1; n <= vorn::kRecordFields; ++n) EXPECT_EQ(field(r.rec, n), kSentinel);
}

// The vapour density search at T (K; the workspace set up there), the
// pressure P (kPa, below zero) and composition y converges on a negative
// root, clamps it to 0 and leaves its status at 0: the caller must catch it.
inline void expect_clamped_vapour_root(const vorn::Workspace& ws, double T, double P,
                                       const double* y) {
    vorn::MIXCOF mix;
    int status = -1;
    EXPECT_EQ(vorn::RHOVAP(ws.eos, vorn::kGasConstant, T, P, y, 3, mix, status), 0.0);
    EXPECT_EQ(status, 0);
}

}  // namespace vorn_test
