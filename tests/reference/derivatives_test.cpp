// The reference model's analytic derivatives against central differences of
// the routines themselves, and the reducing functions' two forms agreeing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/reference/fluid.h"
#include "models/reference/helmholtz.h"
#include "models/reference/mixture.h"
#include "models/reference/reference.h"

namespace {

using namespace vorn::reference;

Reduced pure_residual(int fluid, double tau, double delta) {
    TauPowers tp;
    DeltaPowers dp;
    tau_powers(tau, tp);
    delta_powers(delta, dp);
    return residual(kFluids[fluid], tp, dp);
}

// Each term type's derivatives in delta and tau (residual and ideal parts)
// against central differences of its own value and first derivatives.
TEST(ReferenceDerivatives, PureFluidTermsInDeltaAndTau) {
    struct Case {
        int fluid;
        double tau, delta;
    };
    const Case cases[] = {
        {0, 0.4, 0.05}, {0, 1.26, 2.6}, {0, 1.02, 0.98},   // gas, liquid, near critical
        {1, 0.5, 0.3},  {1, 1.7, 2.5},  {1, 0.99, 1.03},
        {2, 0.6, 0.2},  {2, 2.0, 2.9},  {2, 1.01, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("fluid " + std::to_string(c.fluid) + " tau " + std::to_string(c.tau) +
                     " delta " + std::to_string(c.delta));
        const double h = 1e-6;   // the gaussian terms' curvature near the critical point
        for (int part = 0; part < 2; ++part) {
            auto f = [&](double tau, double delta) {
                return part == 0 ? pure_residual(c.fluid, tau, delta) : ideal(kFluids[c.fluid], tau, delta);
            };
            const Reduced r = f(c.tau, c.delta);
            const Reduced dp = f(c.tau, c.delta * (1 + h)), dm = f(c.tau, c.delta * (1 - h));
            const Reduced tp = f(c.tau * (1 + h), c.delta), tm = f(c.tau * (1 - h), c.delta);
            // delta d/d delta of a is d1; of d1 it is d1 + d2; of t1 it is dt (same for tau)
            const double scale = 1 + std::fabs(r.a) + std::fabs(r.d1) + std::fabs(r.t1);
            EXPECT_NEAR((dp.a - dm.a) / (2 * h), r.d1, 1e-8 * scale);
            EXPECT_NEAR((dp.d1 - dm.d1) / (2 * h), r.d1 + r.d2, 1e-8 * (scale + std::fabs(r.d2)));
            EXPECT_NEAR((dp.t1 - dm.t1) / (2 * h), r.dt, 1e-8 * (scale + std::fabs(r.dt)));
            EXPECT_NEAR((tp.a - tm.a) / (2 * h), r.t1, 1e-8 * scale);
            EXPECT_NEAR((tp.t1 - tm.t1) / (2 * h), r.t1 + r.t2, 1e-8 * (scale + std::fabs(r.t2)));
            EXPECT_NEAR((tp.d1 - tm.d1) / (2 * h), r.dt, 1e-8 * (scale + std::fabs(r.dt)));
        }
    }
}

// The general form with the converted parameters is the paper's linear form.
TEST(ReferenceDerivatives, ReducingFunctionsOfThePaper) {
    const double compositions[][3] = {
        {0.7812, 0.0093, 0.2095}, {0.5, 0.5, 0}, {0, 0.3, 0.7}, {0.2, 0.3, 0.5}, {1, 0, 0}};
    for (const auto& x : compositions) {
        Reducing red;
        reducing(x, pair_table(PairSet::lemmon2000), red);
        double T = 0, v = 0;
        for (int i = 0; i < 3; ++i) {
            T += x[i] * kFluids[i].T_red;
            v += x[i] / kFluids[i].rho_red;
            for (int j = i + 1; j < 3; ++j) {
                T += x[i] * x[j] * kLinearPairs[pair_index(i, j)].zeta_K;
                v += x[i] * x[j] * kLinearPairs[pair_index(i, j)].xi_m3_per_mol;
            }
        }
        EXPECT_NEAR(red.T / T, 1, 1e-14);
        EXPECT_NEAR(red.rho * v, 1, 1e-14);
    }
}

// ln phi_i is n d(n alphar)/dn_i at T, V minus ln Z; its slopes in the mole
// numbers at T, P and in T and P, against central differences of the
// routines at T, P (each perturbed state's density solved again).
TEST(ReferenceDerivatives, FugacityCoefficientsAndTheirSlopes) {
    struct Case {
        double x[3], T, P;
        Phase phase;
        PairSet pairs;
    };
    const Case cases[] = {
        {{0.7812, 0.0093, 0.2095}, 300.0, 5e6, Phase::vapour, PairSet::lemmon2000},
        {{0.7812, 0.0093, 0.2095}, 80.0, 5e5, Phase::liquid, PairSet::lemmon2000},
        {{0.2, 0.3, 0.5}, 95.0, 1e5, Phase::vapour, PairSet::lemmon2000},
        {{0.2, 0.3, 0.5}, 110.0, 2e7, Phase::liquid, PairSet::gerg2008},
        {{0.6, 0.1, 0.3}, 140.0, 8e6, Phase::liquid, PairSet::gerg2008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("T " + std::to_string(c.T) + " P " + std::to_string(c.P));
        const PairSetTable& set = pair_table(c.pairs);
        auto state = [&](const double* n, double T, double P, Fugacity& f) {
            double sum = n[0] + n[1] + n[2], x[3];
            for (int i = 0; i < 3; ++i) x[i] = n[i] / sum;
            double rho = 0;
            ASSERT_EQ(density(x, T, P, c.phase, 0, rho, c.pairs), kOk);
            fugacity(x, set, T, rho, true, f);
        };
        Fugacity f;
        state(c.x, c.T, c.P, f);
        // steps large enough that the density roots' last bits do not count
        double h = 1e-4;
        for (int j = 0; j < 3; ++j) {
            double np[3] = {c.x[0], c.x[1], c.x[2]}, nm[3] = {c.x[0], c.x[1], c.x[2]};
            np[j] += h;
            nm[j] -= h;
            Fugacity fp, fm;
            state(np, c.T, c.P, fp);
            state(nm, c.T, c.P, fm);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR((fp.ln_phi[i] - fm.ln_phi[i]) / (2 * h), f.dn[i][j], 5e-8) << i << "," << j;
        }
        h = 1e-5;
        Fugacity Tp, Tm, Pp, Pm;
        state(c.x, c.T * (1 + h), c.P, Tp);
        state(c.x, c.T * (1 - h), c.P, Tm);
        state(c.x, c.T, c.P * (1 + h), Pp);
        state(c.x, c.T, c.P * (1 - h), Pm);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR((Tp.ln_phi[i] - Tm.ln_phi[i]) / (2 * h), f.T_dT[i], 2e-7);
            EXPECT_NEAR((Pp.ln_phi[i] - Pm.ln_phi[i]) / (2 * h), f.P_dP[i], 2e-7);
        }
        // n d(n alphar)/dn_i at T, V: the total residual Helmholtz energy of
        // n moles in a fixed volume, differenced
        double rho = 0;
        ASSERT_EQ(density(c.x, c.T, c.P, c.phase, 0, rho, c.pairs), kOk);
        auto n_alphar = [&](const double* n) {
            double sum = n[0] + n[1] + n[2], x[3];
            for (int i = 0; i < 3; ++i) x[i] = n[i] / sum;
            Reducing red;
            reducing(x, set, red);
            Residual res;
            mixture_residual(x, set, red.T / c.T, sum * rho / red.rho, false, res);   // V = 1/rho
            return sum * res.r.a;
        };
        Fugacity at;
        fugacity(c.x, set, c.T, rho, false, at);
        for (int i = 0; i < 3; ++i) {
            double np[3] = {c.x[0], c.x[1], c.x[2]}, nm[3] = {c.x[0], c.x[1], c.x[2]};
            np[i] += h;
            nm[i] -= h;
            const double mu = (n_alphar(np) - n_alphar(nm)) / (2 * h);
            EXPECT_NEAR(mu - std::log(at.Z), at.ln_phi[i], 1e-8);
        }
    }
}

// h, s and cp, the Joule-Thomson coefficient and the speed of sound against
// differences of the state at T, P (the speed of sound through
// w^2 = (dP/drho)_s / M).
TEST(ReferenceDerivatives, CaloricPropertiesAtTemperatureAndPressure) {
    struct Case {
        double x[3], T, P;
        Phase phase;
    };
    const Case cases[] = {
        {{1, 0, 0}, 300.0, 2e6, Phase::vapour},
        {{0, 1, 0}, 100.0, 5e6, Phase::liquid},
        {{0, 0, 1}, 200.0, 4e7, Phase::vapour},
        {{0.7812, 0.0093, 0.2095}, 90.0, 1e6, Phase::liquid},
        {{0.7812, 0.0093, 0.2095}, 130.0, 1e6, Phase::vapour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("T " + std::to_string(c.T) + " P " + std::to_string(c.P));
        auto state = [&](double T, double P) {
            double rho = 0;
            EXPECT_EQ(density(c.x, T, P, c.phase, 0, rho), kOk);
            PhaseState ph;
            EXPECT_EQ(phase_at_density(c.x, T, rho, ph), kOk);
            return ph;
        };
        const PhaseState s = state(c.T, c.P);
        const double h = 1e-5;
        const PhaseState Tp = state(c.T * (1 + h), c.P), Tm = state(c.T * (1 - h), c.P);
        const PhaseState Pp = state(c.T, c.P * (1 + h)), Pm = state(c.T, c.P * (1 - h));
        const double dT = 2 * h * c.T, dP = 2 * h * c.P;
        EXPECT_NEAR((Tp.h - Tm.h) / dT / s.cp, 1, 1e-7);
        EXPECT_NEAR((Tp.s - Tm.s) / dT * c.T / s.cp, 1, 1e-7);
        EXPECT_NEAR(-(Tp.rho - Tm.rho) / dT / s.rho / s.beta_P, 1, 1e-7);
        EXPECT_NEAR((Pp.rho - Pm.rho) / dP / s.rho / s.kappa_T, 1, 1e-7);
        // (dT/dP)_h = -(dh/dP)_T / cp
        EXPECT_NEAR(-(Pp.h - Pm.h) / dP / s.cp, s.joule_thomson, 1e-7 * std::fabs(s.joule_thomson) + 1e-14);
        // at constant s: (dP/drho)_s = (dP/drho)_T + (dP/dT)_rho (dT/drho)_s, (dT/drho)_s = T (dP/dT)_rho/(rho^2 cv)
        const double dPdrho_s = s.dP_drho_T + s.dP_dT_rho * c.T * s.dP_dT_rho / (s.rho * s.rho * s.cv);
        EXPECT_NEAR(std::sqrt(dPdrho_s / s.M) / s.w, 1, 1e-12);
        // (dP/drho)_T against a difference in rho at T
        PhaseState rp, rm;
        ASSERT_EQ(phase_at_density(c.x, c.T, s.rho * (1 + h), rp), kOk);
        ASSERT_EQ(phase_at_density(c.x, c.T, s.rho * (1 - h), rm), kOk);
        EXPECT_NEAR((rp.P - rm.P) / (2 * h * s.rho) / s.dP_drho_T, 1, 1e-7);
    }
}

}  // namespace

// The density searches' polynomial in delta at one (T, x) against the full
// evaluation of every term: P, (dP/drho)_T and alphar, over gas, liquid and
// near-critical densities, pure fluids, binaries and air, both pair sets.
TEST(ReferenceDerivatives, DensitySearchPolynomialMatchesEveryTerm) {
    struct Case {
        double x[3];
        double T;
    };
    const Case cases[] = {
        {{0.7812, 0.0093, 0.2095}, 70.0}, {{0.7812, 0.0093, 0.2095}, 132.0},
        {{0.7812, 0.0093, 0.2095}, 400.0}, {{1, 0, 0}, 100.0}, {{0, 1, 0}, 150.0},
        {{0, 0, 1}, 154.0}, {{0.5, 0, 0.5}, 110.0}, {{0, 0.4, 0.6}, 95.0},
        {{0.3, 0.3, 0.4}, 125.0},
    };
    const double deltas[] = {1e-4, 0.05, 0.4, 0.9, 1.0, 1.1, 1.8, 2.6, 3.2};
    for (PairSet pairs : {PairSet::lemmon2000, PairSet::gerg2008}) {
        const PairSetTable& set = pair_table(pairs);
        for (const Case& c : cases) {
            Reducing red;
            reducing(c.x, set, red);
            DensitySearch search;
            density_search(c.x, set, red, c.T, search);
            for (double delta : deltas) {
                SCOPED_TRACE("T " + std::to_string(c.T) + " delta " + std::to_string(delta) +
                             " x0 " + std::to_string(c.x[0]) + " pairs " +
                             std::to_string(int(pairs)));
                const double rho = delta * red.rho;
                const Pressure full = pressure(c.x, set, red, c.T, rho, true);
                const Pressure fast = pressure(search, rho);
                const double RT = gas_constant(c.x) * c.T;
                // the same sums in another order: rounding of the sums' size
                EXPECT_NEAR(fast.P, full.P, 1e-13 * (std::fabs(full.P) + rho * RT));
                EXPECT_NEAR(fast.dP_drho, full.dP_drho, 1e-13 * (std::fabs(full.dP_drho) + RT));
                EXPECT_NEAR(fast.alphar, full.alphar, 1e-13 * (std::fabs(full.alphar) + 1));
                EXPECT_NEAR(fast.Z, full.Z, 1e-13 * (std::fabs(full.Z) + 1));
            }
        }
    }
}
