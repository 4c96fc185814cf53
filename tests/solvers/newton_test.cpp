// The Newton saturation solver: its analytic derivatives against central
// differences, its points against the legacy routines TLVN and PLVN across
// the domain (air, the pure fluids, binaries, 10 kPa to 3 MPa), its residuals
// recomputed independently, and the record it builds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "models/bender/eos.h"
#include "models/bender/kvalue.h"
#include "models/bender/phase.h"
#include "models/bender/roots.h"
#include "models/bender/constants.h"
#include "legacy/htvn.h"
#include "composed/hs.h"
#include "legacy/flash_steps.h"
#include "models/bender/model.h"
#include "newton/saturation.h"
#include "legacy/plvn.h"
#include "legacy/tlvn.h"
#include "legacy/workspace.h"
#include "vorn32.h"

namespace vorn {
namespace {

// The Newton solvers on the legacy model over a workspace, as the exports run them.
bool saturation_point(Workspace& ws, const double* feed, double given, SatGiven what,
                      SatKind kind, SatSolution& sol, int& status) {
    bender::Model m(ws.eos, ws.aux);
    return newton::saturation::solve(m, feed, given, what, kind, sol, status);
}
bool saturation_record(Workspace& ws, const SatSolution& sol, SatKind kind, double* rec,
                       int& status) {
    bender::Model m(ws.eos, ws.aux);
    return newton::saturation::record(m, sol, kind, rec, status);
}
bool hs_state(Workspace& ws, const double* z, double P, double target, bool entropy,
              double* rec, int& status) {
    bender::Model m(ws.eos, ws.aux);
    legacy::FlashSteps flash(ws);
    return composed::hs::solve(m, flash, z, P, target, entropy, rec, status);
}

constexpr double kAir[3] = {0.7812, 0.0093, 0.2095};

TEST(NewtonDerivatives, KvalueModelMatchesCentralDifferences) {
    const double x[3] = {0.3, 0.2, 0.5};
    const double P = 2.0e5, T = 95.0;
    double K[3], dT[3], dx[3][3];
    kvalue_derivatives(P, T, x, K, dT, dx);
    double Kref[3], y[3], S;
    KVALUE(P, T, x, y, Kref, S);
    const double h = 1e-5;
    double Kp[3], Km[3];
    KVALUE(P, T + h, x, y, Kp, S);
    KVALUE(P, T - h, x, y, Km, S);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(K[i], Kref[i]);
        EXPECT_NEAR(dT[i], (Kp[i] - Km[i]) / (2 * h), 1e-8 * std::fabs(dT[i]));
    }
    for (int k = 0; k < 3; ++k) {
        double xp[3] = {x[0], x[1], x[2]}, xm[3] = {x[0], x[1], x[2]};
        xp[k] += h;
        xm[k] -= h;
        KVALUE(P, T, xp, y, Kp, S);
        KVALUE(P, T, xm, y, Km, S);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(dx[i][k], (Kp[i] - Km[i]) / (2 * h), 1e-8) << "i " << i << " k " << k;
    }
}

TEST(NewtonDerivatives, FugacityAndPressureMatchCentralDifferences) {
    const double R = kGasConstant;
    const double x[3] = {0.6, 0.1, 0.3};
    struct Case {
        double T, rho;
    };
    const Case cases[] = {{90.0, 28.0}, {120.0, 2.5}, {130.0, 15.0}, {80.0, 0.2}};
    for (const Case& c : cases) {
        EOSWRK w;
        EOSSET(w, kCodes, 3, c.T);
        MIXCOF mix;
        EOSMIX(w, x, 3, mix);
        MIXDER der;
        EOSDER(w, c.T, c.rho, x, 3, mix, der, 0);
        double mu[3], dr[3], dT[3];
        fugacity_derivatives(w, c.rho, R, c.T, x, 3, mix, der, mu, dr, dT);
        double mref[3], mp[3], mm[3];
        FUGLN_ALL(w, c.rho, R, c.T, x, 3, mix, mref);
        const double hr = 1e-6 * c.rho;
        FUGLN_ALL(w, c.rho + hr, R, c.T, x, 3, mix, mp);
        FUGLN_ALL(w, c.rho - hr, R, c.T, x, 3, mix, mm);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(mu[k], mref[k]);
            EXPECT_NEAR(dr[k], (mp[k] - mm[k]) / (2 * hr), 1e-6 * (std::fabs(dr[k]) + 1e-3))
                << c.T << " " << c.rho << " k " << k;
        }
        // temperature at fixed density: the working set and mixture anew
        const double hT = 1e-4;
        EOSWRK wp, wm;
        EOSSET(wp, kCodes, 3, c.T + hT);
        EOSSET(wm, kCodes, 3, c.T - hT);
        MIXCOF mixp, mixm;
        EOSMIX(wp, x, 3, mixp);
        EOSMIX(wm, x, 3, mixm);
        FUGLN_ALL(wp, c.rho, R, c.T + hT, x, 3, mixp, mp);
        FUGLN_ALL(wm, c.rho, R, c.T - hT, x, 3, mixm, mm);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(dT[k], (mp[k] - mm[k]) / (2 * hT), 1e-6 * (std::fabs(dT[k]) + 1e-3))
                << c.T << " " << c.rho << " k " << k;
        const double dPdT = pressure_dt(c.rho, R, c.T, mix, der);
        const double fd = (PRESS(c.rho, R, c.T + hT, mixp) - PRESS(c.rho, R, c.T - hT, mixm)) / (2 * hT);
        EXPECT_NEAR(dPdT, fd, 1e-6 * std::fabs(fd)) << c.T << " " << c.rho;
    }
}

// The analytic d ln phi_i/dx_j at fixed T and P (the density re-solved):
// central differences of ln phi along the perturbation the slopes describe
// (x_j raised, the composition normalised), liquid and vapour, compositions
// that do not sum to 1, near the critical region too.
TEST(NewtonDerivatives, CompositionSlopesMatchCentralDifferences) {
    struct Case {
        double T, P;  // K, kPa
        double x[3];
        bool liquid;
    };
    const Case cases[] = {{90.0, 300.0, {0.7812, 0.0093, 0.2095}, true},
                          {90.0, 300.0, {0.7812, 0.0093, 0.2095}, false},
                          {115.0, 3000.0, {0.62, 0.02, 0.37}, true},
                          {115.0, 3000.0, {0.80, 0.01, 0.18}, false},
                          {125.0, 3500.0, {0.3, 0.3, 0.4}, false},
                          {100.0, 1500.0, {0.1, 0.05, 0.8}, true}};
    for (const Case& c : cases) {
        EOSWRK w;
        EOSSET(w, kCodes, 3, c.T);
        double z[3];
        const double s = c.x[0] + c.x[1] + c.x[2];
        for (int k = 0; k < 3; ++k) z[k] = c.x[k] / s;
        double rho;
        MIXCOF mix;
        int status = 0;
        ASSERT_TRUE(bender::density(w, c.T, c.P, z, c.liquid, 0.0, rho, mix, status)) << c.T;
        double d[3][3];
        bender::lnphi_composition_slopes(w, c.T, c.x, rho, mix, d);
        const double h = 1e-5;
        for (int j = 0; j < 3; ++j) {
            double lp[3], lm[3], xp[3] = {c.x[0], c.x[1], c.x[2]}, xm[3] = {c.x[0], c.x[1], c.x[2]};
            xp[j] += h;
            xm[j] -= h;
            for (double* v : {xp, xm}) {
                const double t = v[0] + v[1] + v[2];
                for (int k = 0; k < 3; ++k) v[k] /= t;
            }
            ASSERT_TRUE(bender::lnphi_only(w, c.T, c.P, xp, c.liquid, lp, status, rho));
            ASSERT_TRUE(bender::lnphi_only(w, c.T, c.P, xm, c.liquid, lm, status, rho));
            for (int i = 0; i < 3; ++i) {
                const double fd = (lp[i] - lm[i]) / (2 * h);
                EXPECT_NEAR(d[i][j], fd, 1e-6 * (std::fabs(fd) + 1e-2))
                    << c.T << " " << c.P << (c.liquid ? " liquid" : " vapour") << " i " << i
                    << " j " << j;
            }
        }
    }
}

// Density root polished to full precision (Newton on the pressure equation
// from the legacy search's root).
double exact_density(const EOSWRK& w, double T, double P, const double* x, bool liquid, MIXCOF& mix) {
    int st = 0;
    double rho = liquid ? RHOLIQ(w, kGasConstant, T, P, x, 3, mix, st)
                        : RHOVAP(w, kGasConstant, T, P, x, 3, mix, st);
    for (int i = 0; i < 6; ++i)
        rho -= (PRESS(rho, kGasConstant, T, mix) - P) / DPDRHO(rho, kGasConstant, T, mix);
    return rho;
}

// K of each component by the pressure rule at the point (the model at the
// liquid composition, K_E = exp(mu_L - mu_V) rho_L/rho_V at the normalised
// compositions with exact densities, their blend), recomputed from the point
// alone.
void kvalues_by_rule(const SatSolution& s, double* K) {
    double KM[3] = {}, KE[3] = {};
    if (model_kvalues_needed(s.P, ModelAtBlendHigh::evaluated)) {
        double y[3], S;
        KVALUE(s.P * 1000.0, s.T, s.xL, y, KM, S);
    }
    if (eos_kvalues_needed(s.P)) {
        EOSWRK w;
        EOSSET(w, kCodes, 3, s.T);
        double xl[3], xv[3];
        const double sl = s.xL[0] + s.xL[1] + s.xL[2], sv = s.xV[0] + s.xV[1] + s.xV[2];
        for (int k = 0; k < 3; ++k) {
            xl[k] = s.xL[k] / sl;
            xv[k] = s.xV[k] / sv;
        }
        MIXCOF ml, mv;
        const double rl = exact_density(w, s.T, s.P, xl, true, ml);
        const double rv = exact_density(w, s.T, s.P, xv, false, mv);
        double mul[3], muv[3];
        FUGLN_ALL(w, rl, kGasConstant, s.T, xl, 3, ml, mul);
        FUGLN_ALL(w, rv, kGasConstant, s.T, xv, 3, mv, muv);
        for (int k = 0; k < 3; ++k) KE[k] = std::exp(mul[k] - muv[k]) * rl / rv;
    }
    blend_kvalues(s.P, KM, KE, 3, K);
}

// The largest residual of y_k = K_k x_k and of sum(incipient) = 1.
double residual(const SatSolution& s, SatKind kind) {
    double K[3];
    kvalues_by_rule(s, K);
    double r = 0.0;
    for (int k = 0; k < 3; ++k) r = std::fmax(r, std::fabs(s.xV[k] - K[k] * s.xL[k]));
    const double* inc = kind == SatKind::bubble ? s.xV : s.xL;
    return std::fmax(r, std::fabs(inc[0] + inc[1] + inc[2] - 1.0));
}

// The bubble or dew function of a point, |sum x K - 1| or |sum y/K - 1|, with
// the incipient phase normalised: how far a legacy point is from the model's
// saturation point, whatever its search's stopping test was. The saturated
// phase is the feed (TLVN's dew record holds K_M x_L in the vapour block).
double saturation_function(const double* rec, const double* feed, SatKind kind) {
    SatSolution s;
    s.T = rec[1];
    s.P = rec[0] / 1000.0;
    const double* inc = rec + (kind == SatKind::bubble ? 59 : 39);
    const double sum = inc[0] + inc[1] + inc[2];
    for (int k = 0; k < 3; ++k) {
        s.xL[k] = feed[k];
        s.xV[k] = feed[k];
        (kind == SatKind::bubble ? s.xV : s.xL)[k] = inc[k] / sum;
    }
    double K[3];
    kvalues_by_rule(s, K);
    double f = -1.0;
    for (int k = 0; k < 3; ++k) f += kind == SatKind::bubble ? s.xL[k] * K[k] : s.xV[k] / K[k];
    return std::fabs(f);
}

// Agreement with the legacy routines. Their searches stop on their own tests
// (TLVN: |1 - sum x K| <= 8e-6 or a 5e-4 K false-position width, and in the
// blend range the temperature the flash bracketing left; PLVN's dew pressure:
// the first flash liquid fraction in (0, 2e-4]), so a legacy point is off
// the model's saturation point by its own bubble or dew function f (read
// back from its record; pure argon's TLVN dew point at 1 atm: 3e-3). The
// tolerance is 1e-3 K plus f turned into temperature with the slope
// d ln K/dT >= 1/30 per K of these states, and 1e-4 in ln P plus 4 f
// (d ln K/d ln P is -1 for the model and stays below -1/4 at these states,
// the smallest next to nitrogen's critical point: its PLVN dew pressure at
// 123.6 K is off by 1.05e-3 with f = 3.1e-4, while its bubble pressure, the
// same point for a pure fluid, agrees within 1.5e-7).
TEST(SatNewton, AgreesWithTheLegacyRoutinesAcrossTheDomain) {
    const double feeds[][3] = {{0.7812, 0.0093, 0.2095}, {1, 0, 0},     {0, 1, 0}, {0, 0, 1},
                               {0.5, 0, 0.5},            {0.3, 0.7, 0}, {0, 0.4, 0.6}};
    const double pressures[] = {10e3, 101325.0, 5e5, 1.5e6, 2e6, 2.5e6, 3e6};
    auto ws = std::make_unique<Workspace>();
    double worst_T = 0, worst_P = 0, worst_r = 0, worst_f = 0;
    int cases = 0;
    for (const auto& x : feeds)
        for (double P : pressures)
            for (SatKind kind : {SatKind::bubble, SatKind::dew}) {
                const bool dew = kind == SatKind::dew;
                double L = dew ? 0.0 : 1.0, rec[80];
                int st = 0;
                *ws = Workspace{};
                ASSERT_TRUE(TLVN(*ws, x, P, L, rec, st)) << st;
                const double T_legacy = rec[1];
                const double closure = saturation_function(rec, x, kind);

                SatSolution s;
                ASSERT_TRUE(saturation_point(*ws, x, P, SatGiven::pressure, kind, s, st)) << st;
                EXPECT_LE(s.residual, kSatNewtonTol);
                const double r = residual(s, kind);
                EXPECT_LE(r, kSatNewtonTol) << x[0] << " " << P << " " << dew;
                worst_r = std::fmax(worst_r, r);
                const double dT = std::fabs(s.T - T_legacy);
                EXPECT_LE(dT, 1e-3 + 30.0 * closure) << x[0] << "/" << x[1] << " " << P << " " << dew;
                if (closure < 1e-5) worst_T = std::fmax(worst_T, dT);
                worst_f = std::fmax(worst_f, closure);

                // the pressure solve at the legacy temperature, against PLVN
                double L2 = dew ? 0.0 : 1.0, rec2[80];
                *ws = Workspace{};
                ASSERT_TRUE(PLVN(*ws, x, T_legacy, L2, rec2, st)) << st;
                const double P_legacy = rec2[0];
                const double closure2 = saturation_function(rec2, x, kind);
                SatSolution sp;
                ASSERT_TRUE(saturation_point(*ws, x, T_legacy, SatGiven::temperature, kind, sp, st)) << st;
                EXPECT_LE(residual(sp, kind), kSatNewtonTol);
                const double dP = std::fabs(std::log(sp.P * 1000.0 / P_legacy));
                EXPECT_LE(dP, 1e-4 + 4.0 * closure2) << closure2
                    << x[0] << "/" << x[1] << " " << T_legacy << " " << dew;
                worst_f = std::fmax(worst_f, closure2);
                if (closure2 < 1e-5) worst_P = std::fmax(worst_P, dP);
                cases += 2;
            }
    std::printf("%d points; where the legacy point's own f <= 1e-5: |dT| <= %.2e K, "
                "|dlnP| <= %.2e; largest legacy f %.1e; largest residual here %.1e\n",
                cases, worst_T, worst_P, worst_f, worst_r);
}

// Above 3 MPa, next to the critical region. Where TLVN finds a point the
// Newton routine finds the same one (air's bubble point at 3.6 MPa,
// N2-O2 50/50 at 3.8 MPa); where TLVN fails (status 65: its refinement closed
// on identical phases) the Newton routine either finds a point with its
// residuals and two distinct phases (nitrogen at 3.4 MPa, 0.2 K below the
// model's critical temperature; oxygen at 5 MPa) or says why: 82 for the
// trivial solution it converged on, 80 when the steps did not settle.
TEST(SatNewton, NextToTheCriticalRegionAgreesOrSaysWhy) {
    struct Case {
        const char* name;
        double x[3];
        double P;
        SatKind kind;
    };
    const Case cases[] = {
        {"air 3.6 MPa bubble", {0.7812, 0.0093, 0.2095}, 3.6e6, SatKind::bubble},
        {"air 3.8 MPa bubble", {0.7812, 0.0093, 0.2095}, 3.8e6, SatKind::bubble},
        {"air 4.5 MPa dew", {0.7812, 0.0093, 0.2095}, 4.5e6, SatKind::dew},
        {"N2 3.4 MPa bubble", {1, 0, 0}, 3.4e6, SatKind::bubble},
        {"N2 3.6 MPa dew", {1, 0, 0}, 3.6e6, SatKind::dew},
        {"O2 5 MPa bubble", {0, 0, 1}, 5e6, SatKind::bubble},
        {"Ar 6 MPa dew", {0, 1, 0}, 6e6, SatKind::dew},
        {"N2-O2 3.8 MPa bubble", {0.5, 0, 0.5}, 3.8e6, SatKind::bubble},
        {"N2-O2 6 MPa bubble", {0.5, 0, 0.5}, 6e6, SatKind::bubble},
    };
    auto ws = std::make_unique<Workspace>();
    for (const Case& c : cases) {
        double L = c.kind == SatKind::dew ? 0.0 : 1.0, legacy[80], rec[80];
        int st_legacy = 0, st = 0;
        *ws = Workspace{};
        const bool legacy_found = TLVN(*ws, c.x, c.P, L, legacy, st_legacy);
        SatSolution s;
        const bool found = saturation_point(*ws, c.x, c.P, SatGiven::pressure, c.kind, s, st) &&
                           saturation_record(*ws, s, c.kind, rec, st);
        if (found) {
            EXPECT_LE(residual(s, c.kind), kSatNewtonTol) << c.name;
            EXPECT_FALSE(identical_phases(rec[12], rec[13])) << c.name;
            if (legacy_found) {
                EXPECT_NEAR(s.T, legacy[1], 1e-3 + 30.0 * saturation_function(legacy, c.x, c.kind))
                    << c.name;
            }
        } else {
            EXPECT_TRUE(st == VORN_NEWTON_TRIVIAL || st == VORN_NEWTON_NOT_CONVERGED) << c.name << " " << st;
            EXPECT_FALSE(legacy_found) << c.name << ": TLVN found " << legacy[1] << " K";
        }
        std::printf("%-22s TLVN %s %8.4f K | Newton status %d %8.4f K\n", c.name,
                    legacy_found ? "found" : "fails", legacy_found ? legacy[1] : 0.0, st,
                    found ? s.T : 0.0);
    }
}

// The second stage with analytic composition slopes against the forward
// differences, at given pressure and at given temperature, from the blend
// range to past the critical region: the same outcome everywhere (found or
// not, the same status, the record's status too); where the analytic point
// is kept, the same root within the residuals (rechecked from the point
// alone); where it is not (next to the critical region), the differences'
// point bit for bit. Both kinds of state are in the table, and states next
// to the critical region where the analytic steps, all plain, end on
// another point than the differences (nearly the trivial one) or on none.
TEST(SatNewton, AnalyticSlopesEndAsTheDifferences) {
    struct Case {
        double x[3];
        double given;  // Pa or K
        SatGiven what;
        SatKind kind;
    };
    std::vector<Case> cases = {
        {{0.93776042407448723, 0.028595793897195129, 0.033643782028317637}, 3479416.1575477594,
         SatGiven::pressure, SatKind::bubble},
        {{0.93235506332577289, 0.0032996831754227188, 0.064345253498804392}, 3459065.461789967,
         SatGiven::pressure, SatKind::dew},
        {{0.93743504392679289, 0.0, 0.062564956073207112}, 3446307.8419970353,
         SatGiven::pressure, SatKind::bubble},
        {{0.9171785389354179, 0.046762487868409558, 0.036058973196172545}, 128.0742228258228,
         SatGiven::temperature, SatKind::bubble},
        {{0.94750735231551197, 0.012932794790011942, 0.039559852894476083}, 127.47145278400535,
         SatGiven::temperature, SatKind::bubble},
        // plain steps from a first stage stopped at 1e-4 would part from the
        // differences' path (trivial there) at the first step
        {{0.87807567968198552, 0.015748001600062574, 0.10617631871795191}, 3492043.2505194615,
         SatGiven::pressure, SatKind::bubble},
        // analytic steps pressed against their limits end on a point where
        // the differences' path meets no liquid root (56)
        {{0.80593062409720773, 0.0, 0.19406937590279227}, 3574076.5586693864, SatGiven::pressure,
         SatKind::bubble},
    };
    const double feeds[][3] = {{0.7812, 0.0093, 0.2095}, {0.5, 0, 0.5}, {0.9, 0.02, 0.08},
                               {0.6, 0.05, 0.35},        {1, 0, 0},     {0, 0, 1}};
    for (const auto& x : feeds)
        for (SatKind kind : {SatKind::bubble, SatKind::dew}) {
            for (double P : {1.5e6, 2e6, 2.5e6, 3e6, 3.3e6, 3.5e6, 3.7e6, 3.9e6, 4.5e6})
                cases.push_back({{x[0], x[1], x[2]}, P, SatGiven::pressure, kind});
            for (double T : {112.0, 118.0, 124.0, 127.0, 129.0, 131.0, 134.0})
                cases.push_back({{x[0], x[1], x[2]}, T, SatGiven::temperature, kind});
        }
    auto ws = std::make_unique<Workspace>();
    int kept = 0, not_kept = 0;
    for (const Case& c : cases) {
        const auto run = [&](SatSlopes slopes, SatSolution& sol, double* rec, int& st) {
            *ws = Workspace{};
            bender::Model m(ws->eos, ws->aux);
            return newton::saturation::solve(m, c.x, c.given, c.what, c.kind, sol, st, slopes) &&
                   newton::saturation::record(m, sol, c.kind, rec, st);
        };
        SatSolution a, d;
        int st_a = 0, st_d = 0;
        double rec_a[80], rec_d[80];
        const bool found_d = run(SatSlopes::difference, d, rec_d, st_d);
        const bool found_a = run(SatSlopes::analytic, a, rec_a, st_a);
        const std::string where =
            std::to_string(c.x[0]) + "/" + std::to_string(c.x[1]) +
            (c.what == SatGiven::pressure ? " P " : " T ") + std::to_string(c.given) +
            (c.kind == SatKind::dew ? " dew" : " bubble");
        ASSERT_EQ(found_a, found_d) << where;
        EXPECT_EQ(st_a, st_d) << where;
        if (!found_d) continue;
        if (a.slopes == SatSlopes::analytic) {
            ++kept;
            EXPECT_LE(residual(a, c.kind), kSatNewtonTol) << where;
            EXPECT_NEAR(a.T, d.T, 1e-11 * d.T) << where;
            EXPECT_NEAR(a.P, d.P, 1e-10 * d.P) << where;
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(a.xL[k], d.xL[k], 1e-11) << where;
                EXPECT_NEAR(a.xV[k], d.xV[k], 1e-11) << where;
            }
        } else {
            ++not_kept;
            EXPECT_EQ(a.T, d.T) << where;
            EXPECT_EQ(a.P, d.P) << where;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(a.xL[k], d.xL[k]) << where;
                EXPECT_EQ(a.xV[k], d.xV[k]) << where;
            }
        }
    }
    std::printf("analytic points kept %d, differences' points %d\n", kept, not_kept);
    EXPECT_GT(kept, 20);
    EXPECT_GT(not_kept, 5);
}

TEST(SatNewton, RecordIsTheLegacyRecordBuilderAtThePointFound) {
    auto ws = std::make_unique<Workspace>();
    for (SatKind kind : {SatKind::bubble, SatKind::dew}) {
        SatSolution s;
        int st = 0;
        ASSERT_TRUE(saturation_point(*ws, kAir, kAtm, SatGiven::pressure, kind, s, st));
        double rec[80];
        ASSERT_TRUE(saturation_record(*ws, s, kind, rec, st));
        EXPECT_EQ(rec[1], s.T);
        EXPECT_DOUBLE_EQ(rec[0], kAtm);
        EXPECT_EQ(rec[2], kind == SatKind::bubble ? 1.0 : 0.0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(rec[39 + k], s.xL[k]);
            EXPECT_EQ(rec[59 + k], s.xV[k]);
        }
        // both blocks written: densities, enthalpies, the surface tension
        EXPECT_GT(rec[12], rec[13]);
        EXPECT_GT(rec[5], rec[4]);
        EXPECT_GT(rec[29], 0.0);
    }
}

TEST(SatNewton, SaysWhyWhereThereIsNoSaturationPoint) {
    auto ws = std::make_unique<Workspace>();
    SatSolution s;
    int st = 0;
    // Above the critical region of air: no point, or only the trivial one.
    const bool found = saturation_point(*ws, kAir, 6e6, SatGiven::pressure, SatKind::bubble, s, st);
    double rec[80];
    if (found) {
        EXPECT_FALSE(saturation_record(*ws, s, SatKind::bubble, rec, st));
        EXPECT_TRUE(st == VORN_NEWTON_TRIVIAL) << st;
    } else {
        EXPECT_TRUE(st == VORN_NEWTON_NOT_CONVERGED || st == VORN_NEWTON_OUTSIDE_RANGE ||
                    st == VORN_NO_LIQUID_ROOT || st == VORN_NO_VAPOUR_ROOT)
            << st;
    }
    // A saturation temperature below the equation of state's window.
    EXPECT_FALSE(saturation_point(*ws, kAir, 1.0, SatGiven::pressure, SatKind::bubble, s, st));
    EXPECT_EQ(st, VORN_NEWTON_OUTSIDE_RANGE);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// vorn_ph/vorn_ps's state is the model's own, recomputed from the record
// alone: two phases in equilibrium by the K-value rule (y_k = K_k x_k to
// 1e-12 with K from the rule at the record's compositions and exact
// densities), both compositions summing to 1 and the feed's balance
// z = L x + V y to 1e-12, each present phase's density within 1e-12 of a
// root of the pressure equation, and the value asked for met to 1e-12.
// Across the K-value model's range, the blend range (its ends and middle)
// and next to the critical region; mixtures and one component; one-phase and
// two-phase states, at the bubble and dew points and 1e-3 J/mol on either
// side of them.
TEST(HsNewton, TheStateIsTheModelsToTheResiduals) {
    const double feeds[][3] = {{0.7812, 0.0093, 0.2095}, {0.5, 0, 0.5}, {0.3, 0.7, 0},
                               {0.2, 0.3, 0.5},          {1, 0, 0},     {0, 0, 1}};
    const double pressures[] = {1e4, 101325.0, 1e6, 1.5e6, 2e6, 2.5e6, 3e6};  // Pa
    auto ws = std::make_unique<Workspace>();
    int two_phase = 0, one_phase = 0;
    for (const auto& z : feeds)
        for (double P : pressures) {
            // targets: states at a row of temperatures and mixes of the
            // bubble point's phases
            std::vector<double> h_targets, s_targets;
            for (double T : {70.0, 90.0, 110.0, 250.0}) {
                double rec[80];
                int st = 0;
                auto fresh = std::make_unique<Workspace>();  // HTVN's flash keeps history
                if (!HTVN(*fresh, z, P, T, rec, st)) continue;
                h_targets.push_back(rec[VORN_FIELD_MIXTURE_ENTHALPY]);
                s_targets.push_back(rec[VORN_FIELD_MIXTURE_ENTROPY]);
            }
            SatSolution sat;
            int st = 0;
            // (a saturation point below the searches' range, 63.15 K, is left out)
            if (saturation_point(*ws, z, P, SatGiven::pressure, SatKind::bubble, sat, st) &&
                sat.T > 64.0) {
                double rec[80];
                if (saturation_record(*ws, sat, SatKind::bubble, rec, st)) {
                    for (double w : {0.2, 0.5, 0.8}) {
                        h_targets.push_back((1 - w) * rec[VORN_FIELD_LIQUID_ENTHALPY] +
                                            w * rec[VORN_FIELD_VAPOUR_ENTHALPY]);
                        s_targets.push_back((1 - w) * rec[VORN_FIELD_LIQUID_ENTROPY] +
                                            w * rec[VORN_FIELD_VAPOUR_ENTROPY]);
                    }
                    // at the bubble point and just on either side of it
                    for (double d : {-1e-3, 0.0, 1e-3}) {
                        h_targets.push_back(rec[VORN_FIELD_LIQUID_ENTHALPY] + d);
                        s_targets.push_back(rec[VORN_FIELD_LIQUID_ENTROPY] + d * 1e-2);
                    }
                }
            }
            // at the dew point and just on either side of it
            if (saturation_point(*ws, z, P, SatGiven::pressure, SatKind::dew, sat, st) && sat.T > 64.0) {
                double rec[80];
                if (saturation_record(*ws, sat, SatKind::dew, rec, st))
                    for (double d : {-1e-3, 0.0, 1e-3}) {
                        h_targets.push_back(rec[VORN_FIELD_VAPOUR_ENTHALPY] + d);
                        s_targets.push_back(rec[VORN_FIELD_VAPOUR_ENTROPY] + d * 1e-2);
                    }
            }
            for (int entropy = 0; entropy < 2; ++entropy)
                for (double q : entropy ? s_targets : h_targets) {
                    char where[160];
                    std::snprintf(where, sizeof where, "z %g %g %g P %g %s %.17g", z[0], z[1],
                                  z[2], P, entropy ? "s" : "h", q);
                    double rec[80];
                    int status = 0;
                    ASSERT_TRUE(hs_state(*ws, z, P, q, entropy == 1, rec, status))
                        << where << " status " << status;
                    const double T = rec[VORN_FIELD_TEMPERATURE];
                    const double L = rec[VORN_FIELD_LIQUID_FRACTION];
                    const double value =
                        rec[entropy ? VORN_FIELD_MIXTURE_ENTROPY : VORN_FIELD_MIXTURE_ENTHALPY];
                    const double scale = std::fmax(std::fabs(q), kGasConstant * (entropy ? 1.0 : T));
                    EXPECT_LE(std::fabs(value - q), 1e-12 * scale) << where;
                    const double* x = rec + VORN_FIELD_LIQUID_X_N2;
                    const double* y = rec + VORN_FIELD_VAPOUR_Y_N2;
                    EOSWRK w;
                    EOSSET(w, kCodes, 3, T);
                    const double Pk = P / 1000.0;
                    for (int liquid = 0; liquid < 2; ++liquid) {
                        if (liquid ? L == 0.0 : L == 1.0) continue;
                        const double* c = liquid ? x : y;
                        MIXCOF mix;
                        EOSMIX(w, c, 3, mix);
                        const double rho = rec[liquid ? VORN_FIELD_LIQUID_MOLAR_DENSITY
                                                      : VORN_FIELD_VAPOUR_MOLAR_DENSITY];
                        // the density's distance from the root (a liquid's pressure
                        // residual itself is rounding-bound: its terms are 1e3 P)
                        const double off = (PRESS(rho, kGasConstant, T, mix) - Pk) /
                                           DPDRHO(rho, kGasConstant, T, mix);
                        EXPECT_LE(std::fabs(off), 1e-12 * rho)
                            << where << (liquid ? " liquid" : " vapour") << " density";
                    }
                    int components = 0;
                    for (int k = 0; k < 3; ++k) components += z[k] > 0.0;
                    if (L == 0.0 || L == 1.0 || components == 1) {
                        ++one_phase;
                        continue;
                    }
                    ++two_phase;
                    SatSolution s;
                    s.T = T;
                    s.P = Pk;
                    for (int k = 0; k < 3; ++k) {
                        s.xL[k] = x[k];
                        s.xV[k] = y[k];
                    }
                    double K[3];
                    kvalues_by_rule(s, K);
                    for (int k = 0; k < 3; ++k) {
                        EXPECT_LE(std::fabs(y[k] - K[k] * x[k]), 1e-12) << where << " K " << k;
                        EXPECT_LE(std::fabs(L * x[k] + (1 - L) * y[k] - z[k]), 1e-12)
                            << where << " balance " << k;
                    }
                    EXPECT_LE(std::fabs(x[0] + x[1] + x[2] - 1.0), 1e-12) << where;
                    EXPECT_LE(std::fabs(y[0] + y[1] + y[2] - 1.0), 1e-12) << where;
                }
        }
    EXPECT_GT(two_phase, 80);
    EXPECT_GT(one_phase, 80);
}

}  // namespace
}  // namespace vorn
