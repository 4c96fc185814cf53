// The P-h and T-s diagrams read through the data behind them: the dome is
// the library's bubble and dew points, the isotherms and isobars its states,
// in the chosen units and basis; the --data file holds what is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "compute.h"
#include "diagram.h"
#include "fields.h"
#include "support.h"
#include "units.h"
#include "vorn32.h"

namespace vorn::cli {
namespace {

using namespace tests;

const Series& series(const Plot& p, const std::string& title) {
    for (const Series& s : p.series)
        if (s.title == title) return s;
    ADD_FAILURE() << "no series " << title;
    static const Series none;
    return none;
}

CycleOptions options(CycleKind kind, const char* z, Basis basis = Basis::Molar) {
    CycleOptions o;
    o.kind = kind;
    o.composition = parse_composition(z);
    o.display.basis = basis;
    o.lines = kind == CycleKind::PH ? std::vector<double>{80.0, 110.0, 200.0} : std::vector<double>{1e5, 1e6, 3e6};
    o.points = 40;
    return o;
}

TEST(CycleDiagram, PhDomeAndIsothermsAreTheLibrarysStates) {
    std::ostringstream notes;
    const CycleOptions o = options(CycleKind::PH, "air");
    const Plot p = cycle_diagram(o, notes);
    EXPECT_TRUE(p.logy);
    EXPECT_EQ(p.xlabel, "molar enthalpy h / J/mol");
    EXPECT_EQ(p.ylabel, "pressure P / Pa");
    const Series& bubble = series(p, "bubble line");
    const Series& dew = series(p, "dew line");
    ASSERT_GT(bubble.xy.size(), 50u);
    ASSERT_GT(dew.xy.size(), 50u);
    // Every tenth dome point: TLVN at its pressure gives its enthalpy again.
    for (const auto* line : {&bubble, &dew}) {
        const bool is_bubble = line == &bubble;
        for (size_t k = 0; k < line->xy.size(); k += 10) {
            Point q;
            q.z = o.composition.z;
            q.P = line->xy[k].second;
            q.L = is_bubble ? 1.0 : 0.0;
            const Result r = compute(Routine::Tsat, q);
            ASSERT_TRUE(r.ok);
            EXPECT_EQ(line->xy[k].first, r.rec[is_bubble ? VORN_FIELD_LIQUID_ENTHALPY : VORN_FIELD_VAPOUR_ENTHALPY]);
        }
    }
    // The dome: at the same pressure the saturated liquid lies left of the vapour.
    for (size_t k = 0; k < std::min(bubble.xy.size(), dew.xy.size()); ++k) {
        if (bubble.xy[k].second != dew.xy[k].second) continue;
        EXPECT_LT(bubble.xy[k].first, dew.xy[k].first) << "P = " << bubble.xy[k].second;
    }
    // The closure joins the two ends of the dome.
    const Series& closure = series(p, "closure (interpolated)");
    ASSERT_EQ(closure.xy.size(), 2u);
    EXPECT_EQ(closure.xy.front(), bubble.xy.back());
    EXPECT_EQ(closure.xy.back(), dew.xy.back());
    // An isotherm: HTVN at (T, P) gives its enthalpy; P runs from 0.5 to 100 bar.
    const Series& iso = series(p, "T = 110 K");
    ASSERT_EQ(iso.xy.size(), 40u);
    EXPECT_DOUBLE_EQ(iso.xy.front().second, 5.0e4);
    EXPECT_DOUBLE_EQ(iso.xy.back().second, 1.0e7);
    for (const auto& xy : iso.xy) {
        Point q;
        q.z = o.composition.z;
        q.T = 110.0;
        q.P = xy.second;
        const Result r = compute(Routine::State, q);
        EXPECT_EQ(xy.first, r.rec[VORN_FIELD_MIXTURE_ENTHALPY]);
    }
    EXPECT_NE(notes.str().find("saturation dome up to"), std::string::npos) << notes.str();
}

TEST(CycleDiagram, TsIsobarsRiseInEntropyWithTemperature) {
    std::ostringstream notes;
    CycleOptions o = options(CycleKind::TS, "N2", Basis::Mass);
    o.display.system = UnitSystem::Engineering;
    const Plot p = cycle_diagram(o, notes);
    EXPECT_FALSE(p.logy);
    EXPECT_EQ(p.xlabel, "specific entropy s / kJ/(kg·K)");
    EXPECT_EQ(p.ylabel, "temperature T / °C");
    for (const char* title : {"P = 100 kPa", "P = 1000 kPa", "P = 3000 kPa"}) {
        SCOPED_TRACE(title);
        const Series& s = series(p, title);
        ASSERT_GT(s.xy.size(), 30u);
        // Temperature from 65 K to 200 K, in degrees Celsius.
        EXPECT_NEAR(s.xy.front().second, 65.0 - 273.15, 1e-9);
        EXPECT_NEAR(s.xy.back().second, 200.0 - 273.15, 1e-9);
        for (size_t k = 1; k < s.xy.size(); ++k) {
            EXPECT_GT(s.xy[k].second, s.xy[k - 1].second);
            EXPECT_GE(s.xy[k].first, s.xy[k - 1].first) << "k = " << k;
        }
    }
    // On the mass basis the entropy is the molar one over nitrogen's molar mass, in kJ.
    const Series& iso = series(p, "P = 1000 kPa");
    Point q;
    q.z = o.composition.z;
    q.P = 1.0e6;
    q.T = iso.xy[5].second + 273.15;
    const Result r = compute(Routine::State, q);
    EXPECT_NEAR(iso.xy[5].first,
                r.rec[VORN_FIELD_MIXTURE_ENTROPY] / r.rec[VORN_FIELD_MIXTURE_MOLAR_MASS] / 1000.0, 1e-12);
    // Pure nitrogen boils at one temperature: its bubble and dew temperatures
    // agree to within TLVN's tolerance (a few 1e-5 K near 20 bar).
    const Series& bubble = series(p, "bubble line");
    const Series& dew = series(p, "dew line");
    ASSERT_FALSE(bubble.xy.empty());
    for (size_t k = 0; k < std::min(bubble.xy.size(), dew.xy.size()); k += 10)
        EXPECT_NEAR(bubble.xy[k].second, dew.xy[k].second, 1e-4);
}

TEST(CycleDiagram, DataFileHoldsWhatIsDrawn) {
    Scratch s;
    const std::string picture = s.file("ph.png"), data = s.file("ph.csv");
    ExeOptions env;
    env.env = {{"VORN_GNUPLOT", fake_plotter(s, "cat > /dev/null; printf '\\211PNG\\r\\n\\032\\nrest'")}};
    const Outcome r = vorn_exe({"diagram", "ph", "--z", "air", "--T", "80,110", "--points", "20", "--units",
                                "engineering", "-o", picture, "--data", data},
                               "", env);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const auto rows = parse_csv(slurp(data));
    ASSERT_GT(rows.size(), 100u);
    EXPECT_EQ(rows[0][0], "series");
    EXPECT_EQ(rows[0][1], "x: specific enthalpy h / kJ/kg");
    EXPECT_EQ(rows[0][2], "y: pressure P / kPa");
    size_t isotherm = 0;
    for (const auto& row : rows) isotherm += row[0] == "T = -163.15 °C";
    EXPECT_EQ(isotherm, 20u);

    // The same through the program's own options and the in-process diagram.
    CycleOptions o = options(CycleKind::PH, "air", Basis::Mass);
    o.display.system = UnitSystem::Engineering;
    o.lines = {80.0, 110.0};
    o.points = 20;
    std::ostringstream notes;
    const Plot p = cycle_diagram(o, notes);
    EXPECT_EQ(slurp(data), plot_data_csv(p));

    // Bad arguments of the new diagrams.
    const std::vector<std::vector<std::string>> bad = {
        {"diagram", "ph", "--T", "400", "-o", picture},
        {"diagram", "ts", "--T-min", "30", "-o", picture},
        {"diagram", "ph", "--P-min", "10bar", "--P-max", "1bar", "-o", picture},
        {"diagram", "ts", "--points", "0", "-o", picture},
    };
    for (const auto& args : bad) {
        const Outcome b = vorn(args);
        EXPECT_EQ(b.code, kExitUsage) << args[2] << " " << b.err;
        EXPECT_EQ(lines(b.err), 1) << b.err;
    }
}

}  // namespace
}  // namespace vorn::cli
