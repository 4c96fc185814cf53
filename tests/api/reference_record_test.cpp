// The transport and surface tension of reference-model records, against the
// library's own correlations evaluated at the state the record describes:
// the corresponding-states slots hold the reference transport (a pure
// fluid's or air's own correlation, the mixture method otherwise), the
// kinetic-theory slots the legacy method at the record's temperature, molar
// volumes and compositions (bit for bit), the surface tension of a split the
// reference rule on its two phases. This test links the library's core
// beside the shared library, to evaluate the correlations directly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vorn32.h"

#include "core/constants.h"
#include "core/record.h"
#include "models/bender/constants.h"
#include "models/bender/eos.h"
#include "models/bender/phase.h"
#include "models/reference/reference.h"
#include "models/reference/transport.h"

namespace {

using vorn::PhaseValues;
namespace ref = vorn::reference;

double relative(double a, double b) { return std::fabs(a - b) / std::fmax(std::fabs(b), 1e-300); }

// One phase block of a record.
struct Block {
    int T_field, rho, v, x, visc_cs, cond_cs, visc_kt, cond_kt;
};
const Block kLiquid = {VORN_FIELD_TEMPERATURE,          VORN_FIELD_LIQUID_MOLAR_DENSITY,
                       VORN_FIELD_LIQUID_MOLAR_VOLUME,  VORN_FIELD_LIQUID_X_N2,
                       VORN_FIELD_LIQUID_VISCOSITY_CS,  VORN_FIELD_LIQUID_CONDUCTIVITY_CS,
                       VORN_FIELD_LIQUID_VISCOSITY_KT,  VORN_FIELD_LIQUID_CONDUCTIVITY_KT};
const Block kVapour = {VORN_FIELD_TEMPERATURE,          VORN_FIELD_VAPOUR_MOLAR_DENSITY,
                       VORN_FIELD_VAPOUR_MOLAR_VOLUME,  VORN_FIELD_VAPOUR_Y_N2,
                       VORN_FIELD_VAPOUR_VISCOSITY_CS,  VORN_FIELD_VAPOUR_CONDUCTIVITY_CS,
                       VORN_FIELD_VAPOUR_VISCOSITY_KT,  VORN_FIELD_VAPOUR_CONDUCTIVITY_KT};

// The pure fluid (0 N2, 1 Ar, 2 O2) or air (kTransportAir) whose own
// correlation a composition takes, -1 for a mixture of another composition.
int own_correlation(const double* x) {
    for (int i = 0; i < 3; ++i)
        if (x[i] == 1.0) return i;
    double distance = 0.0;
    for (int i = 0; i < 3; ++i) distance = std::fmax(distance, std::fabs(x[i] - ref::kAirComposition[i]));
    return distance <= ref::kAirTolerance ? static_cast<int>(ref::kTransportAir) : -1;
}

// The reference phase a record's block describes, formed again at its T,
// density and composition.
ref::PhaseState phase_of(const double* rec, const Block& b) {
    ref::PhaseState p;
    EXPECT_EQ(ref::phase_at_density(rec + b.x, rec[b.T_field], rec[b.rho] * 1000.0, p), ref::kOk);
    return p;
}

TEST(ReferenceRecord, TransportAndSurfaceTensionAreTheModelsOwn) {
    struct Case {
        const char* name;
        double z[3];
        double T, a;  // a: P (Pa) of vorn_state, or rho (mol/m3) of vorn_trho
        bool at_density;
        bool pure_or_air;  // every phase takes a fluid's own correlation
    };
    const Case cases[] = {
        {"N2 liquid", {1, 0, 0}, 80.0, 1.0e6, false, true},
        {"N2 gas", {1, 0, 0}, 300.0, 101325.0, false, true},
        {"N2 near critical", {1, 0, 0}, 127.0, 3.5e6, false, true},
        {"N2 split", {1, 0, 0}, 90.0, 8000.0, true, true},
        {"Ar liquid", {0, 1, 0}, 100.0, 1.0e6, false, true},
        {"Ar dense gas", {0, 1, 0}, 200.0, 2.0e7, false, true},
        {"O2 liquid", {0, 0, 1}, 70.0, 5.0e5, false, true},
        {"O2 gas", {0, 0, 1}, 400.0, 1.0e7, false, true},
        {"O2 split", {0, 0, 1}, 120.0, 8000.0, true, true},
        {"air liquid", {0.7812, 0.0093, 0.2095}, 70.0, 5.0e5, false, true},
        {"air gas", {0.7812, 0.0093, 0.2095}, 300.0, 101325.0, false, true},
        {"air split", {0.7812, 0.0093, 0.2095}, 80.0, 101325.0, false, false},
        {"N2-O2 split", {0.5, 0.0, 0.5}, 90.0, 2.0e5, false, false},
        {"Ar-O2 liquid", {0.0, 0.1, 0.9}, 90.0, 1.0e6, false, false},
    };
    vorn_workspace* ws = vorn_workspace_create();
    ASSERT_EQ(vorn_workspace_set_model(ws, VORN_MODEL_REFERENCE), VORN_OK);
    int splits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double rec[VORN_RECORD_FIELDS];
        int32_t st = -1;
        if (c.at_density)
            vorn_trho(ws, c.z, &c.T, &c.a, rec, &st);
        else
            vorn_state(ws, c.z, &c.a, &c.T, rec, &st);
        ASSERT_EQ(st, VORN_OK);
        const double L = rec[VORN_FIELD_LIQUID_FRACTION], V = 1.0 - L;
        const bool two = L > 0.0 && L < 1.0;
        const double T = rec[VORN_FIELD_TEMPERATURE];

        // the legacy kinetic-theory method at the record's T, v, x
        PhaseValues liq, vap;
        vorn::EOSWRK eos{};
        vorn::AUXWRK aux{};
        vorn::AUXSET(aux, vorn::kCodes, vorn::kComponents);
        vorn::IDGAS(aux, vorn::kComponents, T);
        const auto fill = [&](PhaseValues& p, const Block& b) {
            p.v = rec[b.v];
            for (int i = 0; i < 3; ++i) p.x[i] = rec[b.x + i];
        };
        if (L > 0.0) fill(liq, kLiquid);
        if (V > 0.0) fill(vap, kVapour);
        vorn::transport_pair(eos, aux, T, liq, vap, vorn::TransportPhases::present, V);

        ref::PhaseState phases[2];
        for (int k = 0; k < 2; ++k) {
            const bool liquid = k == 0;
            if (liquid ? !(L > 0.0) : !(V > 0.0)) continue;
            const Block& b = liquid ? kLiquid : kVapour;
            SCOPED_TRACE(liquid ? "liquid" : "vapour");
            phases[k] = phase_of(rec, b);
            double eta = 0.0, lambda = 0.0;
            const int own = own_correlation(rec + b.x);
            EXPECT_EQ(own >= 0, c.pure_or_air);
            if (own >= 0) {
                ref::TransportParts parts;
                ASSERT_EQ(ref::fluid_transport(own, T, rec[b.rho] * 1000.0, parts), ref::kOk);
                eta = parts.viscosity();
                lambda = parts.conductivity();
            } else {
                ASSERT_EQ(ref::transport(phases[k], eta, lambda), ref::kOk);
            }
            EXPECT_LE(relative(rec[b.visc_cs], eta), 1e-12) << rec[b.visc_cs] << " vs " << eta;
            EXPECT_LE(relative(rec[b.cond_cs], lambda), 1e-12) << rec[b.cond_cs] << " vs " << lambda;
            const PhaseValues& legacy = liquid ? liq : vap;
            EXPECT_EQ(rec[b.visc_kt], legacy.visc_kt);
            EXPECT_EQ(rec[b.cond_kt], legacy.cond_kt);
        }
        if (two) {
            ++splits;
            const double sigma = ref::surface_tension(phases[0], phases[1]);
            ASSERT_GT(sigma, 0.0);
            EXPECT_LE(relative(rec[VORN_FIELD_SURFACE_TENSION], sigma), 1e-12);
            const int i = own_correlation(c.z);
            if (i >= 0 && i < 3) {  // a pure fluid: its own correlation at T
                EXPECT_LE(relative(rec[VORN_FIELD_SURFACE_TENSION], ref::pure_surface_tension(i, T)),
                          1e-12);
            }
        } else {
            EXPECT_EQ(rec[VORN_FIELD_SURFACE_TENSION], 0.0);
        }
    }
    EXPECT_EQ(splits, 4);
    vorn_workspace_destroy(ws);
}

}  // namespace
