// Transport and surface tension of the reference model: the pure-fluid and
// pseudo-pure air correlations against the values of an independent
// implementation, the critical term's inputs against the equation of state,
// and the mixture method's limits and continuity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/reference/mixture.h"
#include "models/reference/reference.h"
#include "models/reference/transport.h"
#include "reference/reference_values.h"

namespace {

using namespace vorn::reference;
using vorn_test::ValueRow;

const std::vector<ValueRow>& rows() {
    static const std::vector<ValueRow> all = vorn_test::reference_values();
    return all;
}

double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

int transport_fluid_of(const std::string& name) {
    if (name == "Nitrogen") return kTransportNitrogen;
    if (name == "Argon") return kTransportArgon;
    if (name == "Oxygen") return kTransportOxygen;
    if (name == "Air(pseudo-pure)") return kTransportAir;
    return -1;
}

TEST(ReferenceTransport, ValuesOfTheCorrelations) {
    int transport_rows = 0, surface_rows = 0;
    for (const ValueRow& r : rows()) {
        if (r.kind != "e_transport" && r.kind != "e_surface_tension") continue;
        SCOPED_TRACE(r.fluid + " " + r.phase + " T=" + std::to_string(r.T) + " " + r.quantity);
        const int fluid = transport_fluid_of(r.fluid);
        ASSERT_GE(fluid, 0) << "unknown fluid";
        if (r.kind == "e_surface_tension") {
            ASSERT_LT(fluid, kTransportAir);
            EXPECT_LT(relative(pure_surface_tension(fluid, r.T), r.value), 1e-9);
            ++surface_rows;
            continue;
        }
        TransportParts p;
        ASSERT_EQ(fluid_transport(fluid, r.T, r.rho, p), kOk);
        // near the critical point the enhancement amplifies the equation of
        // state's rounding
        const double tol = p.conductivity_critical > 1e-3 * p.conductivity() ? 1e-8 : 1e-9;
        if (r.quantity == "viscosity")
            EXPECT_LT(relative(p.viscosity(), r.value), 1e-9) << p.viscosity();
        else if (r.quantity == "thermal_conductivity")
            EXPECT_LT(relative(p.conductivity(), r.value), tol) << p.conductivity();
        else
            ADD_FAILURE() << "unknown quantity";
        ++transport_rows;
    }
    EXPECT_GE(transport_rows, 20) << "tests/data/reference_model_values.csv not read";
    EXPECT_GE(surface_rows, 6);
}

// The critical term's heat capacities and (dP/drho)_T are those of the
// equation of state the mixture model evaluates (at a pure composition), and
// the term vanishes where the correlation says it does: in the dilute gas
// and far from the critical point.
TEST(ReferenceTransport, CriticalTermInputsAndLimits) {
    struct Case { int fluid; double T, rho; bool enhanced; };
    const Case cases[] = {
        {kTransportNitrogen, 127.14, 11550.1, true},  {kTransportNitrogen, 300.0, 40.0, false},
        {kTransportArgon, 153.943, 15218.1, true},    {kTransportArgon, 90.0, 34000.0, false},
        {kTransportOxygen, 156.948, 13876.1, true},   {kTransportOxygen, 900.0, 5.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kTransportFluids[c.fluid].name) + " T=" + std::to_string(c.T));
        double x[3] = {0, 0, 0};
        x[c.fluid] = 1;
        PhaseState st;
        ASSERT_EQ(phase_at_density(x, c.T, c.rho, st), kOk);
        const CriticalInputs in =
            critical_inputs(kFluids[c.fluid], kTransportFluids[c.fluid].critical, c.T, c.rho);
        EXPECT_LT(relative(in.cp, st.cp), 1e-13);
        EXPECT_LT(relative(in.cv, st.cv), 1e-13);
        EXPECT_LT(relative(in.dP_drho, st.dP_drho_T), 1e-13);
        TransportParts p;
        ASSERT_EQ(fluid_transport(c.fluid, c.T, c.rho, p), kOk);
        EXPECT_EQ(p.conductivity_critical > 0, c.enhanced) << p.conductivity_critical;
        EXPECT_GT(p.viscosity_dilute, 0);
        EXPECT_GT(p.conductivity_dilute, 0);
        // the dilute limit is the dilute-gas correlation alone
        TransportParts zero;
        ASSERT_EQ(fluid_transport(c.fluid, c.T, 0.0, zero), kOk);
        EXPECT_EQ(zero.viscosity(), p.viscosity_dilute);
        EXPECT_EQ(zero.conductivity(), p.conductivity_dilute);
    }
}

TEST(ReferenceTransport, RejectsInvalidArguments) {
    struct Case { int fluid; double T, rho; };
    const Case cases[] = {{-1, 300, 1}, {4, 300, 1}, {0, 0, 1}, {0, -5, 1}, {0, NAN, 1},
                          {0, INFINITY, 1}, {0, 300, -1}, {0, 300, NAN}, {3, 300, INFINITY}};
    for (const Case& c : cases) {
        TransportParts p;
        EXPECT_EQ(fluid_transport(c.fluid, c.T, c.rho, p), kInvalid)
            << c.fluid << " " << c.T << " " << c.rho;
    }
    EXPECT_TRUE(std::isnan(pure_surface_tension(3, 80)));
    EXPECT_TRUE(std::isnan(pure_surface_tension(0, -1)));
    EXPECT_EQ(pure_surface_tension(0, kTransportFluids[0].surface.T_c), 0.0);
    EXPECT_EQ(pure_surface_tension(2, 200.0), 0.0);
}

}  // namespace
