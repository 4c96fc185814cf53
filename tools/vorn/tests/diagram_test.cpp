// The P-h and T-s diagrams read through the data behind them: the dome is
// the library's bubble and dew points, the isotherms and isobars its states,
// in the chosen units and basis; the --data file holds what is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
    EXPECT_EQ(p.ylabel, "pressure P / kPa");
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
            q.P = line->xy[k].second * 1000.0;  // kPa on the axis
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
    EXPECT_DOUBLE_EQ(iso.xy.front().second, 50.0);
    EXPECT_DOUBLE_EQ(iso.xy.back().second, 1.0e4);
    for (const auto& xy : iso.xy) {
        Point q;
        q.z = o.composition.z;
        q.T = 110.0;
        q.P = xy.second * 1000.0;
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

// The envelope on the reference model, read from the program's --json and
// --data: the points drawn are vorn_envelope's line (its bubble side up to
// the critical point, the dew side on from it), the critical point,
// cricondenbar and cricondentherm are marked at the library's values, the
// cricondenbar bounds every traced pressure and the cricondentherm every
// temperature, and the output names the model. Without --model the diagram
// names none.
TEST(Diagrams, ReferenceEnvelopeIsTheLibrarysLineWithItsThreePoints) {
    struct Case {
        const char* z;
        double fractions[3];
    };
    const Case cases[] = {{"air", {0.7812, 0.0093, 0.2095}},
                          {"Ar:0.5,O2:0.5", {0.0, 0.5, 0.5}},
                          {"N2:0.5,Ar:0.5", {0.5, 0.5, 0.0}}};
    Scratch s;
    ExeOptions env;
    env.env = {{"VORN_GNUPLOT", fake_plotter(s, "cat > /dev/null; printf '<svg></svg>'")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        const Outcome r = vorn({"diagram", "envelope", "--z", c.z, "--model", "reference", "--json"});
        ASSERT_EQ(r.code, kExitOk) << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["model"], "reference");
        EXPECT_NE(j["title"].get<std::string>().find("reference equations of state"), std::string::npos);

        // the library's own line
        std::vector<double> T(VORN_ENVELOPE_POINTS), P(T.size()), rl(T.size()), rv(T.size());
        std::vector<int32_t> dew(T.size());
        double crit[3], bar[2], therm[2];
        int32_t count = 0, status = -1;
        vorn_workspace* ws = vorn_workspace_create();
        ASSERT_NE(ws, nullptr);
        vorn_envelope(ws, 1, c.fractions, VORN_ENVELOPE_POINTS, T.data(), P.data(), rl.data(), rv.data(), dew.data(),
                      &count, crit, bar, therm, &status);
        vorn_workspace_destroy(ws);
        ASSERT_EQ(status, VORN_OK);

        std::map<std::string, nlohmann::json> by;
        for (const auto& series : j["series"]) {
            const std::string t = series["title"];
            by[t.substr(0, t.find(' '))] = series["points"];
        }
        ASSERT_EQ(by.size(), 5u) << j["series"].dump().substr(0, 400);
        const auto& bubble = by["bubble"];
        const auto& dewl = by["dew"];
        ASSERT_EQ(static_cast<int32_t>(bubble.size() + dewl.size()), count + 2);  // the critical point in both
        const auto& cp = by["critical"][0];
        EXPECT_EQ(cp[0].get<double>(), crit[0]);
        EXPECT_EQ(cp[1].get<double>(), crit[1] / 1000.0);
        EXPECT_EQ(bubble.back(), cp);
        EXPECT_EQ(dewl.front(), cp);
        EXPECT_EQ(by["cricondenbar"][0][1].get<double>(), bar[1] / 1000.0);
        EXPECT_EQ(by["cricondentherm"][0][0].get<double>(), therm[0]);
        int i = 0;
        for (const auto* line : {&bubble, &dewl})
            for (size_t k = 0; k < line->size(); ++k) {
                if ((line == &bubble && k + 1 == line->size()) || (line == &dewl && k == 0)) continue;
                const auto& p = (*line)[k];
                EXPECT_EQ(p[0].get<double>(), T[i]) << i;
                EXPECT_EQ(p[1].get<double>(), P[i] / 1000.0) << i;
                EXPECT_EQ(dew[i], line == &dewl ? 1 : 0) << i;
                EXPECT_LE(P[i], bar[1] * (1 + 1e-12)) << i;
                EXPECT_LE(T[i], therm[0] * (1 + 1e-12)) << i;
                ++i;
            }
        EXPECT_EQ(i, count);
        bool critical_noted = false;
        for (const auto& n : j["notes"]) critical_noted |= n.get<std::string>().find("critical point") != std::string::npos;
        EXPECT_TRUE(critical_noted) << j["notes"].dump();

        // the --data file names the model in every row of the lines
        const std::string picture = s.file("envelope.svg"), data = s.file("envelope.csv");
        const Outcome d = vorn_exe({"diagram", "envelope", "--z", c.z, "--model", "reference", "-o", picture,
                                    "--data", data}, "", env);
        ASSERT_EQ(d.code, kExitOk) << d.err;
        const auto rows = parse_csv(slurp(data));
        ASSERT_EQ(rows.size(), static_cast<size_t>(count + 2 + 3 + 1));
        for (size_t k = 1; k <= static_cast<size_t>(count + 2); ++k)
            EXPECT_NE(rows[k][0].find("reference model"), std::string::npos) << rows[k][0];
    }
    // the legacy diagram names no model; an unknown one is refused
    const Outcome legacy = vorn({"diagram", "envelope", "--z", "air", "--json", "--step", "2"});
    ASSERT_EQ(legacy.code, kExitOk) << legacy.err;
    EXPECT_FALSE(nlohmann::json::parse(legacy.out).contains("model"));
    EXPECT_EQ(vorn({"diagram", "envelope", "--model", "ideal", "--json"}).code, kExitUsage);
    // a pure fluid has no envelope on the reference model: a failed calculation
    EXPECT_EQ(vorn({"diagram", "envelope", "--z", "Ar", "--model", "reference", "--json"}).code, kExitCalculation);
}

// What a reader of each picture needs, read from the data and labels the
// program draws (its --json, as the web page gets it): air's envelope from
// 64 K through its 1-atm points, a legend away from the critical end, the
// cricondenbar and cricondentherm apart or named together, the closure in a
// colour of its own; P-h pressures in kPa within the axis, isotherms in
// distinct colours at round values of the unit shown; T-s isobars in kPa or
// MPa; the blend's slope change noted; the composition in every title.
TEST(Diagrams, LabelsAndDataAReaderNeeds) {
    auto diagram = [](std::vector<std::string> args) {
        args.insert(args.begin(), "diagram");
        args.push_back("--json");
        const Outcome r = vorn(args);
        EXPECT_EQ(r.code, kExitOk) << r.err;
        return r.code == kExitOk ? nlohmann::json::parse(r.out) : nlohmann::json::object();
    };
    auto titled = [](const nlohmann::json& j, const std::string& start) {
        for (const auto& s : j["series"])
            if (s["title"].get<std::string>().rfind(start, 0) == 0) return s;
        ADD_FAILURE() << "no series " << start;
        return nlohmann::json::object();
    };
    const std::string air = "air (N2 0.7812, Ar 0.0093, O2 0.2095)";

    const auto env = diagram({"envelope", "--z", "air"});
    EXPECT_NE(env["title"].get<std::string>().find(air), std::string::npos) << env["title"];
    const auto bubble = titled(env, "bubble line")["points"];
    ASSERT_GT(bubble.size(), 10u);
    EXPECT_EQ(bubble[0][0].get<double>(), 64.0);
    EXPECT_LT(bubble[0][1].get<double>(), 101.325);  // the 1-atm boiling range is on the line
    std::set<std::string> colours;
    for (const auto& s : env["series"]) colours.insert(s["colour"].get<std::string>());
    EXPECT_EQ(colours.size(), env["series"].size()) << "two series of the envelope share a colour";
    EXPECT_GE(titled(env, "closure")["points"].size(), 40u);
    std::vector<nlohmann::json> markers;
    for (const auto& s : env["series"])
        if (s["style"] == "points") markers.push_back(s);
    ASSERT_FALSE(markers.empty());
    if (markers.size() == 1) {
        EXPECT_NE(markers[0]["title"].get<std::string>().find("and cricondentherm"), std::string::npos);
    } else {
        const auto a = markers[0]["points"][0], b = markers[1]["points"][0];
        EXPECT_TRUE(std::fabs(a[0].get<double>() - b[0].get<double>()) >= 1.0 ||
                    std::fabs(a[1].get<double>() / b[1].get<double>() - 1.0) >= 0.03);
    }
    Plot plot;
    plot.key_position = "";
    {
        EnvelopeOptions o;
        o.composition = parse_composition("air");
        std::ostringstream notes;
        plot = envelope_diagram(o, notes);
        EXPECT_NE(notes.str().find("change slope at 2500 kPa"), std::string::npos) << notes.str();
    }
    EXPECT_EQ(plot.key_position, "bottom right");  // the critical end is top right

    for (const char* units : {"SI", "engineering"}) {
        SCOPED_TRACE(units);
        const auto ph = diagram({"ph", "--z", "air", "--units", units, "--points", "20"});
        EXPECT_NE(ph["title"].get<std::string>().find(air), std::string::npos) << ph["title"];
        EXPECT_EQ(ph["ylabel"], "pressure P / kPa");
        ASSERT_TRUE(ph.contains("yrange"));
        const double low = ph["yrange"][0].get<double>(), high = ph["yrange"][1].get<double>();
        EXPECT_EQ(low, 50.0);
        EXPECT_EQ(high, 10000.0);
        std::set<std::string> iso_colours;
        size_t isotherms = 0;
        for (const auto& s : ph["series"]) {
            for (const auto& p : s["points"]) {
                EXPECT_GE(p[1].get<double>(), low * (1 - 1e-12));
                EXPECT_LE(p[1].get<double>(), high * (1 + 1e-12));
            }
            const std::string title = s["title"];
            if (title.rfind("T = ", 0) != 0) continue;
            ++isotherms;
            iso_colours.insert(s["colour"].get<std::string>());
            // A round value of the unit shown: an integer before the unit.
            const std::string value = title.substr(4, title.find(' ', 4) - 4);
            EXPECT_EQ(value.find('.'), std::string::npos) << title;
        }
        EXPECT_EQ(isotherms, 12u);
        EXPECT_EQ(iso_colours.size(), isotherms) << "isotherms share a colour";
    }
    const auto ts = diagram({"ts", "--z", "air", "--points", "20"});
    EXPECT_NE(ts["title"].get<std::string>().find(air), std::string::npos) << ts["title"];
    std::vector<std::string> isobars;
    for (const auto& s : ts["series"])
        if (s["title"].get<std::string>().rfind("P = ", 0) == 0) isobars.push_back(s["title"]);
    EXPECT_EQ(isobars, (std::vector<std::string>{"P = 100 kPa", "P = 200 kPa", "P = 500 kPa", "P = 1 MPa", "P = 2 MPa",
                                                 "P = 3 MPa", "P = 5 MPa"}));
    std::ostringstream ts_notes;
    CycleOptions o;
    o.kind = CycleKind::TS;
    o.composition = parse_composition("air");
    o.lines = {1e5};
    o.points = 10;
    cycle_diagram(o, ts_notes);
    EXPECT_NE(ts_notes.str().find("changes slope at 2500 kPa"), std::string::npos) << ts_notes.str();
    const auto th = diagram({"th", "--z", "air", "--P", "1atm", "--points", "20"});
    EXPECT_NE(th["title"].get<std::string>().find(air), std::string::npos) << th["title"];
}

// The T-h diagram says where its cold liquid's cp (and so the line's slope)
// lies outside the model's accuracy: air at 1 atm from 64 K up to the states
// of the phase change just above 79.6 K; oxygen at 10 bar not at all (its
// liquid starts at 104 K).
TEST(Diagram, ThNotesTheColdLiquidsInaccurateCp) {
    struct Case {
        const char* z;
        double P, T_min;
        bool noted;
    };
    const Case cases[] = {{"air", 101325.0, 64.0, true}, {"O2", 1e6, 0.0, false}};
    for (const Case& c : cases) {
        ThOptions o;
        o.composition = parse_composition(c.z);
        o.P = c.P;
        o.T_min = c.T_min;
        o.points = 40;
        std::ostringstream notes;
        th_diagram(o, notes);
        const size_t at = notes.str().find("carry liquid_cp_inaccurate");
        EXPECT_EQ(at != std::string::npos, c.noted) << c.z << ": " << notes.str();
    }
}

}  // namespace
}  // namespace vorn::cli
