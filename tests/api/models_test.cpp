// The model choice: the T,P state on both models (the legacy one exactly
// vorn_htvn, the reference one against values of an independent
// implementation of the same equations), the T,rho state, the derived
// properties, the routines that refuse another model, input checks and
// batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sample_records.h"
#include "vorn32.h"

namespace {

const double kAir[3] = {0.7812, 0.0093, 0.2095};
constexpr double kSentinel = -12345.678;

struct Workspace {
    vorn_workspace* ws = vorn_workspace_create();
    explicit Workspace(int32_t model = VORN_MODEL_LEGACY) {
        EXPECT_EQ(vorn_workspace_set_model(ws, model), VORN_OK);
    }
    ~Workspace() { vorn_workspace_destroy(ws); }
};

std::vector<double> sentinel_record(size_t n = VORN_RECORD_FIELDS) {
    return std::vector<double>(n, kSentinel);
}

bool untouched(const std::vector<double>& rec) {
    for (double v : rec)
        if (!(v == kSentinel)) return false;
    return true;
}

bool same_bits(const double* a, const double* b, size_t n) {
    return std::memcmp(a, b, n * sizeof(double)) == 0;
}

double relative(double a, double b) { return std::fabs(a - b) / std::fmax(std::fabs(b), 1e-300); }

// Overall molar density of a record, mol/m3.
double overall_density(const double* rec) {
    const double L = rec[VORN_FIELD_LIQUID_FRACTION], V = 1.0 - L;
    double v = 0.0;
    if (L > 0.0) v += L * rec[VORN_FIELD_LIQUID_MOLAR_VOLUME];
    if (V > 0.0) v += V * rec[VORN_FIELD_VAPOUR_MOLAR_VOLUME];
    return 1000.0 / v;
}

// ------------------------------------------------------------ reference values

struct ReferenceRow {
    std::string kind, phase, quantity;
    double x[3], T, rho, P, value;
};

double cell(const std::string& s) { return s.empty() ? NAN : std::stod(s); }

// The values of the reference model (tests/data/reference_model_values.csv);
// a file that cannot be read fails the test that needs it.
std::vector<ReferenceRow> reference_rows(const std::string& kind) {
    std::ifstream in(vorn_test::data_file("reference_model_values.csv"));
    EXPECT_TRUE(in.good()) << "cannot open reference_model_values.csv";
    std::vector<ReferenceRow> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> c;
        std::stringstream ss(line);
        std::string item;
        while (std::getline(ss, item, ',')) c.push_back(item);
        if (c.size() < 13 || c[1] != kind) continue;
        rows.push_back({c[1], c[10], c[11], {cell(c[3]), cell(c[4]), cell(c[5])}, cell(c[6]),
                        cell(c[7]), cell(c[8]), cell(c[12])});
    }
    EXPECT_FALSE(rows.empty()) << "no rows of kind " << kind;
    return rows;
}

// ------------------------------------------------------------ legacy: vorn_htvn

// On the legacy model vorn_state is vorn_htvn: the same record, status and
// return on workspaces with the same history, for the sample states, states
// the flash splits, rejected and failing inputs.
TEST(Models, LegacyStateIsHtvnBitForBit) {
    struct Case {
        double z[3], P, T;
    };
    std::vector<Case> cases = {
        {{0.7812, 0.0093, 0.2095}, 101325.0, 80.0},   {{0.7812, 0.0093, 0.2095}, 101325.0, 300.0},
        {{0.7812, 0.0093, 0.2095}, 3.0e6, 120.0},     {{1.0, 0.0, 0.0}, 101325.0, 77.0},
        {{0.0, 1.0, 0.0}, 5.0e5, 100.0},              {{0.5, 0.0, 0.5}, 2.0e6, 110.0},
        {{0.7812, 0.0093, 0.2095}, 1.0e-200, 300.0},  {{0.7812, 0.0093, 0.2095}, 101325.0, 10.0},
        {{0.7812, 0.0093, 0.2095}, -1.0, 80.0},       {{NAN, 0.0, 1.0}, 101325.0, 80.0},
        {{0.3, 0.3, 0.3}, 1.8e6, 95.0},
    };
    for (const vorn_test::SampleRecord& s : vorn_test::sample_records()) {
        if (s.data["fn"] != "htvn") continue;
        const std::vector<double> z = vorn_test::as_numbers(s.data["z"]);
        cases.push_back({{z[0], z[1], z[2]}, vorn_test::as_number(s.data["P"]),
                         vorn_test::as_number(s.data["T"])});
    }
    Workspace a, b;  // one history each, the same calls
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "P " << c.P << " T " << c.T);
        std::vector<double> ra = sentinel_record(), rb = sentinel_record();
        int32_t sa = -7, sb = -7;
        const int32_t ka = vorn_htvn(a.ws, c.z, &c.P, &c.T, ra.data(), &sa);
        const int32_t kb = vorn_state(b.ws, c.z, &c.P, &c.T, rb.data(), &sb);
        EXPECT_EQ(ka, kb);
        EXPECT_EQ(sa, sb);
        EXPECT_TRUE(same_bits(ra.data(), rb.data(), VORN_RECORD_FIELDS));
    }
    // and the batches: vorn_state_batch on the legacy model is vorn_htvn_batch
    const size_t n = cases.size();
    std::vector<double> z, P, T, rh(n * VORN_RECORD_FIELDS, kSentinel), rs(n * VORN_RECORD_FIELDS, kSentinel);
    for (const Case& c : cases) {
        z.insert(z.end(), c.z, c.z + 3);
        P.push_back(c.P);
        T.push_back(c.T);
    }
    std::vector<int32_t> sh(n, -7), ss(n, -7);
    EXPECT_EQ(vorn_htvn_batch(n, z.data(), P.data(), T.data(), rh.data(), sh.data(), 3),
              vorn_state_batch(VORN_MODEL_LEGACY, n, z.data(), P.data(), T.data(), rs.data(), ss.data(), 3));
    EXPECT_EQ(sh, ss);
    EXPECT_TRUE(same_bits(rh.data(), rs.data(), rh.size()));
}

// ------------------------------------------------------------ reference values

// Densities at given T, P and two-phase splits through the record's fields.
TEST(Models, ReferenceStateMatchesTheReferenceValues) {
    Workspace w(VORN_MODEL_REFERENCE);
    int checked = 0;
    for (const ReferenceRow& r : reference_rows("b_TP")) {
        SCOPED_TRACE(testing::Message() << r.x[0] << " " << r.x[1] << " " << r.x[2] << " T "
                                        << r.T << " P " << r.P);
        std::vector<double> rec = sentinel_record();
        int32_t st = -1;
        vorn_state(w.ws, r.x, &r.P, &r.T, rec.data(), &st);
        ASSERT_EQ(st, VORN_OK);
        EXPECT_EQ(rec[VORN_FIELD_PRESSURE], r.P);
        const double L = rec[VORN_FIELD_LIQUID_FRACTION];
        ASSERT_TRUE(L == 0.0 || L == 1.0);
        const double rho = 1000.0 * rec[L == 1.0 ? VORN_FIELD_LIQUID_MOLAR_DENSITY
                                                 : VORN_FIELD_VAPOUR_MOLAR_DENSITY];
        EXPECT_LE(relative(rho, r.value), 1e-9) << rho << " vs " << r.value;
        if (r.phase == "liquid") {
            EXPECT_EQ(L, 1.0);
        }
        if (r.phase == "gas") {
            EXPECT_EQ(L, 0.0);
        }
        ++checked;
    }
    // d_TPflash: one row per quantity of each state.
    const std::map<std::string, int> field = {
        {"vapor_fraction", VORN_FIELD_VAPOUR_FRACTION}, {"x_N2", VORN_FIELD_LIQUID_X_N2},
        {"x_Ar", VORN_FIELD_LIQUID_X_AR},               {"x_O2", VORN_FIELD_LIQUID_X_O2},
        {"y_N2", VORN_FIELD_VAPOUR_Y_N2},               {"y_Ar", VORN_FIELD_VAPOUR_Y_AR},
        {"y_O2", VORN_FIELD_VAPOUR_Y_O2},               {"rho_liq", VORN_FIELD_LIQUID_MOLAR_DENSITY},
        {"rho_vap", VORN_FIELD_VAPOUR_MOLAR_DENSITY}};
    for (const ReferenceRow& r : reference_rows("d_TPflash")) {
        SCOPED_TRACE(testing::Message() << r.quantity << " T " << r.T << " P " << r.P);
        std::vector<double> rec = sentinel_record();
        int32_t st = -1;
        vorn_state(w.ws, r.x, &r.P, &r.T, rec.data(), &st);
        ASSERT_EQ(st, VORN_OK);
        ASSERT_EQ(field.count(r.quantity), 1u);
        const int f = field.at(r.quantity);
        const double scale = r.quantity.rfind("rho", 0) == 0 ? 1000.0 : 1.0;
        const double got = scale * rec[f];
        // compositions and fractions: 1e-8 of the value or absolutely near 0
        EXPECT_LE(std::fabs(got - r.value), 1e-8 * std::fmax(std::fabs(r.value), 1e-2))
            << got << " vs " << r.value;
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

// At given T, rho: p, Z, cv, cp and w, through vorn_trho (one phase at
// exactly rho) and vorn_derived.
TEST(Models, ReferenceTrhoAndDerivedMatchTheReferenceValues) {
    Workspace w(VORN_MODEL_REFERENCE);
    struct Tolerance {
        const char* quantity;
        double relative;
    };
    const Tolerance tolerances[] = {{"p", 1e-10}, {"Z", 1e-10}, {"cv", 1e-10}, {"cp", 1e-9},
                                    {"w", 1e-9}};
    int checked = 0;
    for (const ReferenceRow& r : reference_rows("a_Trho")) {
        const Tolerance* tol = nullptr;
        for (const Tolerance& t : tolerances)
            if (r.quantity == t.quantity) tol = &t;
        if (!tol) continue;
        SCOPED_TRACE(testing::Message() << r.quantity << " " << r.x[0] << " " << r.x[1] << " "
                                        << r.x[2] << " T " << r.T << " rho " << r.rho);
        std::vector<double> rec = sentinel_record();
        double derived[VORN_DERIVED_FIELDS];
        int32_t st = -1;
        vorn_trho(w.ws, r.x, &r.T, &r.rho, rec.data(), &st);
        ASSERT_EQ(st, VORN_OK);
        const double L = rec[VORN_FIELD_LIQUID_FRACTION];
        ASSERT_TRUE(L == 0.0 || L == 1.0);
        vorn_derived(w.ws, rec.data(), derived, &st);
        ASSERT_EQ(st, VORN_OK);
        const bool liquid = L == 1.0;
        double got = 0.0;
        if (r.quantity == "p") got = rec[VORN_FIELD_PRESSURE];
        if (r.quantity == "Z") got = rec[liquid ? VORN_FIELD_LIQUID_Z : VORN_FIELD_VAPOUR_Z];
        if (r.quantity == "cv") got = derived[VORN_DERIVED_CV];
        if (r.quantity == "cp") {
            got = derived[VORN_DERIVED_CP];
            EXPECT_LE(relative(rec[liquid ? VORN_FIELD_LIQUID_CP : VORN_FIELD_VAPOUR_CP], r.value),
                      tol->relative);
        }
        if (r.quantity == "w") got = derived[VORN_DERIVED_SPEED_OF_SOUND];
        EXPECT_LE(relative(got, r.value), tol->relative) << got << " vs " << r.value;
        ++checked;
    }
    EXPECT_GE(checked, 100);
}

// The reference model's own transport in the corresponding-states slots and
// its surface tension, through the record: the pure fluids' and air's
// viscosities and conductivities at given T, rho (1e-9; the conductivity of
// a near-critical state 1e-8), and the saturated pure fluids' surface
// tension of a split at T (1e-9). The kinetic-theory slots keep the legacy
// method: a value of its own, and on a record of one phase the mixture
// viscosities are the phase's.
TEST(Models, ReferenceTransportMatchesTheReferenceValues) {
    Workspace w(VORN_MODEL_REFERENCE);
    int checked = 0;
    for (const ReferenceRow& r : reference_rows("e_transport")) {
        SCOPED_TRACE(testing::Message() << r.quantity << " " << r.x[0] << " " << r.x[1] << " "
                                        << r.x[2] << " T " << r.T << " rho " << r.rho);
        std::vector<double> rec = sentinel_record();
        int32_t st = -1;
        vorn_trho(w.ws, r.x, &r.T, &r.rho, rec.data(), &st);
        ASSERT_EQ(st, VORN_OK);
        const double L = rec[VORN_FIELD_LIQUID_FRACTION];
        ASSERT_TRUE(L == 0.0 || L == 1.0);
        const bool liquid = L == 1.0;
        const bool viscosity = r.quantity == "viscosity";
        ASSERT_TRUE(viscosity || r.quantity == "thermal_conductivity");
        const int cs = viscosity ? (liquid ? VORN_FIELD_LIQUID_VISCOSITY_CS : VORN_FIELD_VAPOUR_VISCOSITY_CS)
                                 : (liquid ? VORN_FIELD_LIQUID_CONDUCTIVITY_CS
                                           : VORN_FIELD_VAPOUR_CONDUCTIVITY_CS);
        const int kt = viscosity ? (liquid ? VORN_FIELD_LIQUID_VISCOSITY_KT : VORN_FIELD_VAPOUR_VISCOSITY_KT)
                                 : (liquid ? VORN_FIELD_LIQUID_CONDUCTIVITY_KT
                                           : VORN_FIELD_VAPOUR_CONDUCTIVITY_KT);
        const double tol = !viscosity && r.phase == "supercritical" ? 1e-8 : 1e-9;
        EXPECT_LE(relative(rec[cs], r.value), tol) << rec[cs] << " vs " << r.value;
        EXPECT_GT(rec[kt], 0.0);
        EXPECT_GT(relative(rec[kt], rec[cs]), 1e-6) << "the kinetic-theory slot holds the legacy method";
        if (viscosity) {
            EXPECT_EQ(rec[VORN_FIELD_MIXTURE_VISCOSITY_CS], rec[cs]);
            EXPECT_EQ(rec[VORN_FIELD_MIXTURE_VISCOSITY_KT], rec[kt]);
        }
        EXPECT_EQ(rec[VORN_FIELD_SURFACE_TENSION], 0.0);
        ++checked;
    }
    EXPECT_GE(checked, 20);
    // A density inside every one of these domes: the lever split at the
    // saturation pressure, whose surface tension is the fluid's own.
    const double rho_split = 8000.0;
    int splits = 0;
    for (const ReferenceRow& r : reference_rows("e_surface_tension")) {
        SCOPED_TRACE(testing::Message() << r.x[0] << " " << r.x[1] << " " << r.x[2] << " T " << r.T);
        std::vector<double> rec = sentinel_record();
        int32_t st = -1;
        vorn_trho(w.ws, r.x, &r.T, &rho_split, rec.data(), &st);
        ASSERT_EQ(st, VORN_OK);
        const double L = rec[VORN_FIELD_LIQUID_FRACTION];
        ASSERT_TRUE(L > 0.0 && L < 1.0);
        EXPECT_LE(relative(rec[VORN_FIELD_SURFACE_TENSION], r.value), 1e-9)
            << rec[VORN_FIELD_SURFACE_TENSION] << " vs " << r.value;
        ++splits;
    }
    EXPECT_GE(splits, 6);
}

// ------------------------------------------------------------ T, rho round trip

struct TpCase {
    double z[3], P, T;
};
const TpCase kRoundTrips[] = {
    {{0.7812, 0.0093, 0.2095}, 101325.0, 300.0},  // gas
    {{0.7812, 0.0093, 0.2095}, 3.0e6, 85.0},      // compressed liquid
    {{0.7812, 0.0093, 0.2095}, 101325.0, 80.0},   // two phases
    {{0.7812, 0.0093, 0.2095}, 5.0e5, 95.0},      // two phases
    {{0.5, 0.0, 0.5}, 1.0e6, 150.0},              // gas
    {{0.0, 1.0, 0.0}, 2.0e6, 160.0},              // supercritical
    {{0.05, 0.0, 0.95}, 2.0e5, 98.0},             // two phases
    {{0.0, 0.1, 0.9}, 1.0e7, 200.0},              // dense fluid
};

// T, P -> overall density -> T, rho gives back the pressure and the split:
// both models, one and two phases.
TEST(Models, TrhoRoundTripsTheTpState) {
    for (int32_t model : {VORN_MODEL_LEGACY, VORN_MODEL_REFERENCE}) {
        Workspace w(model);
        for (const TpCase& c : kRoundTrips) {
            SCOPED_TRACE(testing::Message() << "model " << model << " P " << c.P << " T " << c.T);
            double tp[VORN_RECORD_FIELDS], tr[VORN_RECORD_FIELDS];
            int32_t st = -1;
            vorn_workspace_reset(w.ws);
            vorn_state(w.ws, c.z, &c.P, &c.T, tp, &st);
            ASSERT_EQ(st, VORN_OK);
            const double rho = overall_density(tp);
            vorn_trho(w.ws, c.z, &c.T, &rho, tr, &st);
            ASSERT_EQ(st, VORN_OK);
            EXPECT_EQ(tr[VORN_FIELD_TEMPERATURE], c.T);
            EXPECT_LE(relative(overall_density(tr), rho), 1e-9);
            const double L = tp[VORN_FIELD_LIQUID_FRACTION];
            const bool two = L > 0.0 && L < 1.0;
            // one phase: the density root's tolerance (legacy) or rounding;
            // two phases: the flat pressure dependence of the split
            const double ptol = model == VORN_MODEL_LEGACY ? 1e-5 : (two ? 1e-7 : 1e-9);
            EXPECT_LE(relative(tr[VORN_FIELD_PRESSURE], c.P), ptol);
            EXPECT_NEAR(tr[VORN_FIELD_LIQUID_FRACTION], L, two ? 1e-6 : 0.0);
            if (two) {
                for (int f : {VORN_FIELD_LIQUID_X_N2, VORN_FIELD_VAPOUR_Y_N2,
                              VORN_FIELD_LIQUID_MOLAR_DENSITY, VORN_FIELD_VAPOUR_MOLAR_DENSITY})
                    EXPECT_LE(relative(tr[f], tp[f]), 1e-6) << f;
            } else {
                EXPECT_EQ(tr[VORN_FIELD_LIQUID_FRACTION], L);
            }
        }
    }
}

// A one-component feed inside its two-phase region: the lever split at the
// saturation pressure; the overall density is the one asked for, both phases
// are at one pressure and the split lies between the saturated densities.
TEST(Models, TrhoOfAPureFluidSplitsAtTheSaturationPressure) {
    const double n2[3] = {1.0, 0.0, 0.0};
    const double T = 90.0;
    for (int32_t model : {VORN_MODEL_LEGACY, VORN_MODEL_REFERENCE}) {
        Workspace w(model);
        for (double rho : {1000.0, 5000.0, 20000.0}) {
            SCOPED_TRACE(testing::Message() << "model " << model << " rho " << rho);
            double rec[VORN_RECORD_FIELDS];
            int32_t st = -1;
            vorn_trho(w.ws, n2, &T, &rho, rec, &st);
            ASSERT_EQ(st, VORN_OK);
            const double L = rec[VORN_FIELD_LIQUID_FRACTION];
            EXPECT_GT(L, 0.0);
            EXPECT_LT(L, 1.0);
            EXPECT_LE(relative(overall_density(rec), rho), 1e-12);
            // 90 K nitrogen boils near 3.6 bar on either model
            EXPECT_NEAR(rec[VORN_FIELD_PRESSURE], 3.6e5, 0.1e5);
            EXPECT_GT(rec[VORN_FIELD_SURFACE_TENSION], 0.0);
        }
    }
}

// Densities across air's two-phase region, down to next to its bubble
// point, where the overall density is steep in P: the split found has the
// density asked for, at a pressure of the split (a homogeneous phase inside
// the region, whose equation-of-state pressure can be anything, is not
// taken for the state).
TEST(Models, TrhoAcrossTheTwoPhaseRegion) {
    struct Case {
        int32_t model;
        double T, rho, P_max;  // K, mol/m3, Pa: the split lies below P_max
    };
    const Case cases[] = {
        {VORN_MODEL_REFERENCE, 80.0, 200.0, 2e5},    {VORN_MODEL_REFERENCE, 80.0, 5000.0, 2e5},
        {VORN_MODEL_REFERENCE, 80.0, 25000.0, 2e5},  {VORN_MODEL_REFERENCE, 61.0, 3000.0, 1e4},
        {VORN_MODEL_REFERENCE, 61.0, 9000.0, 1e4},   {VORN_MODEL_REFERENCE, 95.0, 15000.0, 6e5},
        {VORN_MODEL_LEGACY, 80.0, 200.0, 2e5},       {VORN_MODEL_LEGACY, 80.0, 5000.0, 2e5},
        {VORN_MODEL_LEGACY, 80.0, 25000.0, 2e5},     {VORN_MODEL_LEGACY, 95.0, 15000.0, 6e5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " T " << c.T << " rho " << c.rho);
        Workspace w(c.model);
        double rec[VORN_RECORD_FIELDS];
        int32_t st = -1;
        vorn_trho(w.ws, kAir, &c.T, &c.rho, rec, &st);
        ASSERT_EQ(st, VORN_OK);
        const double L = rec[VORN_FIELD_LIQUID_FRACTION];
        EXPECT_GT(L, 0.0);
        EXPECT_LT(L, 1.0);
        EXPECT_LE(relative(overall_density(rec), c.rho), 1e-6);
        EXPECT_GT(rec[VORN_FIELD_PRESSURE], 0.0);
        EXPECT_LT(rec[VORN_FIELD_PRESSURE], c.P_max);
    }
    // Deep inside the region at 61 K the reference equations give the
    // homogeneous phase a pressure of 2e11 Pa: never taken for the state
    // (a split, or no state where the split does not settle).
    Workspace w(VORN_MODEL_REFERENCE);
    const double T = 61.0, rho = 12000.0;
    std::vector<double> rec = sentinel_record();
    int32_t st = -1;
    vorn_trho(w.ws, kAir, &T, &rho, rec.data(), &st);
    if (st == VORN_OK) {
        EXPECT_LT(rec[VORN_FIELD_PRESSURE], 1e4);
    } else {
        EXPECT_EQ(st, VORN_MODEL_NOT_CONVERGED);
        EXPECT_TRUE(untouched(rec));
    }
}

// States vorn_trho finds no answer for: every failure sets a status of its
// own (never the word passed in) and leaves the record as it was. Found by
// random inputs: a legacy trial whose phase has no density (a feed that does
// not sum to one) once returned without a status.
TEST(Models, TrhoFailuresAlwaysSayWhy) {
    struct Case {
        int32_t model;
        double z[3], T, rho;
        int32_t status;
    };
    const Case cases[] = {
        {VORN_MODEL_LEGACY, {0.708755, 0.0, 0.0268142}, 66.7282, 118.885, VORN_NOT_FINITE},
        {VORN_MODEL_LEGACY, {0.0756368, 1e300, 0.0}, 70.154, 30.0957, VORN_NOT_FINITE},
        {VORN_MODEL_REFERENCE, {0.7812, 0.0093, 0.2095}, 300.0, 1e6, VORN_MODEL_NOT_CONVERGED},
        {VORN_MODEL_LEGACY, {0.0, 0.14978, 0.438824}, 68.6673, 1e300, VORN_MODEL_NOT_CONVERGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " T " << c.T << " rho " << c.rho);
        Workspace w(c.model);
        std::vector<double> rec = sentinel_record();
        int32_t st = -5;
        EXPECT_EQ(vorn_trho(w.ws, c.z, &c.T, &c.rho, rec.data(), &st), 0);
        EXPECT_EQ(st, c.status);
        EXPECT_TRUE(untouched(rec));
    }
}

// ------------------------------------------------------------ derived properties

// The derived properties against finite differences of the T,P state on
// both models: cp = (dh/dT)_P, beta = -(1/rho)(drho/dT)_P, kappa =
// (1/rho)(drho/dP)_T, mu_JT = -(dh/dP)_T / cp; and w^2 = cp/cv / (M rho kappa).
// On the legacy model cp and cv are the record's own, bit for bit.
TEST(Models, DerivedPropertiesAgreeWithDifferencesOfTheState) {
    const TpCase cases[] = {
        {{0.7812, 0.0093, 0.2095}, 101325.0, 300.0}, {{0.7812, 0.0093, 0.2095}, 3.0e6, 85.0},
        {{0.5, 0.0, 0.5}, 1.0e6, 150.0},             {{0.0, 1.0, 0.0}, 5.0e6, 200.0},
        {{1.0, 0.0, 0.0}, 1.0e6, 100.0},
    };
    for (int32_t model : {VORN_MODEL_LEGACY, VORN_MODEL_REFERENCE}) {
        Workspace w(model);
        for (const TpCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "model " << model << " P " << c.P << " T " << c.T);
            const auto state = [&](double P, double T, double* rec) {
                int32_t st = -1;
                vorn_state(w.ws, c.z, &P, &T, rec, &st);
                EXPECT_EQ(st, VORN_OK);
                EXPECT_TRUE(rec[VORN_FIELD_LIQUID_FRACTION] == 0.0 ||
                            rec[VORN_FIELD_LIQUID_FRACTION] == 1.0);
            };
            double rec[VORN_RECORD_FIELDS], up[VORN_RECORD_FIELDS], dn[VORN_RECORD_FIELDS];
            double d[VORN_DERIVED_FIELDS];
            state(c.P, c.T, rec);
            int32_t st = -1;
            vorn_derived(w.ws, rec, d, &st);
            ASSERT_EQ(st, VORN_OK);
            const bool liquid = rec[VORN_FIELD_LIQUID_FRACTION] == 1.0;
            const double rho = overall_density(rec);
            const double cp = d[VORN_DERIVED_CP];
            EXPECT_LE(relative(cp, rec[liquid ? VORN_FIELD_LIQUID_CP : VORN_FIELD_VAPOUR_CP]),
                      model == VORN_MODEL_LEGACY ? 0.0 : 1e-13);
            if (!liquid && model == VORN_MODEL_LEGACY) {
                EXPECT_EQ(d[VORN_DERIVED_CV], rec[VORN_FIELD_VAPOUR_CV]);
            }
            const double dT = 1e-4 * c.T, dP = 1e-5 * c.P;
            state(c.P, c.T + dT, up);
            state(c.P, c.T - dT, dn);
            const double cp_fd =
                (up[VORN_FIELD_MIXTURE_ENTHALPY] - dn[VORN_FIELD_MIXTURE_ENTHALPY]) / (2 * dT);
            const double beta_fd = -(overall_density(up) - overall_density(dn)) / (2 * dT) / rho;
            state(c.P + dP, c.T, up);
            state(c.P - dP, c.T, dn);
            const double kappa_fd = (overall_density(up) - overall_density(dn)) / (2 * dP) / rho;
            const double jt_fd =
                -(up[VORN_FIELD_MIXTURE_ENTHALPY] - dn[VORN_FIELD_MIXTURE_ENTHALPY]) / (2 * dP) / cp;
            EXPECT_LE(relative(cp, cp_fd), 1e-6);
            EXPECT_LE(relative(d[VORN_DERIVED_ISOBARIC_EXPANSIVITY], beta_fd), 1e-5);
            EXPECT_LE(relative(d[VORN_DERIVED_ISOTHERMAL_COMPRESSIBILITY], kappa_fd), 1e-5);
            EXPECT_LE(std::fabs(d[VORN_DERIVED_JOULE_THOMSON] - jt_fd),
                      1e-5 * std::fabs(jt_fd) + 1e-12);
            const double M = rec[VORN_FIELD_MIXTURE_MOLAR_MASS];
            const double w2 = cp / d[VORN_DERIVED_CV] /
                              (M * rho * d[VORN_DERIVED_ISOTHERMAL_COMPRESSIBILITY]);
            EXPECT_LE(relative(d[VORN_DERIVED_SPEED_OF_SOUND] * d[VORN_DERIVED_SPEED_OF_SOUND], w2),
                      1e-12);
            for (int k = VORN_DERIVED_CV + 1; k < VORN_DERIVED_FIELDS; ++k) EXPECT_EQ(d[k], 0.0);
        }
    }
}

// Records the derived properties do not describe: two phases, and records
// whose state is not one (NaN, negative density, a composition out of range,
// a liquid fraction outside [0, 1]); the array stays untouched.
TEST(Models, DerivedPropertiesRefuseWhatIsNotOnePhase) {
    for (int32_t model : {VORN_MODEL_LEGACY, VORN_MODEL_REFERENCE}) {
        Workspace w(model);
        const double P = 101325.0, T = 80.0, Tg = 300.0;
        double two[VORN_RECORD_FIELDS], gas[VORN_RECORD_FIELDS];
        int32_t st = -1;
        vorn_state(w.ws, kAir, &P, &T, two, &st);
        ASSERT_EQ(st, VORN_OK);
        vorn_state(w.ws, kAir, &P, &Tg, gas, &st);
        ASSERT_EQ(st, VORN_OK);
        struct Case {
            const char* what;
            int field;
            double value;  // written into a copy of the gas record (field -1: the two-phase record)
            int32_t status;
        };
        const Case cases[] = {
            {"two phases", -1, 0.0, VORN_TWO_PHASE},
            {"NaN temperature", VORN_FIELD_TEMPERATURE, NAN, VORN_INVALID_INPUT},
            {"temperature 1 K", VORN_FIELD_TEMPERATURE, 1.0, VORN_INVALID_INPUT},
            {"negative density", VORN_FIELD_VAPOUR_MOLAR_DENSITY, -1.0, VORN_INVALID_INPUT},
            {"zero density", VORN_FIELD_VAPOUR_MOLAR_DENSITY, 0.0, VORN_INVALID_INPUT},
            {"infinite density", VORN_FIELD_VAPOUR_MOLAR_DENSITY, INFINITY, VORN_INVALID_INPUT},
            {"negative mole fraction", VORN_FIELD_VAPOUR_Y_AR, -0.1, VORN_INVALID_INPUT},
            {"liquid fraction 2", VORN_FIELD_LIQUID_FRACTION, 2.0, VORN_INVALID_INPUT},
            {"liquid fraction NaN", VORN_FIELD_LIQUID_FRACTION, NAN, VORN_INVALID_INPUT},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "model " << model << ": " << c.what);
            double rec[VORN_RECORD_FIELDS];
            std::memcpy(rec, c.field < 0 ? two : gas, sizeof rec);
            if (c.field >= 0) rec[c.field] = c.value;
            std::vector<double> d = sentinel_record(VORN_DERIVED_FIELDS);
            st = -1;
            EXPECT_EQ(vorn_derived(w.ws, rec, d.data(), &st), 0);
            EXPECT_EQ(st, c.status);
            EXPECT_TRUE(untouched(d));
        }
        double d[VORN_DERIVED_FIELDS];
        EXPECT_EQ(vorn_derived(w.ws, gas, d, nullptr), VORN_INVALID_INPUT);
        st = -1;
        vorn_derived(nullptr, gas, d, &st);
        EXPECT_EQ(st, VORN_INVALID_INPUT);
        vorn_derived(w.ws, nullptr, d, &st);
        EXPECT_EQ(st, VORN_INVALID_INPUT);
    }
}

// Random inputs, a tenth of each argument an edge value (NaN, infinities,
// zeros, signed zero, -1, denormals, 1e300), on both models through
// vorn_state, vorn_trho and vorn_derived of what they return: a success is
// a record of finite numbers with a liquid fraction in [0, 1] (and
// vorn_trho's the density asked for), a failure a documented status with
// the record untouched, vorn_derived a finite array or a documented status.
TEST(Models, RandomInputsKeepTheInvariants) {
    std::mt19937_64 random(20270104);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double edges[] = {NAN, INFINITY, -INFINITY, 0.0, -0.0, -1.0, 1e-300, 1e300, 5e-324, 1.0};
    const auto edge_or = [&](double v) { return u(random) < 0.1 ? edges[random() % 10] : v; };
    const int32_t failures[] = {VORN_INVALID_INPUT, VORN_NOT_FINITE, VORN_MODEL_NOT_CONVERGED,
                                VORN_NO_LIQUID_ROOT, VORN_NO_VAPOUR_ROOT, VORN_FLASH_NOT_CONVERGED};
    const auto documented = [&](int32_t st) {
        for (int32_t f : failures)
            if (st == f) return true;
        return false;
    };
    Workspace w;
    int succeeded[2] = {0, 0};
    for (int i = 0; i < 4000; ++i) {
        const int32_t model = static_cast<int32_t>(random() % 2);
        vorn_workspace_set_model(w.ws, model);
        double z[3];
        for (double& x : z) x = edge_or(u(random) < 0.25 ? 0.0 : u(random));
        const double P = edge_or(std::pow(10.0, 2.0 + 6.0 * u(random)));
        const double T = edge_or(40.0 + 960.0 * u(random));
        const double rho = edge_or(std::pow(10.0, -2.0 + 7.0 * u(random)));
        const bool at_density = random() % 2 == 1;
        SCOPED_TRACE(testing::Message() << "model " << model << (at_density ? " trho" : " state") << " z "
                                        << z[0] << " " << z[1] << " " << z[2] << " P " << P << " T " << T
                                        << " rho " << rho);
        std::vector<double> rec = sentinel_record();
        int32_t st = -5;
        at_density ? vorn_trho(w.ws, z, &T, &rho, rec.data(), &st) : vorn_state(w.ws, z, &P, &T, rec.data(), &st);
        if (st != VORN_OK) {
            ASSERT_TRUE(documented(st)) << st;
            ASSERT_TRUE(untouched(rec)) << st;
            continue;
        }
        ++succeeded[model];
        for (double v : rec) ASSERT_TRUE(std::isfinite(v));
        const double L = rec[VORN_FIELD_LIQUID_FRACTION];
        ASSERT_TRUE(L >= 0.0 && L <= 1.0) << L;
        if (at_density && model == VORN_MODEL_REFERENCE) {
            ASSERT_LE(relative(overall_density(rec.data()), rho), 1e-6);
        }
        std::vector<double> d = sentinel_record(VORN_DERIVED_FIELDS);
        int32_t sd = -5;
        vorn_derived(w.ws, rec.data(), d.data(), &sd);
        if (sd == VORN_OK) {
            for (double v : d) ASSERT_TRUE(std::isfinite(v));
        } else {
            ASSERT_TRUE(sd == VORN_TWO_PHASE || documented(sd)) << sd;
            ASSERT_TRUE(untouched(d));
        }
    }
    EXPECT_GT(succeeded[0], 300);  // the legacy model: T only up to its window's 382 K
    EXPECT_GT(succeeded[1], 500);
}

// Random and edge-value inputs to vorn_tsat ... vorn_tq on the reference
// model: every call returns; a success is a finite record with both phases'
// compositions summing to one, the vapour fraction asked for (or 0/1 of the
// kind), the value given as given; a failure is a documented status with the
// record untouched.
TEST(Models, ReferenceEquilibriumRandomInputsKeepTheInvariants) {
    std::mt19937_64 random(20270105);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double edges[] = {NAN, INFINITY, -INFINITY, 0.0, -0.0, -1.0, 1e-300, 1e300, 5e-324, 1.0};
    const auto edge_or = [&](double v) { return u(random) < 0.1 ? edges[random() % 10] : v; };
    const int32_t failures[] = {VORN_INVALID_INPUT, VORN_NOT_FINITE, VORN_MODEL_NOT_CONVERGED,
                                VORN_NEWTON_OUTSIDE_RANGE, VORN_NEWTON_TRIVIAL, VORN_TARGET_NOT_MET,
                                VORN_FRACTION_NOT_CONVERGED};
    Workspace w(VORN_MODEL_REFERENCE);
    int succeeded[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 1200; ++i) {
        const int routine = static_cast<int>(random() % 6);  // tsat psat ph ps pq tq
        double z[3];
        for (double& x : z) x = edge_or(u(random) < 0.25 ? 0.0 : u(random));
        const double P = edge_or(std::pow(10.0, 3.0 + 4.0 * u(random)));
        const double T = edge_or(55.0 + 110.0 * u(random));
        const double hs = edge_or(routine == 3 ? 40.0 + 180.0 * u(random) : -8000.0 + 20000.0 * u(random));
        const double q = edge_or(u(random));
        const int32_t kind = random() % 2 ? VORN_KIND_BUBBLE : VORN_KIND_DEW;
        SCOPED_TRACE(testing::Message() << "routine " << routine << " z " << z[0] << " " << z[1] << " "
                                        << z[2] << " P " << P << " T " << T << " h/s " << hs << " q " << q);
        std::vector<double> rec = sentinel_record();
        int32_t st = -5;
        int32_t r = 0;
        switch (routine) {
            case 0: r = vorn_tsat(w.ws, z, &P, kind, rec.data(), &st); break;
            case 1: r = vorn_psat(w.ws, z, &T, kind, rec.data(), &st); break;
            case 2: r = vorn_ph(w.ws, z, &P, &hs, rec.data(), &st); break;
            case 3: r = vorn_ps(w.ws, z, &P, &hs, rec.data(), &st); break;
            case 4: r = vorn_pq(w.ws, z, &P, &q, rec.data(), &st); break;
            default: r = vorn_tq(w.ws, z, &T, &q, rec.data(), &st); break;
        }
        ASSERT_EQ(r, 0);
        if (st != VORN_OK) {
            ASSERT_NE(std::find(std::begin(failures), std::end(failures), st), std::end(failures)) << st;
            ASSERT_TRUE(untouched(rec)) << st;
            continue;
        }
        ++succeeded[routine];
        for (double v : rec) ASSERT_TRUE(std::isfinite(v));
        const double L = rec[VORN_FIELD_LIQUID_FRACTION];
        ASSERT_TRUE(L >= 0.0 && L <= 1.0) << L;
        if (routine == 0 || routine == 1) { ASSERT_EQ(L, kind == VORN_KIND_BUBBLE ? 1.0 : 0.0); }
        if (routine >= 4) { ASSERT_NEAR(rec[VORN_FIELD_VAPOUR_FRACTION], q, 1e-15); }
        if (routine != 1 && routine != 5) { ASSERT_EQ(rec[VORN_FIELD_PRESSURE], P); }
        if (routine == 1 || routine == 5) { ASSERT_EQ(rec[VORN_FIELD_TEMPERATURE], T); }
        if (routine != 2 && routine != 3) {  // both phases in the record
            double x = 0.0, y = 0.0;
            for (int k = 0; k < 3; ++k) {
                x += rec[VORN_FIELD_LIQUID_X_N2 + k];
                y += rec[VORN_FIELD_VAPOUR_Y_N2 + k];
            }
            ASSERT_NEAR(x, 1.0, 1e-12);
            ASSERT_NEAR(y, 1.0, 1e-12);
        }
    }
    for (int k = 0; k < 6; ++k) EXPECT_GT(succeeded[k], 20) << k;
}

// ------------------------------------------------------------ the model choice

TEST(Models, TheWorkspaceKeepsItsModel) {
    Workspace w;
    EXPECT_EQ(vorn_workspace_model(w.ws), VORN_MODEL_LEGACY);
    for (int32_t bad : {-1, 2, 1000}) {
        EXPECT_EQ(vorn_workspace_set_model(w.ws, bad), VORN_INVALID_INPUT);
        EXPECT_EQ(vorn_workspace_model(w.ws), VORN_MODEL_LEGACY);
    }
    EXPECT_EQ(vorn_workspace_set_model(nullptr, VORN_MODEL_REFERENCE), VORN_INVALID_INPUT);
    EXPECT_EQ(vorn_workspace_model(nullptr), -1);
    EXPECT_EQ(vorn_workspace_set_model(w.ws, VORN_MODEL_REFERENCE), VORN_OK);
    vorn_workspace_reset(w.ws);
    EXPECT_EQ(vorn_workspace_model(w.ws), VORN_MODEL_REFERENCE);
    alignas(16) static unsigned char memory[1 << 20];
    ASSERT_LE(vorn_workspace_size(), sizeof memory);
    vorn_workspace* own = vorn_workspace_init(memory);
    EXPECT_EQ(vorn_workspace_model(own), VORN_MODEL_LEGACY);

    // The legacy model's results do not depend on reference calls in between.
    Workspace plain, mixed;
    const double P = 101325.0, T1 = 80.0, T2 = 82.0;
    double ra[VORN_RECORD_FIELDS], rb[VORN_RECORD_FIELDS];
    int32_t sa = 0, sb = 0;
    vorn_htvn(plain.ws, kAir, &P, &T1, ra, &sa);
    vorn_htvn(mixed.ws, kAir, &P, &T1, rb, &sb);
    vorn_workspace_set_model(mixed.ws, VORN_MODEL_REFERENCE);
    vorn_state(mixed.ws, kAir, &P, &T2, rb, &sb);
    vorn_workspace_set_model(mixed.ws, VORN_MODEL_LEGACY);
    vorn_htvn(plain.ws, kAir, &P, &T2, ra, &sa);
    vorn_htvn(mixed.ws, kAir, &P, &T2, rb, &sb);
    EXPECT_EQ(sa, sb);
    EXPECT_TRUE(same_bits(ra, rb, VORN_RECORD_FIELDS));
}

// On a reference workspace the legacy-named routines refuse with status 1;
// the record and L stay as they were, and a NULL status is no crash.
TEST(Models, RoutinesOfTheLegacyModelRefuseAnotherModel) {
    Workspace w(VORN_MODEL_REFERENCE);
    const double P = 101325.0, T = 80.0, h = 3000.0, s = -29.6;
    struct Case {
        const char* name;
        int32_t expected;
        int32_t (*call)(vorn_workspace*, const double*, const double*, const double*, double*,
                        double*, int32_t*);
    };
    static double gP, gT, gh, gs;
    gP = P, gT = T, gh = h, gs = s;
    const Case cases[] = {
        {"vorn_htvn", VORN_INVALID_INPUT, [](vorn_workspace* ws, const double* z, const double*, const double*, double*, double* r, int32_t* st) { return vorn_htvn(ws, z, &gP, &gT, r, st); }},
        {"vorn_thvn", VORN_INVALID_INPUT, [](vorn_workspace* ws, const double* z, const double*, const double*, double*, double* r, int32_t* st) { return vorn_thvn(ws, z, &gP, &gh, r, st); }},
        {"vorn_tsvn", VORN_INVALID_INPUT, [](vorn_workspace* ws, const double* z, const double*, const double*, double*, double* r, int32_t* st) { return vorn_tsvn(ws, z, &gP, &gs, r, st); }},
        {"vorn_tlvn", VORN_INVALID_INPUT, [](vorn_workspace* ws, const double* z, const double*, const double*, double* L, double* r, int32_t* st) { return vorn_tlvn(ws, z, &gP, L, r, st); }},
        {"vorn_plvn", VORN_INVALID_INPUT, [](vorn_workspace* ws, const double* z, const double*, const double*, double* L, double* r, int32_t* st) { return vorn_plvn(ws, z, &gT, L, r, st); }},
        {"vorn_bubble", VORN_INVALID_INPUT, [](vorn_workspace* ws, const double* z, const double*, const double*, double*, double* r, int32_t* st) { return vorn_bubble(ws, z, &gP, r, st); }},
        {"vorn_dew", VORN_INVALID_INPUT, [](vorn_workspace* ws, const double* z, const double*, const double*, double*, double* r, int32_t* st) { return vorn_dew(ws, z, &gP, r, st); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> rec = sentinel_record();
        double L = 1.0;
        int32_t st = -1;
        EXPECT_EQ(c.call(w.ws, kAir, nullptr, nullptr, &L, rec.data(), &st), 0);
        EXPECT_EQ(st, c.expected);
        EXPECT_TRUE(untouched(rec));
        EXPECT_EQ(L, 1.0);
        EXPECT_EQ(c.call(w.ws, kAir, nullptr, nullptr, &L, rec.data(), nullptr), VORN_INVALID_INPUT);
        EXPECT_TRUE(untouched(rec));
    }
    // the same routines on the legacy model still answer
    vorn_workspace_set_model(w.ws, VORN_MODEL_LEGACY);
    double rec[VORN_RECORD_FIELDS];
    int32_t st = -1;
    vorn_htvn(w.ws, kAir, &P, &T, rec, &st);
    EXPECT_EQ(st, VORN_OK);
}

// Arguments both models reject before anything is evaluated: the record
// stays as it was.
TEST(Models, StateAndTrhoRejectBadInputs) {
    struct Case {
        const char* what;
        double z[3], P, T, rho;
    };
    const Case cases[] = {
        {"NaN composition", {NAN, 0.0, 0.2}, 1e5, 300.0, 40.0},
        {"negative mole fraction", {0.8, -0.1, 0.3}, 1e5, 300.0, 40.0},
        {"zero composition", {0.0, 0.0, 0.0}, 1e5, 300.0, 40.0},
        {"infinite composition", {INFINITY, 0.0, 0.2}, 1e5, 300.0, 40.0},
        {"NaN pressure / density", {0.78, 0.01, 0.21}, NAN, 300.0, NAN},
        {"negative pressure / density", {0.78, 0.01, 0.21}, -1e5, 300.0, -40.0},
        {"zero pressure / density", {0.78, 0.01, 0.21}, 0.0, 300.0, 0.0},
        {"infinite pressure / density", {0.78, 0.01, 0.21}, INFINITY, 300.0, INFINITY},
        {"NaN temperature", {0.78, 0.01, 0.21}, 1e5, NAN, 40.0},
        {"temperature 5 K", {0.78, 0.01, 0.21}, 1e5, 5.0, 40.0},
        {"temperature 5000 K", {0.78, 0.01, 0.21}, 1e5, 5000.0, 40.0},
    };
    for (int32_t model : {VORN_MODEL_LEGACY, VORN_MODEL_REFERENCE}) {
        Workspace w(model);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "model " << model << ": " << c.what);
            std::vector<double> rec = sentinel_record();
            int32_t st = -1;
            EXPECT_EQ(vorn_state(w.ws, c.z, &c.P, &c.T, rec.data(), &st), 0);
            EXPECT_EQ(st, VORN_INVALID_INPUT);
            st = -1;
            EXPECT_EQ(vorn_trho(w.ws, c.z, &c.T, &c.rho, rec.data(), &st), 0);
            EXPECT_EQ(st, VORN_INVALID_INPUT);
            EXPECT_TRUE(untouched(rec));
        }
        const double P = 1e5, T = 300.0, rho = 40.0;
        std::vector<double> rec = sentinel_record();
        int32_t st = -1;
        EXPECT_EQ(vorn_state(w.ws, kAir, &P, &T, rec.data(), nullptr), VORN_INVALID_INPUT);
        EXPECT_EQ(vorn_trho(w.ws, kAir, &T, &rho, rec.data(), nullptr), VORN_INVALID_INPUT);
        for (int missing = 0; missing < 5; ++missing) {
            const double* z = missing == 0 ? nullptr : kAir;
            const double* a = missing == 1 ? nullptr : &P;
            const double* b = missing == 2 ? nullptr : &T;
            double* r = missing == 3 ? nullptr : rec.data();
            vorn_workspace* ws = missing == 4 ? nullptr : w.ws;
            st = -1;
            vorn_state(ws, z, a, b, r, &st);
            EXPECT_EQ(st, VORN_INVALID_INPUT) << missing;
            st = -1;
            vorn_trho(ws, z, b, missing == 1 ? nullptr : &rho, r, &st);
            EXPECT_EQ(st, VORN_INVALID_INPUT) << missing;
        }
        EXPECT_TRUE(untouched(rec));
    }
    // the reference model's upper pressure limit
    Workspace r(VORN_MODEL_REFERENCE);
    std::vector<double> rec = sentinel_record();
    const double T = 300.0, P = 1e10;
    int32_t st = -1;
    vorn_state(r.ws, kAir, &P, &T, rec.data(), &st);
    EXPECT_EQ(st, VORN_INVALID_INPUT);
    EXPECT_TRUE(untouched(rec));
}

// ------------------------------------------------------------ batches

// ------------------------------------------------------------ reference saturation

// One saturation point of the reference values: its kind (given T: the
// pressure found; given P: the temperature), bubble or dew, the feed, the
// value given and the quantities found.
struct SaturationRow {
    bool pressure_given;
    bool bubble;
    double z[3];
    double given;
    std::map<std::string, double> values;
};

std::vector<SaturationRow> saturation_rows() {
    std::map<std::string, SaturationRow> by_key;
    for (const char* kind : {"c_vle_QT", "c_vle_PQ", "c_sat_pure"}) {
        for (const ReferenceRow& r : reference_rows(kind)) {
            const bool pressure_given = r.kind == "c_vle_PQ";
            const bool bubble = r.phase != "dew";  // a pure fluid's "sat": both
            std::ostringstream key;
            key.precision(17);
            key << r.kind << " " << r.phase << " " << r.x[0] << " " << r.x[1] << " " << r.x[2] << " "
                << (pressure_given ? r.P : r.T);
            SaturationRow& row = by_key[key.str()];
            row.pressure_given = pressure_given;
            row.bubble = bubble;
            for (int i = 0; i < 3; ++i) row.z[i] = r.x[i];
            row.given = pressure_given ? r.P : r.T;
            row.values[r.quantity] = r.value;
        }
    }
    std::vector<SaturationRow> rows;
    for (auto& kv : by_key) rows.push_back(kv.second);
    return rows;
}

// The reference model's bubble and dew points and pure-fluid saturation
// through vorn_psat (at T) and vorn_tsat (at P) against the reference values:
// the pressure or temperature (1e-9 relative, 1e-8 within 5 % of a pure
// fluid's critical temperature), both densities (1e-8) and the incipient
// composition (1e-9 absolute); the record holds both phases, the feed's
// block the feed, and its surface tension. The states at q = 0 and 1 by
// vorn_tq and vorn_pq are the same records, and a point found at T is found
// again at its pressure.
TEST(Models, ReferenceSaturationMatchesTheReferenceValues) {
    Workspace w(VORN_MODEL_REFERENCE);
    const double Tc[3] = {126.192, 150.687, 154.581};
    int checked = 0;
    for (const SaturationRow& r : saturation_rows()) {
        SCOPED_TRACE(testing::Message() << (r.pressure_given ? "P " : "T ") << r.given << " "
                                        << (r.bubble ? "bubble " : "dew ") << r.z[0] << " " << r.z[1]
                                        << " " << r.z[2]);
        const bool pure = r.values.count("p_sat") > 0;
        const int32_t kind = r.bubble ? VORN_KIND_BUBBLE : VORN_KIND_DEW;
        std::vector<double> rec = sentinel_record();
        int32_t st = -1;
        if (r.pressure_given)
            vorn_tsat(w.ws, r.z, &r.given, kind, rec.data(), &st);
        else
            vorn_psat(w.ws, r.z, &r.given, kind, rec.data(), &st);
        ASSERT_EQ(st, VORN_OK);
        const double T = rec[VORN_FIELD_TEMPERATURE], P = rec[VORN_FIELD_PRESSURE];
        double near_critical = 0.0;
        for (int i = 0; i < 3; ++i) near_critical = std::fmax(near_critical, r.z[i] * T / Tc[i]);
        const double tol = pure && near_critical > 0.95 ? 1e-8 : 1e-9;
        const std::string point = r.bubble ? "bubble" : "dew";
        if (pure) {
            EXPECT_LE(relative(P, r.values.at("p_sat")), tol) << P;
        } else if (r.pressure_given) {
            EXPECT_EQ(P, r.given);
            EXPECT_LE(relative(T, r.values.at("T_" + point)), tol) << T;
        } else {
            EXPECT_EQ(T, r.given);
            EXPECT_LE(relative(P, r.values.at("P_" + point)), tol) << P;
        }
        EXPECT_LE(relative(1000.0 * rec[VORN_FIELD_LIQUID_MOLAR_DENSITY], r.values.at("rho_liq")), 1e-8);
        EXPECT_LE(relative(1000.0 * rec[VORN_FIELD_VAPOUR_MOLAR_DENSITY], r.values.at("rho_vap")), 1e-8);
        // the feed's block, and the incipient phase's composition
        const int feed = r.bubble ? VORN_FIELD_LIQUID_X_N2 : VORN_FIELD_VAPOUR_Y_N2;
        const int incipient = r.bubble ? VORN_FIELD_VAPOUR_Y_N2 : VORN_FIELD_LIQUID_X_N2;
        const char* names[3] = {"N2", "Ar", "O2"};
        const std::string letter = r.bubble ? "y_" : "x_";
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(rec[feed + i], r.z[i], 1e-15);
            const auto found = r.values.find(letter + names[i]);
            const double want = pure ? r.z[i] : (found == r.values.end() ? 0.0 : found->second);
            EXPECT_NEAR(rec[incipient + i], want, 1e-9) << names[i];
        }
        EXPECT_EQ(rec[VORN_FIELD_LIQUID_FRACTION], r.bubble ? 1.0 : 0.0);
        EXPECT_GT(rec[VORN_FIELD_SURFACE_TENSION], 0.0);
        // the state at q = 0 or 1 on the same equations: the same record
        const double q = r.bubble ? 0.0 : 1.0;
        std::vector<double> fraction = sentinel_record();
        int32_t sf = -1;
        if (r.pressure_given)
            vorn_pq(w.ws, r.z, &r.given, &q, fraction.data(), &sf);
        else
            vorn_tq(w.ws, r.z, &r.given, &q, fraction.data(), &sf);
        EXPECT_EQ(sf, VORN_OK);
        EXPECT_TRUE(same_bits(fraction.data(), rec.data(), VORN_RECORD_FIELDS));
        // at the pressure found, the temperature given again
        if (!r.pressure_given) {
            std::vector<double> back = sentinel_record();
            int32_t sb = -1;
            vorn_tsat(w.ws, r.z, &P, kind, back.data(), &sb);
            EXPECT_EQ(sb, VORN_OK);
            EXPECT_LE(relative(back[VORN_FIELD_TEMPERATURE], r.given), 1e-10);
        }
        ++checked;
    }
    EXPECT_GE(checked, 12 + 14);
}

// T at given h or s, and states at a vapour fraction, on the reference model:
// a T,P state's h and s give its temperature back (1e-9 relative) and meet
// the target (1e-12 of max(|h|, R T)); the state at q has that vapour
// fraction, its phases at the given P or T, and at its pressure vorn_tq
// finds its temperature's state again; the surface tension of a split.
TEST(Models, ReferenceHsAndFractionStatesRoundTrip) {
    Workspace w(VORN_MODEL_REFERENCE);
    const double R = 8.314462618;
    for (const TpCase& c : kRoundTrips) {
        SCOPED_TRACE(testing::Message() << "P " << c.P << " T " << c.T);
        std::vector<double> state = sentinel_record();
        int32_t st = -1;
        vorn_state(w.ws, c.z, &c.P, &c.T, state.data(), &st);
        ASSERT_EQ(st, VORN_OK);
        const double h = state[VORN_FIELD_MIXTURE_ENTHALPY], s = state[VORN_FIELD_MIXTURE_ENTROPY];
        for (bool entropy : {false, true}) {
            std::vector<double> rec = sentinel_record();
            int32_t sh = -1;
            if (entropy)
                vorn_ps(w.ws, c.z, &c.P, &s, rec.data(), &sh);
            else
                vorn_ph(w.ws, c.z, &c.P, &h, rec.data(), &sh);
            ASSERT_EQ(sh, VORN_OK) << (entropy ? "ps" : "ph");
            EXPECT_LE(relative(rec[VORN_FIELD_TEMPERATURE], c.T), 1e-9) << (entropy ? "ps" : "ph");
            EXPECT_EQ(rec[VORN_FIELD_PRESSURE], c.P);
            const double got = rec[entropy ? VORN_FIELD_MIXTURE_ENTROPY : VORN_FIELD_MIXTURE_ENTHALPY];
            const double target = entropy ? s : h;
            EXPECT_LE(std::fabs(got - target), 1.1e-12 * std::fmax(std::fabs(target), entropy ? R : R * c.T));
            EXPECT_LE(std::fabs(rec[VORN_FIELD_LIQUID_FRACTION] - state[VORN_FIELD_LIQUID_FRACTION]), 1e-8);
        }
    }
    struct FractionCase {
        double z[3], P, q;
    };
    const FractionCase fractions[] = {
        {{0.7812, 0.0093, 0.2095}, 101325.0, 0.5}, {{0.7812, 0.0093, 0.2095}, 5.0e5, 0.1},
        {{0.5, 0.0, 0.5}, 2.0e5, 0.9},             {{0.0, 0.3, 0.7}, 1.0e5, 0.5},
        {{1.0, 0.0, 0.0}, 101325.0, 0.25},
    };
    for (const FractionCase& c : fractions) {
        SCOPED_TRACE(testing::Message() << "P " << c.P << " q " << c.q);
        std::vector<double> rec = sentinel_record();
        int32_t st = -1;
        vorn_pq(w.ws, c.z, &c.P, &c.q, rec.data(), &st);
        ASSERT_EQ(st, VORN_OK);
        EXPECT_EQ(rec[VORN_FIELD_PRESSURE], c.P);
        EXPECT_NEAR(rec[VORN_FIELD_VAPOUR_FRACTION], c.q, 1e-15);
        EXPECT_GT(rec[VORN_FIELD_SURFACE_TENSION], 0.0);
        // the lever rule on the compositions
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR((1.0 - c.q) * rec[VORN_FIELD_LIQUID_X_N2 + i] + c.q * rec[VORN_FIELD_VAPOUR_Y_N2 + i],
                        c.z[i], 1e-10);
        const double T = rec[VORN_FIELD_TEMPERATURE];
        std::vector<double> back = sentinel_record();
        int32_t sb = -1;
        vorn_tq(w.ws, c.z, &T, &c.q, back.data(), &sb);
        ASSERT_EQ(sb, VORN_OK);
        EXPECT_LE(relative(back[VORN_FIELD_PRESSURE], c.P), 1e-9);
    }
}

// What the reference equilibrium cannot give is a status with the record
// untouched: a pressure above a pure fluid's critical pressure, a
// temperature above its critical temperature, an enthalpy beyond the
// model's range, bad arguments.
TEST(Models, ReferenceSaturationFailuresSayWhy) {
    Workspace w(VORN_MODEL_REFERENCE);
    const double N2[3] = {1.0, 0.0, 0.0};
    const double above_Pc = 5.0e6, above_Tc = 140.0, huge_h = 1.0e9, bad_q = 1.5, neg = -1.0;
    struct Case {
        const char* what;
        std::function<void(double*, int32_t*)> call;
        std::vector<int32_t> allowed;
    };
    const Case cases[] = {
        {"tsat above Pc", [&](double* r, int32_t* s) { vorn_tsat(w.ws, N2, &above_Pc, VORN_KIND_BUBBLE, r, s); },
         {VORN_NEWTON_OUTSIDE_RANGE, VORN_NEWTON_TRIVIAL, VORN_MODEL_NOT_CONVERGED}},
        {"psat above Tc", [&](double* r, int32_t* s) { vorn_psat(w.ws, N2, &above_Tc, VORN_KIND_DEW, r, s); },
         {VORN_NEWTON_OUTSIDE_RANGE, VORN_NEWTON_TRIVIAL, VORN_MODEL_NOT_CONVERGED}},
        {"ph beyond the range", [&](double* r, int32_t* s) { vorn_ph(w.ws, kAir, &above_Pc, &huge_h, r, s); },
         {VORN_NEWTON_OUTSIDE_RANGE, VORN_MODEL_NOT_CONVERGED, VORN_INVALID_INPUT}},
        {"pq with q > 1", [&](double* r, int32_t* s) { vorn_pq(w.ws, kAir, &above_Pc, &bad_q, r, s); },
         {VORN_INVALID_INPUT}},
        {"tq at a negative T", [&](double* r, int32_t* s) { double q = 0.5; vorn_tq(w.ws, kAir, &neg, &q, r, s); },
         {VORN_INVALID_INPUT}},
        {"tsat of a bad kind", [&](double* r, int32_t* s) { vorn_tsat(w.ws, kAir, &above_Pc, 7, r, s); },
         {VORN_INVALID_INPUT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> rec = sentinel_record();
        int32_t st = -1;
        c.call(rec.data(), &st);
        EXPECT_TRUE(std::find(c.allowed.begin(), c.allowed.end(), st) != c.allowed.end()) << st;
        EXPECT_TRUE(untouched(rec));
    }
}

// The newer routines' batches on a model: on the legacy model their batches
// without one, bit for bit; on the reference model the single calls on a
// fresh workspace, on one thread or four.
TEST(Models, ModelBatchesOfTheNewerRoutinesAreTheirSingleCalls) {
    const double zs[] = {0.7812, 0.0093, 0.2095, 1.0, 0.0, 0.0, 0.5, 0.0, 0.5, 0.0, 0.3, 0.7};
    const size_t n = 4;
    const double P[] = {101325.0, 2.0e5, 5.0e5, 1.0e5}, T[] = {80.0, 85.0, 90.0, 92.0};
    const double q[] = {0.0, 0.5, 1.0, 0.3};
    // targets the reference model meets: its own h and s of states at P
    double h[n], s[n];
    const double T_state[] = {300.0, 90.0, 85.0, 150.0};
    for (size_t i = 0; i < n; ++i) {
        Workspace w(VORN_MODEL_REFERENCE);
        double rec[VORN_RECORD_FIELDS];
        int32_t st = -1;
        vorn_state(w.ws, zs + 3 * i, P + i, T_state + i, rec, &st);
        ASSERT_EQ(st, VORN_OK);
        h[i] = rec[VORN_FIELD_MIXTURE_ENTHALPY];
        s[i] = rec[VORN_FIELD_MIXTURE_ENTROPY];
    }
    using Batch = std::function<int32_t(int32_t, double*, int32_t*, int32_t)>;
    using Single = std::function<void(vorn_workspace*, size_t, double*, int32_t*)>;
    struct Case {
        const char* name;
        Batch model_batch;
        std::function<int32_t(double*, int32_t*)> legacy_batch;
        Single single;
    };
    const Case cases[] = {
        {"tsat",
         [&](int32_t m, double* r, int32_t* s, int32_t t) { return vorn_tsat_batch_model(m, n, zs, P, VORN_KIND_DEW, r, s, t); },
         [&](double* r, int32_t* s) { return vorn_tsat_batch(n, zs, P, VORN_KIND_DEW, r, s, 2); },
         [&](vorn_workspace* ws, size_t i, double* r, int32_t* s) { vorn_tsat(ws, zs + 3 * i, P + i, VORN_KIND_DEW, r, s); }},
        {"psat",
         [&](int32_t m, double* r, int32_t* s, int32_t t) { return vorn_psat_batch_model(m, n, zs, T, VORN_KIND_BUBBLE, r, s, t); },
         [&](double* r, int32_t* s) { return vorn_psat_batch(n, zs, T, VORN_KIND_BUBBLE, r, s, 2); },
         [&](vorn_workspace* ws, size_t i, double* r, int32_t* s) { vorn_psat(ws, zs + 3 * i, T + i, VORN_KIND_BUBBLE, r, s); }},
        {"ph",
         [&](int32_t m, double* r, int32_t* s, int32_t t) { return vorn_ph_batch_model(m, n, zs, P, h, r, s, t); },
         [&](double* r, int32_t* s) { return vorn_ph_batch(n, zs, P, h, r, s, 2); },
         [&](vorn_workspace* ws, size_t i, double* r, int32_t* s) { vorn_ph(ws, zs + 3 * i, P + i, h + i, r, s); }},
        {"ps",
         [&](int32_t m, double* r, int32_t* st, int32_t t) { return vorn_ps_batch_model(m, n, zs, P, s, r, st, t); },
         [&](double* r, int32_t* st) { return vorn_ps_batch(n, zs, P, s, r, st, 2); },
         [&](vorn_workspace* ws, size_t i, double* r, int32_t* st) { vorn_ps(ws, zs + 3 * i, P + i, s + i, r, st); }},
        {"pq",
         [&](int32_t m, double* r, int32_t* s, int32_t t) { return vorn_pq_batch_model(m, n, zs, P, q, r, s, t); },
         [&](double* r, int32_t* s) { return vorn_pq_batch(n, zs, P, q, r, s, 2); },
         [&](vorn_workspace* ws, size_t i, double* r, int32_t* s) { vorn_pq(ws, zs + 3 * i, P + i, q + i, r, s); }},
        {"tq",
         [&](int32_t m, double* r, int32_t* s, int32_t t) { return vorn_tq_batch_model(m, n, zs, T, q, r, s, t); },
         [&](double* r, int32_t* s) { return vorn_tq_batch(n, zs, T, q, r, s, 2); },
         [&](vorn_workspace* ws, size_t i, double* r, int32_t* s) { vorn_tq(ws, zs + 3 * i, T + i, q + i, r, s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> a(n * VORN_RECORD_FIELDS, kSentinel), b(n * VORN_RECORD_FIELDS, kSentinel);
        std::vector<int32_t> sa(n, -1), sb(n, -1);
        EXPECT_EQ(c.model_batch(VORN_MODEL_LEGACY, a.data(), sa.data(), 3), 0);
        EXPECT_EQ(c.legacy_batch(b.data(), sb.data()), 0);
        EXPECT_EQ(sa, sb);
        EXPECT_TRUE(same_bits(a.data(), b.data(), a.size()));
        std::vector<double> one(n * VORN_RECORD_FIELDS, kSentinel), four(n * VORN_RECORD_FIELDS, kSentinel);
        std::vector<int32_t> s1(n, -1), s4(n, -1);
        EXPECT_EQ(c.model_batch(VORN_MODEL_REFERENCE, one.data(), s1.data(), 1), 0);
        EXPECT_EQ(c.model_batch(VORN_MODEL_REFERENCE, four.data(), s4.data(), 4), 0);
        EXPECT_EQ(s1, s4);
        EXPECT_TRUE(same_bits(one.data(), four.data(), one.size()));
        int ok = 0;
        for (size_t i = 0; i < n; ++i) {
            Workspace w(VORN_MODEL_REFERENCE);
            std::vector<double> rec(VORN_RECORD_FIELDS, kSentinel);
            int32_t st = -1;
            c.single(w.ws, i, rec.data(), &st);
            EXPECT_EQ(st, s1[i]) << i;
            EXPECT_TRUE(same_bits(rec.data(), &one[i * VORN_RECORD_FIELDS], VORN_RECORD_FIELDS)) << i;
            ok += st == VORN_OK;
        }
        EXPECT_GE(ok, 3);
        std::vector<int32_t> bad(n, -1);
        EXPECT_EQ(c.model_batch(7, one.data(), bad.data(), 1), VORN_INVALID_INPUT);
        EXPECT_EQ(bad, std::vector<int32_t>(n, VORN_INVALID_INPUT));
    }
}

// The batches on either model give each point's single call on a fresh
// workspace, on one thread or several; an unknown model is refused.
TEST(Models, BatchesAreTheSingleCallsOnTheModelGiven) {
    const size_t n = sizeof kRoundTrips / sizeof kRoundTrips[0];
    std::vector<double> z, P, T, rho(n);
    for (const TpCase& c : kRoundTrips) {
        z.insert(z.end(), c.z, c.z + 3);
        P.push_back(c.P);
        T.push_back(c.T);
    }
    for (int32_t model : {VORN_MODEL_LEGACY, VORN_MODEL_REFERENCE}) {
        SCOPED_TRACE(testing::Message() << "model " << model);
        std::vector<double> one(n * VORN_RECORD_FIELDS), many(n * VORN_RECORD_FIELDS);
        std::vector<double> d1(n * VORN_DERIVED_FIELDS), d4(n * VORN_DERIVED_FIELDS);
        std::vector<int32_t> s1(n, -1), s4(n, -1);
        EXPECT_EQ(vorn_state_batch(model, n, z.data(), P.data(), T.data(), one.data(), s1.data(), 1), 0);
        EXPECT_EQ(vorn_state_batch(model, n, z.data(), P.data(), T.data(), many.data(), s4.data(), 4), 0);
        EXPECT_EQ(s1, s4);
        EXPECT_TRUE(same_bits(one.data(), many.data(), one.size()));
        for (size_t i = 0; i < n; ++i) {
            Workspace w(model);
            double rec[VORN_RECORD_FIELDS];
            int32_t st = -1;
            vorn_state(w.ws, &z[3 * i], &P[i], &T[i], rec, &st);
            EXPECT_EQ(st, s1[i]);
            EXPECT_TRUE(same_bits(rec, &one[i * VORN_RECORD_FIELDS], VORN_RECORD_FIELDS)) << i;
            rho[i] = overall_density(rec);
        }
        EXPECT_EQ(vorn_trho_batch(model, n, z.data(), T.data(), rho.data(), many.data(), s4.data(), 4), 0);
        for (size_t i = 0; i < n; ++i) {
            Workspace w(model);
            double rec[VORN_RECORD_FIELDS];
            int32_t st = -1;
            vorn_trho(w.ws, &z[3 * i], &T[i], &rho[i], rec, &st);
            EXPECT_EQ(st, s4[i]);
            EXPECT_TRUE(same_bits(rec, &many[i * VORN_RECORD_FIELDS], VORN_RECORD_FIELDS)) << i;
        }
        EXPECT_EQ(vorn_derived_batch(model, n, one.data(), d1.data(), s1.data(), 1), 0);
        EXPECT_EQ(vorn_derived_batch(model, n, one.data(), d4.data(), s4.data(), 3), 0);
        EXPECT_EQ(s1, s4);
        for (size_t i = 0; i < n; ++i) {
            const double L = one[i * VORN_RECORD_FIELDS + VORN_FIELD_LIQUID_FRACTION];
            EXPECT_EQ(s1[i], L > 0.0 && L < 1.0 ? VORN_TWO_PHASE : VORN_OK) << i;
            if (s1[i] == VORN_OK) {
                EXPECT_TRUE(same_bits(&d1[i * VORN_DERIVED_FIELDS], &d4[i * VORN_DERIVED_FIELDS],
                                      VORN_DERIVED_FIELDS));
            }
        }
        // overlapping output arrays: every status 1, nothing written
        std::vector<double> rec = sentinel_record(n * VORN_RECORD_FIELDS);
        EXPECT_EQ(vorn_state_batch(model, n, z.data(), P.data(), T.data(), rec.data(),
                                   reinterpret_cast<int32_t*>(rec.data() + 8), 2),
                  VORN_INVALID_INPUT);
    }
    std::vector<double> rec = sentinel_record(n * VORN_RECORD_FIELDS);
    std::vector<int32_t> st(n, -1);
    EXPECT_EQ(vorn_state_batch(7, n, z.data(), P.data(), T.data(), rec.data(), st.data(), 2),
              VORN_INVALID_INPUT);
    EXPECT_EQ(vorn_trho_batch(-1, n, z.data(), T.data(), rho.data(), rec.data(), st.data(), 2),
              VORN_INVALID_INPUT);
    for (int32_t s : st) EXPECT_EQ(s, VORN_INVALID_INPUT);
    EXPECT_TRUE(untouched(rec));
    EXPECT_EQ(vorn_state_batch(VORN_MODEL_REFERENCE, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 1), 0);
}

// The derived array's fields are described by vorn_field_info past the
// record's indexes.
TEST(Models, DerivedFieldsAreDescribed) {
    const char* keys[] = {"speed_of_sound", "joule_thomson", "isothermal_compressibility",
                          "isobaric_expansivity", "cp", "cv"};
    const char* units[] = {"m/s", "K/Pa", "1/Pa", "1/K", "J/(mol K)", "J/(mol K)"};
    for (int k = 0; k < VORN_DERIVED_FIELDS; ++k) {
        const char *key = nullptr, *quantity = nullptr, *unit = nullptr;
        const int32_t r = vorn_field_info(VORN_DERIVED_FIELD_BASE + k, &key, &quantity, &unit);
        if (k <= VORN_DERIVED_CV) {
            ASSERT_EQ(r, VORN_OK) << k;
            EXPECT_STREQ(key, keys[k]);
            EXPECT_STREQ(unit, units[k]);
            EXPECT_EQ(vorn_field_block(VORN_DERIVED_FIELD_BASE + k), VORN_FIELD_BLOCK_ALWAYS);
        } else {
            EXPECT_EQ(r, VORN_INVALID_INPUT) << k;
            EXPECT_EQ(vorn_field_block(VORN_DERIVED_FIELD_BASE + k), -1);
        }
    }
    EXPECT_EQ(vorn_field_info(VORN_DERIVED_FIELD_BASE + VORN_DERIVED_FIELDS, nullptr, nullptr, nullptr),
              VORN_INVALID_INPUT);
}

// Every field has a source on each model: the legacy model's throughout, on
// the reference model the reference equations except the transport fields
// (the corresponding-states slots the reference transport, the
// kinetic-theory slots the legacy method at the reference state), the
// surface tension (the reference model's own) and the caloric fields (their
// own zero); none for what holds no field.
TEST(Models, TheFieldTableSaysWhereASourceDiffers) {
    int described = 0, legacy_methods = 0;
    for (int index = -1; index < VORN_DERIVED_FIELD_BASE + VORN_DERIVED_FIELDS + 1; ++index) {
        SCOPED_TRACE(index);
        const bool field = vorn_field_info(index, nullptr, nullptr, nullptr) == VORN_OK;
        const char* legacy = vorn_field_source(VORN_MODEL_LEGACY, index);
        const char* reference = vorn_field_source(VORN_MODEL_REFERENCE, index);
        EXPECT_EQ(vorn_field_source(2, index), nullptr);
        if (!field) {
            EXPECT_EQ(legacy, nullptr);
            EXPECT_EQ(reference, nullptr);
            continue;
        }
        ++described;
        ASSERT_NE(legacy, nullptr);
        ASSERT_NE(reference, nullptr);
        EXPECT_STREQ(legacy, "legacy model");
        const char* key = nullptr;
        vorn_field_info(index, &key, nullptr, nullptr);
        const std::string k = key;
        const std::string source = reference;
        const bool transport = k.find("viscosity") != std::string::npos ||
                               k.find("conductivity") != std::string::npos || k == "surface_tension";
        const bool kinetic = k.size() > 3 && k.compare(k.size() - 3, 3, "_kt") == 0;
        const bool legacy_method = source.find("legacy") != std::string::npos;
        EXPECT_EQ(legacy_method, kinetic) << k << ": " << source;
        if (transport && !kinetic) {
            EXPECT_NE(source.find("reference"), std::string::npos) << k;
        }
        legacy_methods += legacy_method;
    }
    EXPECT_EQ(described, 44 + 6);
    EXPECT_EQ(legacy_methods, 5);  // the kinetic-theory viscosities and conductivities
}

}  // namespace
