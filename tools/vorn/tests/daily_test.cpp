// The program as an engineer uses it day to day: arguments outside the
// model's range, batches with bad cells or semicolons, units in any case and
// on a mass basis, CSV headers with units, and the closed phase envelope.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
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

std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args) s += a + " ";
    return s;
}

nlohmann::json json_of(std::vector<std::string> args) {
    args.push_back("--json");
    const Outcome r = vorn(args);
    EXPECT_EQ(r.code, kExitOk) << joined(args) << r.err;
    return r.code == kExitOk ? nlohmann::json::parse(r.out) : nlohmann::json::object();
}

// The column of a CSV header whose title starts with `key` (the unit follows).
size_t column(const std::vector<std::string>& header, const std::string& key) {
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == key || header[i].rfind(key + " [", 0) == 0) return i;
    ADD_FAILURE() << "no column " << key;
    return 0;
}

// One row of tests/data/textbook_states.csv.
struct TextbookState {
    std::string name, routine, z, P, T, kind;
    std::vector<std::string> warnings;  // expected, in bit order
    std::string cell;                   // the same joined by ";", as a CSV cell
};

std::vector<TextbookState> textbook_states() {
    std::vector<TextbookState> rows;
    const auto csv = parse_csv(slurp(std::string(VORN_TEST_DATA_DIR) + "/textbook_states.csv"));
    for (const auto& cells : csv) {
        if (cells.empty() || cells[0].empty() || cells[0][0] == '#' || cells[0] == "name") continue;
        EXPECT_EQ(cells.size(), 10u) << cells[0];
        if (cells.size() != 10u) continue;
        TextbookState t{cells[0], cells[1], cells[2] + "," + cells[3] + "," + cells[4], cells[5], cells[6], cells[7], {},
                        cells[8]};
        for (size_t at = 0; !cells[8].empty() && at != std::string::npos;) {
            const size_t end = cells[8].find(';', at);
            t.warnings.push_back(cells[8].substr(at, end == std::string::npos ? end : end - at));
            at = end == std::string::npos ? end : end + 1;
        }
        EXPECT_EQ(t.warnings.empty(), cells[9].empty()) << cells[0] << ": an expected warning needs its reason";
        rows.push_back(t);
    }
    EXPECT_GE(rows.size(), 19u);
    return rows;
}

std::vector<std::string> textbook_arguments(const TextbookState& t) {
    std::vector<std::string> args = {t.routine, "--z", t.z};
    if (!t.P.empty()) args.insert(args.end(), {"--P", t.P});
    if (!t.T.empty()) args.insert(args.end(), {"--T", t.T});
    if (!t.kind.empty()) args.push_back("--" + t.kind);
    return args;
}

// The textbook states with the program's defaults: no warning but the table's
// expected ones (the model's known inaccuracies) in the single command (in its
// JSON and on standard error), in a table of the same point, or in a batch of
// all of them; the saturation points by the Newton routines. The legacy
// searches, asked for, still flag some more (their residuals).
TEST(Daily, TextbookStatesCarryNoWarningWithTheDefaults) {
    const std::vector<TextbookState> states = textbook_states();
    int legacy_flagged = 0;
    std::string batch_input[2] = {"name,N2,Ar,O2,P,L\n", "name,N2,Ar,O2,T,L\n"};
    for (const TextbookState& t : states) {
        SCOPED_TRACE(t.name + " " + t.kind);
        const std::vector<std::string> args = textbook_arguments(t);
        std::vector<std::string> json_args = args;
        json_args.push_back("--json");
        const Outcome one = vorn(json_args);
        ASSERT_EQ(one.code, kExitOk) << one.err;
        const auto j = nlohmann::json::parse(one.out);
        EXPECT_EQ(j["warnings"], nlohmann::json(t.warnings));
        std::string err;
        for (const std::string& w : t.warnings) err += "vorn " + t.routine + ": warning: " + w + ": ";
        if (t.warnings.empty()) {
            EXPECT_EQ(one.err, "");
        } else {
            EXPECT_EQ(one.err.compare(0, err.size(), err), 0) << one.err;  // one expected warning per row
        }
        EXPECT_EQ(j["routine"], t.routine == "tsat" ? "vorn_tsat" : t.routine == "psat" ? "vorn_psat" : "HTVN");

        std::vector<std::string> table = args;
        table.insert(table.begin(), "table");
        table.push_back("--json");
        const Outcome tab = vorn(table);
        ASSERT_EQ(tab.code, kExitOk) << tab.err;
        const auto rows = nlohmann::json::parse(tab.out)["rows"];
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["flags"], nlohmann::json(t.warnings));

        if (t.routine != "state") {
            std::vector<std::string> legacy = json_args;
            legacy.insert(legacy.end(), {"--method", "legacy"});
            const Outcome old = vorn(legacy);
            ASSERT_EQ(old.code, kExitOk) << old.err;
            legacy_flagged += nlohmann::json::parse(old.out)["warnings"].size() > t.warnings.size();
            const std::string given = t.routine == "tsat" ? t.P : t.T;
            batch_input[t.routine == "tsat" ? 0 : 1] += "\"" + t.name + "\"," + t.z + "," + given + "," +
                                                        (t.kind == "dew" ? "0" : "1") + "\n";
        }
    }
    EXPECT_GE(legacy_flagged, 10);
    for (int k = 0; k < 2; ++k) {
        const Outcome b = vorn({"batch", k == 0 ? "tsat" : "psat"}, batch_input[k]);
        ASSERT_EQ(b.code, kExitOk) << b.err;
        const auto rows = parse_csv(b.out);
        ASSERT_GT(rows.size(), 1u);
        const size_t w = column(rows[0], "warnings");
        for (size_t i = 1; i < rows.size(); ++i) {
            std::string expected;
            for (const TextbookState& t : states)
                if (t.name == rows[i][0] && (t.kind == "dew") == (rows[i][column(rows[0], "L")] == "0")) expected = t.cell;
            EXPECT_EQ(rows[i][w], expected) << rows[i][0];
        }
    }
}

// The accuracy warnings where the numbers are shown: the K-value routines'
// high-pressure bit (which the library gives for their records only) in the
// single command, the table and the batch, and not for vorn_tsat at the same
// pressure; and per phase shown, the transport value to use, in the JSON and
// marked in the text.
TEST(Daily, AccuracyWarningsAndTheTransportToUse) {
    struct Case {
        std::vector<std::string> args;
        bool kvalue;
    };
    const Case cases[] = {
        {{"bubble", "--z", "air", "--P", "3MPa"}, true},
        {{"dew", "--z", "0.5,0,0.5", "--P", "2.6MPa"}, true},
        {{"bubble", "--z", "air", "--P", "1.9MPa"}, false},
        {{"tsat", "--z", "air", "--P", "3MPa", "--bubble"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const auto j = json_of(c.args);
        const bool flagged = j["warnings"] == nlohmann::json({"kvalue_high_pressure"});
        EXPECT_EQ(flagged, c.kvalue) << j["warnings"];
        if (!c.kvalue) {
            EXPECT_EQ(j["warnings"], nlohmann::json::array());
        }
        std::vector<std::string> table = c.args;
        table.insert(table.begin(), "table");
        table.push_back("--json");
        const Outcome tab = vorn(table);
        ASSERT_EQ(tab.code, kExitOk) << tab.err;
        EXPECT_EQ(nlohmann::json::parse(tab.out)["rows"][0]["flags"], j["warnings"]);
    }
    const Outcome b = vorn({"batch", "bubble"}, "name,N2,Ar,O2,P\nlow,0.7812,0.0093,0.2095,1.9e6\nhigh,0.7812,0.0093,0.2095,3e6\n");
    ASSERT_EQ(b.code, kExitOk) << b.err;
    const auto rows = parse_csv(b.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][column(rows[0], "warnings")], "");
    EXPECT_EQ(rows[2][column(rows[0], "warnings")], "kvalue_high_pressure");

    // two phases: each phase's own method; one phase: only its own
    const nlohmann::json both = {{"liquid_viscosity", "liquid_viscosity_kt"},
                                 {"liquid_conductivity", "liquid_conductivity_kt"},
                                 {"vapour_viscosity", "vapour_viscosity_cs"},
                                 {"vapour_conductivity", "vapour_conductivity_cs"}};
    EXPECT_EQ(json_of({"state", "--z", "air", "--T", "80", "--P", "1atm"})["recommended_transport"], both);
    const nlohmann::json gas = {{"vapour_viscosity", "vapour_viscosity_cs"},
                                {"vapour_conductivity", "vapour_conductivity_cs"}};
    EXPECT_EQ(json_of({"state", "--z", "air", "--T", "300", "--P", "1atm"})["recommended_transport"], gas);
    const Outcome text = vorn({"state", "--z", "air", "--T", "80", "--P", "1atm"});
    ASSERT_EQ(text.code, kExitOk);
    const std::string liquid = text.out.substr(text.out.find("\nLiquid\n"), text.out.find("\nVapour\n") - text.out.find("\nLiquid\n"));
    const std::string vapour = text.out.substr(text.out.find("\nVapour\n"));
    auto line_of = [](const std::string& block, const char* label) {
        const size_t at = block.find(label);
        return at == std::string::npos ? std::string() : block.substr(at, block.find('\n', at) - at);
    };
    EXPECT_NE(line_of(liquid, "viscosity, kinetic theory").find("(recommended)"), std::string::npos) << liquid;
    EXPECT_EQ(line_of(liquid, "viscosity, corresponding states").find("(recommended)"), std::string::npos) << liquid;
    EXPECT_NE(line_of(vapour, "viscosity, corresponding states").find("(recommended)"), std::string::npos) << vapour;
    EXPECT_EQ(line_of(vapour, "viscosity, kinetic theory").find("(recommended)"), std::string::npos) << vapour;
}

// A value and its unit as two arguments read as one; an enthalpy or entropy
// given per kilogram answers per kilogram unless --basis says otherwise; a
// batch's output, its apostrophe-guarded cells included, reads back as input.
TEST(Daily, UnitsAsTypedAndOutputReadBack) {
    struct Case {
        std::vector<std::string> typed, plain;
        const char* basis;  // of the typed command's JSON
    };
    const Case cases[] = {
        {{"ph", "--P", "1atm", "--h", "100", "kJ/kg"}, {"ph", "--P", "1atm", "--h", "100kJ/kg", "--basis", "mass"}, "mass"},
        {{"ph", "--P", "1atm", "--h=100", "kJ/kg", "--basis", "molar"}, {"ph", "--P", "1atm", "--h", "2895.933"}, "molar"},
        {{"ps", "--P", "5", "bar", "--s", "-1.2", "kJ/(kg K)"}, {"ps", "--P", "5bar", "--s", "-1.2kJ/(kg K)", "--basis", "mass"}, "mass"},
        {{"state", "--P", "5", "bar", "--T", "-190", "C"}, {"state", "--P", "5bar", "--T", "-190C"}, "molar"},
        {{"tsat", "--P", "1", "atm", "--dew"}, {"tsat", "--P", "101325", "--dew"}, "molar"},
        {{"table", "ph", "--P", "5bar", "--h", "100kJ/kg:120kJ/kg:10"},
         {"table", "ph", "--P", "5bar", "--h", "100kJ/kg:120kJ/kg:10", "--basis", "mass"}, "mass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.typed));
        const auto typed = json_of(c.typed);
        auto plain = json_of(c.plain);
        EXPECT_EQ(typed["basis"], c.basis);
        if (std::string(c.basis) == "molar" && c.typed[0] == "ph") {
            // 100 kJ/kg is 2895.933... J/mol: the same state within THVN's tolerance.
            EXPECT_NEAR(typed["fields"]["temperature"].get<double>(), plain["fields"]["temperature"].get<double>(), 1e-4);
            continue;
        }
        EXPECT_EQ(typed.contains("rows") ? typed["rows"] : typed["fields"], plain.contains("rows") ? plain["rows"] : plain["fields"]);
    }
    // A word after a value that is no unit of it stays an argument (and is refused as one).
    const Outcome stray = vorn({"state", "--T", "80", "banana", "--P", "1atm"});
    EXPECT_EQ(stray.code, kExitUsage);
    EXPECT_NE(stray.err.find("banana"), std::string::npos) << stray.err;

    const Outcome first = vorn({"batch", "state"}, "T,P\n-190C,1atm\n+80,+1bar\n");
    ASSERT_EQ(first.code, kExitOk) << first.err;
    const auto rows = parse_csv(first.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][0], "'-190C");  // safe to open in a spreadsheet
    std::string again = "T,P\n";
    for (size_t i = 1; i < rows.size(); ++i) again += "\"" + rows[i][0] + "\",\"" + rows[i][1] + "\"\n";
    const Outcome second = vorn({"batch", "state"}, again);
    ASSERT_EQ(second.code, kExitOk) << second.err;
    EXPECT_EQ(parse_csv(second.out), rows);
}

TEST(Daily, ExitStatusesOfTheReportedExamples) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;  // on standard error
    };
    const Case cases[] = {
        // A temperature outside the model's window is a bad argument naming the window.
        {{"state", "--T", "400", "--P", "1atm"}, kExitUsage, "42.2837 K < T < 382.355 K"},
        {{"psat", "--T", "20", "--dew"}, kExitUsage, "outside the model's temperature window"},
        // Nothing converges: a failed calculation, not a file error.
        {{"diagram", "txy", "--P", "50bar", "-o", "/tmp/vorn-daily-never.png"}, kExitCalculation, "nothing to plot"},
        // --points 0, 1 and -5 are refused, not replaced by the default.
        {{"diagram", "txy", "--points", "0", "-o", "/tmp/vorn-daily-never.png"}, kExitUsage, "--points must lie"},
        {{"diagram", "txy", "--points", "1", "-o", "/tmp/vorn-daily-never.png"}, kExitUsage, "--points must lie"},
        {{"diagram", "th", "--points", "-5", "-o", "/tmp/vorn-daily-never.png"}, kExitUsage, "--points must lie"},
        // Units in any case where no prefix decides.
        {{"state", "--T", "80", "--P", "1ATM"}, kExitOk, ""},
        {{"state", "--T", "80", "--P", "101.325kpa"}, kExitOk, ""},
        {{"state", "--T", "80", "--P", "1Bar"}, kExitOk, ""},
        {{"state", "--T", "80", "--P", "3 mpa"}, kExitUsage, "write mPa or MPa"},
        {{"ph", "--P", "1atm", "--h", "5kJ/kg"}, kExitOk, ""},
        {{"tsat", "--z", "N2:79%,O2:21%", "--P", "4barg", "--dew"}, kExitOk, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Outcome r = vorn(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code != kExitOk) {
            EXPECT_EQ(lines(r.err), 1) << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty());
        }
    }
    EXPECT_NE(::access("/tmp/vorn-daily-never.png", F_OK), 0);
}

TEST(Daily, TheSameStateWhateverTheSpelling) {
    const auto ref = json_of({"state", "--z", "air", "--T", "80", "--P", "101325"})["fields"];
    const std::vector<std::vector<std::string>> spellings = {
        {"state", "--z", "AIR", "--T", "80K", "--P", "1ATM"},
        {"state", "--z", "dry-air", "--T", "-193.15 degC", "--P", "1.01325 BAR"},
        {"state", "--z", "N2:0.7812,Ar:0.0093,O2:0.2095", "--T", "80", "--P", "760mmHg"},
        {"state", "--z", "78.12%,0.93%,20.95%", "--T", "80", "--P", "0barg"},
        {"state", "--z", "o2:20.95%,ar:0.93%,n2:78.12%", "--T", "-315.67F", "--P", "0 psig"},
    };
    for (const auto& args : spellings) {
        SCOPED_TRACE(joined(args));
        const auto f = json_of(args)["fields"];
        EXPECT_NEAR(f["temperature"].get<double>(), 80.0, 1e-9);
        EXPECT_NEAR(f["pressure"].get<double>(), 101325.0, 1e-6);
        EXPECT_NEAR(f["mixture_enthalpy"].get<double>(), ref["mixture_enthalpy"].get<double>(), 1e-6);
    }
    // Without argon is a different mixture.
    const auto no_ar = json_of({"state", "--z", "air-no-argon", "--T", "80", "--P", "1atm"});
    EXPECT_EQ(no_ar["composition"]["Ar"].get<double>(), 0.0);
    EXPECT_EQ(no_ar["composition"]["N2"].get<double>(), 0.79);
}

TEST(Daily, MassBasisDividesEachPhaseByItsOwnMolarMass) {
    const std::vector<std::string> state = {"state", "--z", "air", "--T", "80", "--P", "1atm"};
    const auto molar = json_of(state);
    std::vector<std::string> mass_args = state;
    mass_args.insert(mass_args.end(), {"--basis", "mass"});
    const auto mass = json_of(mass_args);
    std::vector<std::string> eng_args = state;
    eng_args.insert(eng_args.end(), {"--units", "engineering"});  // engineering units: mass basis
    const auto eng = json_of(eng_args);
    const auto& m = molar["fields"];
    struct Case {
        const char* key;
        const char* molar_mass;  // the phase's
        const char* si_unit;
        const char* eng_unit;
    };
    const Case cases[] = {
        {"liquid_enthalpy", "liquid_molar_mass", "J/kg", "kJ/kg"},
        {"vapour_entropy", "vapour_molar_mass", "J/(kg K)", "kJ/(kg K)"},
        {"liquid_cp", "liquid_molar_mass", "J/(kg K)", "kJ/(kg K)"},
        {"vapour_cv", "vapour_molar_mass", "J/(kg K)", "kJ/(kg K)"},
        {"mixture_enthalpy", "mixture_molar_mass", "J/kg", "kJ/kg"},
        {"mixture_entropy", "mixture_molar_mass", "J/(kg K)", "kJ/(kg K)"},
    };
    EXPECT_NE(m["liquid_molar_mass"].get<double>(), m["vapour_molar_mass"].get<double>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const double expected = m[c.key].get<double>() / m[c.molar_mass].get<double>();
        EXPECT_DOUBLE_EQ(mass["fields"][c.key].get<double>(), expected);
        EXPECT_EQ(mass["units"][c.key], c.si_unit);
        EXPECT_DOUBLE_EQ(eng["fields"][c.key].get<double>(), expected / 1000.0);
        EXPECT_EQ(eng["units"][c.key], c.eng_unit);
    }
    // Nothing else changes with the basis.
    EXPECT_EQ(mass["fields"]["liquid_mass_density"], m["liquid_mass_density"]);
    EXPECT_EQ(mass["basis"], "mass");
    // The inputs are SI whatever the output units, and say so.
    EXPECT_EQ(eng["inputs"]["P"].get<double>(), 101325.0);
    EXPECT_EQ(eng["input_units"]["P"], "Pa");
    EXPECT_EQ(eng["input_units"]["T"], "K");
    EXPECT_EQ(molar["basis"], "molar");

    // A specific enthalpy typed in kJ/kg reaches the same state as the molar one.
    const double h_kg = eng["fields"]["mixture_enthalpy"].get<double>();
    const auto back = json_of({"ph", "--z", "air", "--P", "1atm", "--h", format_exact(h_kg) + "kJ/kg"});
    EXPECT_NEAR(back["fields"]["temperature"].get<double>(), 80.0, 1e-6);
    const double s_kg = eng["fields"]["mixture_entropy"].get<double>();
    const auto back_s = json_of({"ps", "--z", "air", "--P", "1atm", "--s", format_exact(s_kg) + " kJ/(kg K)"});
    EXPECT_NEAR(back_s["fields"]["temperature"].get<double>(), 80.0, 1e-6);

    // The table says "specific" where the value is per kilogram.
    mass_args.pop_back();
    mass_args.pop_back();
    mass_args.insert(mass_args.end(), {"--basis", "mass", "--units", "engineering"});
    const Outcome table = vorn(mass_args);
    EXPECT_NE(table.out.find("specific enthalpy"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("kJ/kg"), std::string::npos);
}

TEST(Daily, CsvHeadersNameTheirUnits) {
    struct Case {
        std::vector<std::string> args;
        const char* title;
    };
    const Case cases[] = {
        {{"state", "--T", "80", "--P", "1atm", "--csv"}, "temperature [K]"},
        {{"state", "--T", "80", "--P", "1atm", "--csv", "--basis", "mass"}, "liquid_enthalpy [J/kg]"},
        {{"state", "--T", "80", "--P", "1atm", "--csv", "--units", "engineering"}, "liquid_enthalpy [kJ/kg]"},
        {{"state", "--T", "80", "--P", "1atm", "--csv", "--units", "engineering"}, "temperature [degC]"},
        {{"state", "--T", "80", "--P", "1atm", "--csv", "--units", "engineering"}, "pressure [kPa]"},
        {{"tsat", "--P", "1atm", "--bubble", "--csv"}, "liquid_viscosity_cs [Pa s]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Outcome r = vorn(c.args);
        ASSERT_EQ(r.code, kExitOk) << r.err;
        const auto header = parse_csv(r.out)[0];
        bool found = false;
        for (const auto& h : header) found |= h == c.title;
        EXPECT_TRUE(found) << r.out.substr(0, 300);
        // every field names its unit; the last column, the warnings' names, has none
        EXPECT_EQ(header.back(), "warnings");
        for (size_t k = 2; k + 1 < header.size(); ++k)
            EXPECT_NE(header[k].find(" ["), std::string::npos) << header[k];
    }
}

TEST(Daily, BatchGoesOnPastBadRows) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int code;
        std::vector<int> statuses;  // of the rows, -2 for a row that cannot be read
    };
    const Case cases[] = {
        {"a bad unit and an empty T", {"batch", "state", "--z", "air"}, "T,P\n80,1atm\n80,5bra\n,1atm\n90,2bar\n",
         kExitUsage, {0, -2, -2, 0}},
        {"a row with too few cells", {"batch", "state", "--z", "air"}, "T,P\n80,1atm\n80\n", kExitUsage, {0, -2}},
        {"an unterminated quote", {"batch", "state", "--z", "air"}, "T,P\n\"80,1atm\n80,1atm\n", kExitUsage,
         {-2, 0}},
        {"outside the temperature window", {"batch", "state"}, "T,P\n400,1atm\n80,1atm\n", kExitUsage, {-2, 0}},
        {"--z defaults to air", {"batch", "state"}, "T,P\n80,1atm\n", kExitOk, {0}},
        {"semicolons", {"batch", "state"}, "T;P\n80;1atm\n85;\"2 bar\"\n", kExitOk, {0, 0}},
        {"semicolons with decimal commas", {"batch", "state"}, "T [K];P [bar]\n80,5;1,01325\n", kExitOk, {0}},
        {"units in the header", {"batch", "tsat", "--bubble"}, "P [bar]\n1.01325\n5\n", kExitOk, {0, 0}},
        {"a specific enthalpy", {"batch", "ph"}, "P,h\n1atm,100kJ/kg\n", kExitOk, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = vorn(c.args, c.input);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_LE(lines(r.err), 2) << r.err;
        const auto rows = parse_csv(r.out);
        ASSERT_EQ(rows.size(), c.statuses.size() + 1) << r.out;
        const size_t status = column(rows[0], "status");
        for (size_t i = 0; i < c.statuses.size(); ++i) {
            ASSERT_EQ(rows[i + 1].size(), rows[0].size());
            EXPECT_EQ(std::stoi(rows[i + 1][status]), c.statuses[i]) << rows[i + 1][status + 1];
            if (c.statuses[i] == -2) {
                // The row's place, named once.
                const std::string& message = rows[i + 1][status + 1];
                const std::string where = "line " + std::to_string(i + 2);
                EXPECT_NE(message.find(where), std::string::npos) << message;
                EXPECT_EQ(message.find("line ", message.find(where) + 1), std::string::npos) << message;
            }
        }
        if (c.code == kExitUsage) {
            EXPECT_NE(r.err.find("rows unread"), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("standard input", r.err.find("standard input") + 1), std::string::npos) << r.err;
        }
    }
    // An unterminated quote in the header: where, once.
    const Outcome header = vorn({"batch", "state"}, "\"T,P\n80,1atm\n");
    EXPECT_EQ(header.code, kExitUsage);
    EXPECT_EQ(header.err, "vorn batch: standard input line 1: unterminated quote\n");

    // The default composition, semicolons and header units give what the
    // single commands give.
    const auto one = parse_csv(vorn({"state", "--z", "air", "--T", "80.5", "--P", "101325", "--csv"}).out);
    const auto semi = parse_csv(vorn({"batch", "state"}, "T [K];P [bar]\n80,5;1,01325\n").out);
    const size_t t = column(semi[0], "temperature");
    EXPECT_EQ(std::vector<std::string>(semi[1].begin() + t, semi[1].end()),
              std::vector<std::string>(one[1].begin() + column(one[0], "temperature"), one[1].end()));
    const auto tsat = parse_csv(vorn({"tsat", "--P", "5bar", "--bubble", "--csv"}).out);
    const auto bar = parse_csv(vorn({"batch", "tsat", "--bubble"}, "P [bar]\n5\n").out);
    EXPECT_EQ(bar[1][column(bar[0], "temperature")], tsat[1][column(tsat[0], "temperature")]);
}

TEST(Daily, EnvelopeStartsAtTheTriplePointsAndCloses) {
    struct Case {
        const char* z;
        double start;
    };
    // air holds 0.93 % argon, whose triple point (83.81 K) is no limit for the mixture.
    const Case cases[] = {{"air-no-argon", 64.0}, {"N2", 64.0}, {"O2", 64.0}, {"air", 64.0}, {"Ar", 83.81}, {"Ar:0.4,O2:0.6", 64.0}};
    for (const Case& c : cases) EXPECT_EQ(envelope_start(parse_composition(c.z)), c.start) << c.z;

    EnvelopeOptions o;
    o.composition = parse_composition("air-no-argon");
    const Envelope e = trace_envelope(o);
    ASSERT_GT(e.bubble.size(), 100u);
    ASSERT_GT(e.dew.size(), 100u);
    EXPECT_EQ(e.T_start, 64.0);
    EXPECT_EQ(e.bubble.front().first, 64.0);
    EXPECT_EQ(e.dew.front().first, 64.0);
    // The lines reach the critical region: above 35 bar and 130 K.
    EXPECT_GT(e.bubble.back().second, 3.5e6);
    EXPECT_GT(e.dew.back().first, 130.0);
    // The closure runs from the bubble line's end to the dew line's end.
    ASSERT_FALSE(e.closure.empty());
    EXPECT_NEAR(e.closure.front().first, e.bubble.back().first, 1e-9);
    EXPECT_NEAR(e.closure.front().second, e.bubble.back().second, 1e-6);
    EXPECT_NEAR(e.closure.back().first, e.dew.back().first, 1e-9);
    EXPECT_NEAR(e.closure.back().second, e.dew.back().second, 1e-6);
    // Cricondenbar and cricondentherm: the computed points of highest pressure and temperature.
    for (const Line* l : {&e.bubble, &e.dew})
        for (const auto& p : *l) {
            EXPECT_LE(p.second, e.cricondenbar.second);
            EXPECT_LE(p.first, e.cricondentherm.first);
        }
    // Every point is a saturation point of the library: PLVN at its
    // temperature gives its pressure again (bubble line).
    const std::array<double, 3> z = o.composition.z;
    for (size_t k = 0; k < e.bubble.size(); k += 37) {
        Point p;
        p.z = z;
        p.T = e.bubble[k].first;
        p.L = 1.0;
        const Result r = compute(Routine::Psat, p);
        if (!r.ok) continue;  // the points from TLVN lie beyond where PLVN converges
        EXPECT_NEAR(r.rec[VORN_FIELD_PRESSURE], e.bubble[k].second, 1e-6 * e.bubble[k].second);
    }
    // Along the bubble line pressure rises with temperature.
    for (size_t k = 1; k < e.bubble.size(); ++k) EXPECT_GT(e.bubble[k].second, e.bubble[k - 1].second);
}

}  // namespace
}  // namespace vorn::cli
