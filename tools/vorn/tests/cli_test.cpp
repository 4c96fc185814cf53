// The program against the library: every subcommand on a fixed state gives
// the library's own record, JSON and CSV carry it unchanged, bad arguments
// and failed calculations exit non-zero with one line, a batch equals single
// calls, and every diagram is an image of the requested type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "cli.h"
#include "fields.h"
#include "support.h"
#include "units.h"
#include "vorn32.h"

namespace vorn::cli {
namespace {

using namespace tests;
using Record = std::vector<double>;

// NaN differs from itself under ==, so a record holding one would never match its copy without the
// first test. Zero and negative zero count as equal.
bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The library's own record of one call on a fresh workspace.
struct Library {
    // One workspace serves a whole test. call() resets it before each use, so an expected record
    // does not depend on the calls made before. Tests of the reference model therefore set the
    // model inside their callback, after the reset.
    vorn_workspace* ws = vorn_workspace_create();
    ~Library() { vorn_workspace_destroy(ws); }
    Record call(const std::function<void(vorn_workspace*, double*, int32_t*)>& f, int32_t* status_out = nullptr) {
        vorn_workspace_reset(ws);
        // Starts from zeros, as record_from_json does, so a field that neither side fills compares
        // as 0.0 on both.
        Record rec(80, 0.0);
        int32_t status = 0;
        f(ws, rec.data(), &status);
        if (status_out) *status_out = status;
        return rec;
    }
};

const double kAir[3] = {0.7812, 0.0093, 0.2095};

// A record rebuilt from the named fields of the program's JSON output
// (fields it leaves out are 0.0 in the library's record).
Record record_from_json(const nlohmann::json& fields) {
    // Null stands for NaN, since JSON cannot write one, and a missing key leaves 0.0. An unknown
    // key fails the test but the loop goes on, so one run reports them all.
    Record rec(80, 0.0);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const Field* f = find_field(it.key().c_str());
        EXPECT_NE(f, nullptr) << it.key();
        if (!f) continue;
        rec[f->index] = it.value().is_null() ? std::nan("") : it.value().get<double>();
    }
    return rec;
}

// The field of a CSV column "liquid_enthalpy [J/mol]", checking that the
// header names the field's unit as the JSON does.
const Field* column_field(const std::string& title) {
    // For "liquid_enthalpy [J/mol]" open is 15 and the length 23, so the unit is the 23 - 15 - 3 =
    // 5 characters from position 17. An empty title has no " [", and the short circuit then keeps
    // back() from being called on it. The unit is compared with the SI one, so this helper suits
    // output in default units.
    const size_t open = title.find(" [");
    if (open == std::string::npos || title.back() != ']') {
        ADD_FAILURE() << "the column " << title << " names no unit";
        return nullptr;
    }
    const Field* f = find_field(title.substr(0, open).c_str());
    if (f) { EXPECT_EQ(title.substr(open + 2, title.size() - open - 3), unit_of(f->quantity, UnitSystem::SI).ascii); }
    return f;
}

// The names of the library's warnings of a record, straight from the library.
std::vector<std::string> warning_names_of(const Record& rec) {
    std::vector<std::string> names;
    const uint32_t w = vorn_record_warnings(rec.data());
    // Goes from the lowest bit upwards, which fixes the order of the names that the tests compare.
    // Shifting the top bit out of the unsigned value gives 0 and ends the loop after 32 passes.
    for (uint32_t bit = 1; bit != 0; bit <<= 1)
        if (w & bit) names.emplace_back(vorn_warning_name(bit));
    return names;
}

// The warnings cell joins names with ";" and no blank, unlike the "; " of the flags column in a
// table's CSV.
std::string joined_names(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ";") + n;
    return s;
}

// An empty cell reads as 0.0 because the program leaves a field empty where the library's record
// holds 0.0.
double cell_value(const std::string& s) { return s.empty() ? 0.0 : s == "NaN" ? std::nan("") : std::strtod(s.c_str(), nullptr); }

// Each case pairs a command line with the direct library call that should give the same record,
// then checks JSON, CSV and text in turn. The arguments use mixed units (atm, kPa, MPa, C, K), so
// the conversions must land on exactly the doubles that the library is given.
TEST(Cli, EverySubcommandGivesTheLibraryRecord) {
    Library lib;
    // Targets for ph and ps from two states of air: 80 K at 1 atm (two phases)
    // and 90 K at 5 bar.
    const double P1 = 101325.0, P5 = 5.0e5, T80 = 80.0, T90 = 90.0;
    // The targets for ph and ps are taken from computed states, so both searches have a solution
    // near known conditions. format_exact writes them so that the program reads back the same
    // double.
    const Record at80 = lib.call([&](vorn_workspace* w, double* r, int32_t* s) { vorn_htvn(w, kAir, &P1, &T80, r, s); });
    const Record at90 = lib.call([&](vorn_workspace* w, double* r, int32_t* s) { vorn_htvn(w, kAir, &P5, &T90, r, s); });
    const double h = at80[VORN_FIELD_MIXTURE_ENTHALPY];
    const double s = at90[VORN_FIELD_MIXTURE_ENTROPY];
    const double O2[3] = {0.0, 0.0, 1.0};
    const double mix[3] = {0.79, 0.0, 0.21};
    const double P3 = 3.0e5, P20 = 2.0e6, T85 = 85.0;

    struct Case {
        const char* name;  // the library routine
        std::vector<std::string> args;
        std::function<void(vorn_workspace*, double*, int32_t*)> library;
    };
    const Case cases[] = {
        {"HTVN", {"state", "--z", "air", "--T", "80", "--P", "1atm"},
         [&](vorn_workspace* w, double* r, int32_t* st) { vorn_htvn(w, kAir, &P1, &T80, r, st); }},
        {"HTVN", {"state", "--z", "O2", "--T", "-188.15C", "--P", "20bar"},
         [&](vorn_workspace* w, double* r, int32_t* st) {
             // Computed by the same sum that the conversion needs, instead of written as 85.0,
             // because the records are compared exactly and a last-digit difference in the input
             // would show.
             const double T = -188.15 + 273.15;
             vorn_htvn(w, O2, &P20, &T, r, st);
         }},
        {"THVN", {"ph", "--z", "air", "--P", "101.325kPa", "--h", format_exact(h)},
         [&](vorn_workspace* w, double* r, int32_t* st) { vorn_thvn(w, kAir, &P1, &h, r, st); }},
        {"TSVN", {"ps", "--z", "air", "--P", "5bar", "--s", format_exact(s)},
         [&](vorn_workspace* w, double* r, int32_t* st) { vorn_tsvn(w, kAir, &P5, &s, r, st); }},
        {"TLVN", {"tsat", "--z", "air", "--P", "1atm", "--bubble", "--method", "legacy"},
         [&](vorn_workspace* w, double* r, int32_t* st) {
             // The routine takes the kind of saturation point by address as a number: 1.0 for the
             // bubble point and 0.0 for the dew point, matching --bubble and --dew.
             double L = 1.0;
             vorn_tlvn(w, kAir, &P1, &L, r, st);
         }},
        {"TLVN", {"tsat", "--z", "0.79,0,0.21", "--P", "0.5MPa", "--dew", "--method", "legacy"},
         [&](vorn_workspace* w, double* r, int32_t* st) {
             double L = 0.0;
             vorn_tlvn(w, mix, &P5, &L, r, st);
         }},
        {"PLVN", {"psat", "--z", "air", "--T", "85K", "--bubble", "--method", "legacy"},
         [&](vorn_workspace* w, double* r, int32_t* st) {
             double L = 1.0;
             vorn_plvn(w, kAir, &T85, &L, r, st);
         }},
        {"PLVN", {"psat", "--z", "O2", "--T", "90", "--dew", "--method", "legacy"},
         [&](vorn_workspace* w, double* r, int32_t* st) {
             double L = 0.0;
             vorn_plvn(w, O2, &T90, &L, r, st);
         }},
        {"BUBBLE", {"bubble", "--z", "air", "--P", "1atm"},
         [&](vorn_workspace* w, double* r, int32_t* st) { vorn_bubble(w, kAir, &P1, r, st); }},
        {"DEW", {"dew", "--z", "air", "--P", "3bar"},
         [&](vorn_workspace* w, double* r, int32_t* st) { vorn_dew(w, kAir, &P3, r, st); }},
        {"vorn_pq", {"pq", "--z", "air", "--P", "1atm", "--q", "0.5"},
         [&](vorn_workspace* w, double* r, int32_t* st) {
             const double q = 0.5;
             vorn_pq(w, kAir, &P1, &q, r, st);
         }},
        {"vorn_tq", {"tq", "--z", "N2", "--T", "-190C", "--q", "0.25"},
         [&](vorn_workspace* w, double* r, int32_t* st) {
             // The offset is added in code here as well, so that the temperature equals the
             // program's conversion of -190C to the last bit.
             const double N2[3] = {1.0, 0.0, 0.0}, T = -190.0 + 273.15, q = 0.25;
             vorn_tq(w, N2, &T, &q, r, st);
         }},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        int32_t status = 0;
        const Record expected = lib.call(c.library, &status);
        // Stops the test when the library itself fails, since comparing records of a failed
        // calculation would prove nothing.
        ASSERT_EQ(status, 0) << "the fixed state should be computable";

        std::vector<std::string> args = c.args;
        // The format flag is kept last in args: it is replaced by --csv further down and then
        // removed for the text table. Anything appended after it would break both steps.
        args.push_back("--json");
        const Outcome j = vorn(args);
        ASSERT_EQ(j.code, 0) << j.err;
        const nlohmann::json doc = nlohmann::json::parse(j.out);
        EXPECT_EQ(doc["status"].get<int>(), 0);
        EXPECT_EQ(doc["status_message"].get<std::string>(), vorn_status_message(0));
        EXPECT_EQ(doc["warnings"].get<std::vector<std::string>>(), warning_names_of(expected));
        // Every field of the record comes back bit for bit from the named fields.
        const Record got = record_from_json(doc["fields"]);
        // The message counts fields from 1, while the record is indexed from 0.
        for (int i = 0; i < 80; ++i) EXPECT_TRUE(same(got[i], expected[i])) << "field " << i + 1;
        // The JSON round-trips: parsing what it dumps gives the same document.
        EXPECT_EQ(nlohmann::json::parse(doc.dump()), doc);

        // CSV: a header and one row with the same values.
        args.back() = "--csv";
        const Outcome csv = vorn(args);
        ASSERT_EQ(csv.code, 0) << csv.err;
        const auto rows = parse_csv(csv.out);
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_EQ(rows[0].size(), rows[1].size());
        EXPECT_EQ(rows[1][0], "0");
        ASSERT_EQ(rows[0].back(), "warnings");
        EXPECT_EQ(rows[1].back(), joined_names(warning_names_of(expected)));
        // The first two columns hold the status and its message and the last holds the warnings.
        // The columns between are fields with a unit in the title, as column_field requires.
        for (size_t k = 2; k + 1 < rows[0].size(); ++k) {
            const Field* f = column_field(rows[0][k]);
            ASSERT_NE(f, nullptr) << rows[0][k];
            EXPECT_TRUE(same(cell_value(rows[1][k]), expected[f->index])) << rows[0][k];
        }

        // The table: the routine's name, the status and its meaning, the groups.
        args.pop_back();
        const Outcome t = vorn(args);
        ASSERT_EQ(t.code, 0) << t.err;
        // rfind with position 0 can match nowhere but at the start, so this tests that the output
        // begins with the routine's name.
        EXPECT_EQ(t.out.rfind(std::string(c.name) + "  ", 0), 0u) << t.out;
        EXPECT_NE(t.out.find(std::string("status 0: ") + vorn_status_message(0)), std::string::npos);
        EXPECT_NE(t.out.find("\nMixture\n"), std::string::npos);
        // Looks for the temperature at seven significant digits, followed by its unit and the end
        // of the line, which fixes the layout of the value column as well.
        EXPECT_NE(t.out.find(format_sig(expected[VORN_FIELD_TEMPERATURE], 7) + "  K\n"), std::string::npos)
            << t.out;
    }
}

// A state the model gives with impossible numbers carries the library's
// warnings in every format: a warning line in the table and on standard
// error, a "warnings" list in JSON, a warnings cell in CSV and in a batch row.
// (Its liquid, far below the limit of the model's accurate cp, carries that
// warning as well.)
TEST(Cli, WarningsInEveryFormat) {
    const std::vector<std::string> impossible = {"state", "--z", "air", "--T", "55", "--P", "2bar"};
    const std::string name = vorn_warning_name(VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY);
    const std::string cp = vorn_warning_name(VORN_WARNING_LIQUID_CP_INACCURATE);
    // The full line, name and message together, is looked up on both streams, so a change of
    // wording in the library carries over to the expectation by itself.
    const std::string line = "warning: " + name + ": " + vorn_warning_message(VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY);

    const Outcome table = vorn(impossible);
    ASSERT_EQ(table.code, 0) << table.err;
    // The newlines on both sides require the warning to stand on a line of its own in the table.
    EXPECT_NE(table.out.find("\n" + line + "\n"), std::string::npos) << table.out;
    EXPECT_NE(table.err.find("vorn state: " + line + "\n"), std::string::npos) << table.err;

    std::vector<std::string> args = impossible;
    args.push_back("--json");
    const Outcome json = vorn(args);
    ASSERT_EQ(json.code, 0) << json.err;
    // Arrays compare element by element, so this fixes the order of the names as well as their
    // presence.
    EXPECT_EQ(nlohmann::json::parse(json.out)["warnings"], nlohmann::json::array({name, cp}));
    EXPECT_NE(json.err.find(line), std::string::npos);

    args.back() = "--csv";
    const Outcome csv = vorn(args);
    ASSERT_EQ(csv.code, 0) << csv.err;
    const auto rows = parse_csv(csv.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].back(), "warnings");
    EXPECT_EQ(rows[1].back(), name + ";" + cp);

    // The first row repeats the state above, the second is a sound state and the third lies below
    // the triple point. Warnings do not make a batch fail: the exit code stays 0 and standard
    // error reports 2 of 3 points.
    const Outcome batch = vorn({"batch", "state", "--z", "air", "--no-progress"}, "T,P\n55,2bar\n80,1atm\n43,1atm\n");
    ASSERT_EQ(batch.code, 0) << batch.err;
    const auto out = parse_csv(batch.out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].back(), "warnings");
    EXPECT_EQ(out[1].back(), name + ";" + cp);
    EXPECT_EQ(out[2].back(), "");
    // The third warning slots in between the other two instead of coming last, so the order does
    // not depend on which warnings a point has.
    EXPECT_EQ(out[3].back(), name + ";" + vorn_warning_name(VORN_WARNING_BELOW_TRIPLE_POINT) + ";" + cp);
    EXPECT_NE(batch.err.find("2 of 3 points carry warnings"), std::string::npos) << batch.err;

    // a sound state: no warning anywhere
    const Outcome clean = vorn({"state", "--z", "air", "--T", "80", "--P", "1atm", "--json"});
    // Without warnings the JSON still has the key, with an empty list, so a reader need not test
    // for its presence.
    ASSERT_EQ(clean.code, 0);
    EXPECT_EQ(nlohmann::json::parse(clean.out)["warnings"], nlohmann::json::array());
    EXPECT_EQ(clean.err.find("warning"), std::string::npos) << clean.err;

    // one fluid reported as two phases is no dew point at all
    const Outcome trivial = vorn({"psat", "--z", "air", "--T", "200", "--dew", "--method", "legacy"});
    // A calculation failure has its own exit code, apart from the one for bad arguments, and the
    // status number must reach standard error.
    EXPECT_EQ(trivial.code, kExitCalculation);
    EXPECT_NE(trivial.err.find("status 66"), std::string::npos) << trivial.err;
}

TEST(Cli, TableShowsOnlyThePhasesPresent) {
    // Liquid oxygen at 85 K and 20 bar: no vapour block in the record, none in the table.
    const Outcome liquid = vorn({"state", "--z", "O2", "--T", "85", "--P", "20bar"});
    ASSERT_EQ(liquid.code, 0) << liquid.err;
    EXPECT_NE(liquid.out.find("\nLiquid\n"), std::string::npos);
    // Without a closing newline the search also catches a heading such as "Vapour (incipient)".
    // Surface tension belongs to the boundary between two phases, so it must be missing as well.
    EXPECT_EQ(liquid.out.find("\nVapour"), std::string::npos);
    EXPECT_EQ(liquid.out.find("surface tension"), std::string::npos);
    // A bubble point fills both blocks; the vapour is the incipient phase.
    const Outcome bubble = vorn({"tsat", "--z", "air", "--P", "1atm", "--bubble"});
    ASSERT_EQ(bubble.code, 0) << bubble.err;
    EXPECT_NE(bubble.out.find("\nVapour (incipient)\n"), std::string::npos) << bubble.out;
    EXPECT_NE(bubble.out.find("surface tension"), std::string::npos);
}

// --method newton: vorn_tsat/vorn_psat, named in the output, at the legacy
// routine's point within its tolerance (air at 1 atm: TLVN's bubble point
// stops on |1 - sum x K| <= 8e-6, its dew point 6e-4 K off the model's);
// round trip tsat -> psat.
TEST(Cli, NewtonMethodAgreesWithTheLegacyRoutine) {
    // Both kinds run through the same checks: the two methods must agree to 1e-3 K, and psat at
    // the Newton temperature must lead back to the starting pressure.
    for (const char* kind : {"--bubble", "--dew"}) {
        const Outcome legacy = vorn({"tsat", "--z", "air", "--P", "1atm", kind, "--method", "legacy", "--json"});
        const Outcome newton = vorn({"tsat", "--z", "air", "--P", "1atm", kind, "--method", "newton", "--json"});
        ASSERT_EQ(legacy.code, 0) << legacy.err;
        ASSERT_EQ(newton.code, 0) << newton.err;
        const auto a = nlohmann::json::parse(legacy.out), b = nlohmann::json::parse(newton.out);
        EXPECT_EQ(a["routine"], "TLVN");
        EXPECT_EQ(b["routine"], "vorn_tsat");
        const double T = b["fields"]["temperature"].get<double>();
        EXPECT_NEAR(T, a["fields"]["temperature"].get<double>(), 1e-3) << kind;
        char text[32];
        // Seventeen significant digits bring back the same double, so psat starts from the very
        // temperature tsat found. A rounded temperature would move the pressure by far more than
        // the 1e-6 Pa allowed below. 32 characters hold the longest such number, with its sign,
        // point and exponent.
        std::snprintf(text, sizeof text, "%.17g", T);
        const Outcome back = vorn({"psat", "--z", "air", "--T", text, kind, "--method", "newton", "--json"});
        ASSERT_EQ(back.code, 0) << back.err;
        EXPECT_EQ(nlohmann::json::parse(back.out)["routine"], "vorn_psat");
        EXPECT_NEAR(nlohmann::json::parse(back.out)["fields"]["pressure"].get<double>(), 101325.0, 1e-6);
    }
}

// --method newton on ph/ps: vorn_ph/vorn_ps, named in the output, at THVN's
// and TSVN's temperature within their tolerance (1e-6 relative), the mixture
// value on the target to 1e-12; an unknown method is refused.
TEST(Cli, NewtonMethodOnPhAndPs) {
    struct Case {
        const char* command;
        const char* option;
        const char* target;
        const char* legacy;
        const char* newton;
        const char* field;
    };
    const Case cases[] = {{"ph", "--h", "3000", "THVN", "vorn_ph", "mixture_enthalpy"},
                          {"ps", "--s", "-29.6", "TSVN", "vorn_ps", "mixture_entropy"}};
    for (const Case& c : cases) {
        // No --method is given here, so the check on THVN and TSVN below also shows that the
        // legacy routine is the default for ph and ps.
        const Outcome legacy = vorn({c.command, "--z", "air", "--P", "1atm", c.option, c.target, "--json"});
        const Outcome newton =
            vorn({c.command, "--z", "air", "--P", "1atm", c.option, c.target, "--method", "newton", "--json"});
        ASSERT_EQ(legacy.code, 0) << legacy.err;
        ASSERT_EQ(newton.code, 0) << newton.err;
        const auto a = nlohmann::json::parse(legacy.out), b = nlohmann::json::parse(newton.out);
        EXPECT_EQ(a["routine"], c.legacy);
        EXPECT_EQ(b["routine"], c.newton);
        const double T = b["fields"]["temperature"].get<double>();
        EXPECT_NEAR(T, a["fields"]["temperature"].get<double>(), 1e-6 * T) << c.command;
        const double target = std::stod(c.target);
        // The tolerance scales with the larger of the target and 8.3143 T, so a target near zero
        // does not ask for an impossible match. For h = 3000 it is 3e-9; for s = -29.6 at a
        // temperature of 80 K it would be 1e-12 x 665, or 6.7e-10.
        EXPECT_NEAR(b["fields"][c.field].get<double>(), target, 1e-12 * std::max(std::fabs(target), 8.3143 * T));
        // The other arguments are valid, so the refusal can come from the method's name alone.
        const Outcome bad = vorn({c.command, "--P", "1atm", c.option, c.target, "--method", "fast"});
        EXPECT_NE(bad.code, 0);
        EXPECT_NE(bad.err.find("not in {legacy,newton}"), std::string::npos) << bad.err;
    }
}

// --method newton in vorn batch and vorn table: each row the single command's
// record with --method newton (the batch's dew and bubble rows mixed through
// column L), the Newton routine named in the table; routines without a Newton
// method refuse it with a usage error that says which have one.
TEST(Cli, NewtonMethodInBatchesAndTables) {
    // Row i of input and entry i of singles describe the same point, so the two must be edited
    // together. In the L column 1 stands for --bubble and 0 for --dew.
    struct Case {
        const char* routine;
        const char* input;
        std::vector<std::vector<std::string>> singles;  // the single command's arguments per row
        const char* newton;
    };
    const Case cases[] = {
        {"ph", "P,h\n1atm,3000\n5bar,4000\n",
         {{"ph", "--P", "1atm", "--h", "3000"}, {"ph", "--P", "5bar", "--h", "4000"}}, "vorn_ph"},
        {"ps", "P,s\n1atm,-29.6\n", {{"ps", "--P", "1atm", "--s", "-29.6"}}, "vorn_ps"},
        {"tsat", "P,L\n1atm,1\n1atm,0\n30bar,0\n",
         {{"tsat", "--P", "1atm", "--bubble"}, {"tsat", "--P", "1atm", "--dew"}, {"tsat", "--P", "30bar", "--dew"}},
         "vorn_tsat"},
        {"psat", "T,L\n90,0\n80,1\n", {{"psat", "--T", "90", "--dew"}, {"psat", "--T", "80", "--bubble"}}, "vorn_psat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        // Rows are compared by position below, so the output must keep the input's order even with
        // two threads at work.
        const Outcome batch = vorn({"batch", c.routine, "--method", "newton", "--threads", "2"}, c.input);
        ASSERT_EQ(batch.code, 0) << batch.err;
        const auto rows = parse_csv(batch.out);
        ASSERT_EQ(rows.size(), c.singles.size() + 1);
        const std::string header = std::string(c.input).substr(0, std::string(c.input).find('\n'));
        // The header "P,h" has one comma and so two input cells. The batch copies these to the
        // front of each row, which shifts the single command's cells by that number.
        const size_t inputs = 1 + std::count(header.begin(), header.end(), ',');  // cells copied through
        for (size_t i = 0; i < c.singles.size(); ++i) {
            std::vector<std::string> args = c.singles[i];
            args.insert(args.end(), {"--method", "newton", "--csv"});
            const Outcome one = vorn(args);
            ASSERT_EQ(one.code, 0) << one.err;
            const auto single = parse_csv(one.out);
            ASSERT_EQ(rows[i + 1].size(), single[1].size() + inputs) << i;
            // Cells are compared as text, so the batch must print the same digits as the single
            // command and not merely a close value.
            for (size_t k = 0; k < single[1].size(); ++k)
                EXPECT_EQ(rows[i + 1][k + inputs], single[1][k]) << "row " << i + 1 << " " << single[0][k];
        }
    }
    const Outcome table = vorn({"table", "tsat", "--P", "1bar,5bar", "--dew", "--method", "newton", "--json"});
    ASSERT_EQ(table.code, 0) << table.err;
    EXPECT_EQ(nlohmann::json::parse(table.out)["routine"], "vorn_tsat");
    // The legacy method is named explicitly here, which shows that a table accepts the option with
    // either value.
    const Outcome legacy = vorn({"table", "ph", "--P", "1atm", "--h", "3000", "--method", "legacy", "--json"});
    ASSERT_EQ(legacy.code, 0) << legacy.err;
    EXPECT_EQ(nlohmann::json::parse(legacy.out)["routine"], "THVN");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"batch", "state", "--method", "newton"},
          std::vector<std::string>{"table", "pq", "--P", "1atm", "--q", "0.5", "--method", "newton"}}) {
        // Both commands receive the same CSV on standard input. The refusal must come before a row
        // is written, so standard output has to stay empty.
        const Outcome refused = vorn(args, "P,T\n1atm,80\n");
        EXPECT_EQ(refused.code, 2) << args[1];
        EXPECT_NE(refused.err.find("--method newton is for ph, ps, tsat and psat"), std::string::npos) << refused.err;
        EXPECT_TRUE(refused.out.empty()) << refused.out;
    }
}

// --model reference: state, batch and table give the library's vorn_state
// record on the reference model; --model legacy is the default's output
// byte for byte; bubble and dew, and the legacy searches, refuse the
// reference model.
TEST(Cli, ReferenceModelOnStateBatchAndTable) {
    Library lib;
    const double P = 101325.0, T = 80.0, T2 = 300.0;
    // vorn_state is called on a workspace switched to the reference model. The switch stands
    // inside the callback because call() resets the workspace first.
    const Record expected[] = {
        lib.call([&](vorn_workspace* ws, double* r, int32_t* st) {
            vorn_workspace_set_model(ws, VORN_MODEL_REFERENCE);
            vorn_state(ws, kAir, &P, &T, r, st);
        }),
        lib.call([&](vorn_workspace* ws, double* r, int32_t* st) {
            vorn_workspace_set_model(ws, VORN_MODEL_REFERENCE);
            vorn_state(ws, kAir, &P, &T2, r, st);
        })};
    const Outcome one = vorn({"state", "--model", "reference", "--T", "80", "--P", "1atm", "--json"});
    ASSERT_EQ(one.code, 0) << one.err;
    const nlohmann::json j = nlohmann::json::parse(one.out);
    EXPECT_EQ(j["routine"], "vorn_state");
    const Record got = record_from_json(j["fields"]);
    for (int i = 0; i < 80; ++i) EXPECT_TRUE(same(got[i], expected[0][i])) << i;
    const Outcome batch = vorn({"batch", "state", "--model", "reference", "--threads", "2"},
                               "T,P\n80,1atm\n300,1atm\n");
    ASSERT_EQ(batch.code, 0) << batch.err;
    const auto rows = parse_csv(batch.out);
    ASSERT_EQ(rows.size(), 3u);
    for (size_t r = 1; r < rows.size(); ++r) {
        // Columns 0 to 3 are T, P, the status and its message, so the fields start at 4. The
        // warnings title has no unit and must be skipped, because column_field reports such a
        // title as a test failure.
        for (size_t k = 4; k < rows[0].size(); ++k) {
            if (rows[0][k].find(" [") == std::string::npos) continue;  // warnings
            const Field* f = column_field(rows[0][k]);
            // An empty cell belongs to a field without a value at this point, for example one of
            // an absent phase, so there is nothing to compare.
            if (!f || rows[r][k].empty()) continue;
            // The tolerance is relative, so an expected value of exactly 0 allows no difference at
            // all.
            EXPECT_NEAR(cell_value(rows[r][k]), expected[r - 1][f->index],
                        1e-9 * std::fabs(expected[r - 1][f->index]))
                << rows[0][k];
        }
    }
    const Outcome table = vorn({"table", "state", "--model", "reference", "--T", "80,300", "--P", "1atm", "--json"});
    ASSERT_EQ(table.code, 0) << table.err;
    EXPECT_EQ(nlohmann::json::parse(table.out)["routine"], "vorn_state");
    const Outcome plain = vorn({"state", "--T", "80", "--P", "1atm", "--json"});
    const Outcome legacy = vorn({"state", "--model", "legacy", "--T", "80", "--P", "1atm", "--json"});
    // The whole output is compared as text, including the routine's name, which is HTVN on the
    // legacy model and vorn_state on the reference one.
    EXPECT_EQ(plain.out, legacy.out);
    EXPECT_EQ(nlohmann::json::parse(plain.out)["routine"], "HTVN");
    // Two of these are routines that do not take the reference model, one asks for it together
    // with the legacy search, and the last names a model that does not exist. They share the exit
    // code 2 and an empty standard output.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"batch", "bubble", "--model", "reference"},
          std::vector<std::string>{"table", "dew", "--P", "1atm", "--model", "reference"},
          std::vector<std::string>{"tsat", "--P", "1atm", "--dew", "--model", "reference", "--method", "legacy"},
          std::vector<std::string>{"state", "--model", "virial", "--T", "80", "--P", "1atm"}}) {
        const Outcome refused = vorn(args, "P,h\n1atm,3000\n");
        EXPECT_EQ(refused.code, 2) << args[0] << " " << args[1];
        EXPECT_TRUE(refused.out.empty()) << refused.out;
    }
}

// --model reference on tsat, psat, ph, ps, pq and tq: the record is the
// library's routine on a reference workspace, bit for bit, named by the
// Newton routine's name; a table of the same routine gives the same values.
TEST(Cli, ReferenceModelOnTheSaturationAndInverseRoutines) {
    Library lib;
    // An enthalpy of 0 is a valid target, so this case also shows that "--h 0" is not mistaken for
    // a missing option.
    const double P = 101325.0, T = 85.0, h = 0.0, s = 100.0, q = 0.5;
    struct Case {
        std::vector<std::string> args;
        const char* routine;
        std::function<void(vorn_workspace*, double*, int32_t*)> call;
    };
    const Case cases[] = {
        {{"tsat", "--P", "1atm", "--dew"}, "vorn_tsat",
         [&](vorn_workspace* ws, double* r, int32_t* st) { vorn_tsat(ws, kAir, &P, VORN_KIND_DEW, r, st); }},
        {{"psat", "--T", "85", "--bubble"}, "vorn_psat",
         [&](vorn_workspace* ws, double* r, int32_t* st) { vorn_psat(ws, kAir, &T, VORN_KIND_BUBBLE, r, st); }},
        {{"ph", "--P", "1atm", "--h", "0"}, "vorn_ph",
         [&](vorn_workspace* ws, double* r, int32_t* st) { vorn_ph(ws, kAir, &P, &h, r, st); }},
        {{"ps", "--P", "1atm", "--s", "100"}, "vorn_ps",
         [&](vorn_workspace* ws, double* r, int32_t* st) { vorn_ps(ws, kAir, &P, &s, r, st); }},
        {{"pq", "--P", "1atm", "--q", "0.5"}, "vorn_pq",
         [&](vorn_workspace* ws, double* r, int32_t* st) { vorn_pq(ws, kAir, &P, &q, r, st); }},
        {{"tq", "--T", "85", "--q", "0.5"}, "vorn_tq",
         [&](vorn_workspace* ws, double* r, int32_t* st) { vorn_tq(ws, kAir, &T, &q, r, st); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // Wraps the case's call so that the model is set in one place, after the reset and before
        // the routine runs.
        const Record expected = lib.call([&](vorn_workspace* ws, double* r, int32_t* st) {
            vorn_workspace_set_model(ws, VORN_MODEL_REFERENCE);
            c.call(ws, r, st);
        });
        std::vector<std::string> args = c.args;
        // No --method is given, yet the Newton routine's name is expected: on the reference model
        // these commands do not use the legacy searches.
        args.insert(args.end(), {"--model", "reference", "--json"});
        const Outcome one = vorn(args);
        ASSERT_EQ(one.code, 0) << one.err;
        const nlohmann::json j = nlohmann::json::parse(one.out);
        EXPECT_EQ(j["routine"], c.routine);
        const Record got = record_from_json(j["fields"]);
        for (int i = 0; i < 80; ++i) EXPECT_TRUE(same(got[i], expected[i])) << i;
        // The table takes the same options as the single command, so prefixing the word is enough.
        // One value per axis makes a grid of one point, hence the one row expected.
        std::vector<std::string> table = {"table"};
        table.insert(table.end(), args.begin(), args.end());
        const Outcome t = vorn(table);
        ASSERT_EQ(t.code, 0) << t.err;
        const nlohmann::json tj = nlohmann::json::parse(t.out);
        EXPECT_EQ(tj["routine"], c.routine);
        ASSERT_EQ(tj["rows"].size(), 1u);
        // A lone axis value is passed on without any range arithmetic, so the temperature can be
        // compared exactly.
        EXPECT_TRUE(same(tj["rows"][0]["fields"]["temperature"].get<double>(), expected[VORN_FIELD_TEMPERATURE]));
    }
}

// The legacy model's liquid-cp warning and transport advice are the legacy
// model's: cold liquid oxygen carries the warning on the legacy model and
// not on the reference one (JSON of a point, a batch row), and the
// recommended liquid transport is the kinetic-theory field on the legacy
// model, the corresponding-states field (the reference transport) on the
// reference one.
TEST(Cli, TheLiquidCpWarningIsTheLegacyModels) {
    // The flag legacy is the expected answer of the presence tests below, so each of them demands
    // the warning on one model and its absence on the other.
    for (const char* model : {"legacy", "reference"}) {
        SCOPED_TRACE(model);
        const bool legacy = std::string(model) == "legacy";
        const Outcome one = vorn({"state", "--z", "O2", "--T", "80", "--P", "1atm", "--model", model, "--json"});
        ASSERT_EQ(one.code, 0) << one.err;
        const nlohmann::json j = nlohmann::json::parse(one.out);
        const auto warned = j["warnings"];
        EXPECT_EQ(std::find(warned.begin(), warned.end(), "liquid_cp_inaccurate") != warned.end(), legacy);
        EXPECT_EQ(j["recommended_transport"]["liquid_viscosity"], legacy ? "liquid_viscosity_kt" : "liquid_viscosity_cs");
        EXPECT_EQ(j["recommended_transport"]["liquid_conductivity"],
                  legacy ? "liquid_conductivity_kt" : "liquid_conductivity_cs");
        const Outcome text = vorn({"state", "--z", "O2", "--T", "80", "--P", "1atm", "--model", model});
        const size_t line = text.out.find("viscosity, corresponding states");
        ASSERT_NE(line, std::string::npos) << text.out;
        // Cuts the text from the label to the end of its line. Searching the whole output would
        // also find a "(recommended)" that stands beside another transport field.
        const std::string shown = text.out.substr(line, text.out.find('\n', line) - line);
        EXPECT_EQ(shown.find("(recommended)") != std::string::npos, !legacy) << shown;
        const Outcome batch = vorn({"batch", "state", "--z", "O2", "--model", model}, "T,P\n80,1atm\n");
        ASSERT_EQ(batch.code, 0) << batch.err;
        // Searches the raw CSV, which suffices for a single data row; nothing else in it should
        // contain this name.
        EXPECT_EQ(batch.out.find("liquid_cp_inaccurate") != std::string::npos, legacy) << batch.out;
    }
}

// vorn trho: the library's vorn_trho record on either model, single and in
// a batch, densities with units; tables and bad densities refused.
TEST(Cli, TrhoGivesTheLibraryRecordOnEitherModel) {
    Library lib;
    struct Case {
        const char* model;
        int32_t value;
        const char* T;
        const char* rho;  // as typed
        double T_K, rho_si;
    };
    // The typed density and its SI value stand side by side: 5 mol/L is 5 / 0.001 = 5000 mol/m3,
    // and a bare 40.6 is already in mol/m3.
    const Case cases[] = {{"legacy", VORN_MODEL_LEGACY, "300", "40.6", 300.0, 40.6},
                          {"reference", VORN_MODEL_REFERENCE, "300", "40.6", 300.0, 40.6},
                          {"reference", VORN_MODEL_REFERENCE, "90", "5mol/L", 90.0, 5000.0},
                          {"legacy", VORN_MODEL_LEGACY, "85", "30mol/dm3", 85.0, 30000.0}};
    std::string input = "T,rho\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.rho);
        const Record expected = lib.call([&](vorn_workspace* ws, double* r, int32_t* st) {
            vorn_workspace_set_model(ws, c.value);
            vorn_trho(ws, kAir, &c.T_K, &c.rho_si, r, st);
        });
        const Outcome one = vorn({"trho", "--model", c.model, "--T", c.T, "--rho", c.rho, "--json"});
        ASSERT_EQ(one.code, 0) << one.err;
        const nlohmann::json j = nlohmann::json::parse(one.out);
        EXPECT_EQ(j["routine"], "vorn_trho");
        // Compared without a tolerance, so the conversion of "5mol/L" has to give exactly 5000.
        EXPECT_EQ(j["inputs"]["rho"].get<double>(), c.rho_si);
        const Record got = record_from_json(j["fields"]);
        for (int i = 0; i < 80; ++i) EXPECT_TRUE(same(got[i], expected[i])) << i;
    }
    const Outcome batch = vorn({"batch", "trho", "--model", "reference"}, "T,rho\n300,40.6\n90,5mol/L\n");
    ASSERT_EQ(batch.code, 0) << batch.err;
    const auto rows = parse_csv(batch.out);
    ASSERT_EQ(rows.size(), 3u);
    for (size_t r = 1; r < rows.size(); ++r) {
        // Row r of the output belongs to cases[r] because the two batch rows repeat cases 1 and 2,
        // with row 0 being the header. Reordering the cases would break this pairing.
        const Case& c = cases[r];
        const Record expected = lib.call([&](vorn_workspace* ws, double* rec, int32_t* st) {
            vorn_workspace_set_model(ws, VORN_MODEL_REFERENCE);
            vorn_trho(ws, kAir, &c.T_K, &c.rho_si, rec, st);
        });
        EXPECT_EQ(rows[r][2], "0");
        // Columns 0 to 3 are T, rho, the status and its message, so column 4 is the first field.
        const Field* f = column_field(rows[0][4]);
        ASSERT_NE(f, nullptr);
        // The expected value is used as the scale without fabs, so this check relies on the first
        // field being positive.
        EXPECT_NEAR(cell_value(rows[r][4]), expected[f->index], 1e-9 * expected[f->index]);
    }
    // The three refusals are a negative density, one given per mass, and a table, which does not
    // offer this routine.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"trho", "--T", "300", "--rho", "-1"},
          std::vector<std::string>{"trho", "--T", "300", "--rho", "5kg/m3"},
          std::vector<std::string>{"table", "trho", "--T", "300"}}) {
        const Outcome refused = vorn(args);
        EXPECT_EQ(refused.code, 2) << args[0] << " " << args[args.size() - 1];
        EXPECT_TRUE(refused.out.empty()) << refused.out;
    }
}

TEST(Cli, EngineeringUnitsScaleTheSameRecord) {
    const std::vector<std::string> args = {"state", "--z", "air", "--T", "80", "--P", "1atm", "--json"};
    std::vector<std::string> eng_args = args;
    // The molar basis is requested explicitly, so the enthalpy is expected unchanged in J/mol
    // while other quantities are scaled.
    eng_args.insert(eng_args.end(), {"--units", "engineering", "--basis", "molar"});
    const Outcome si = vorn(args), eng = vorn(eng_args);
    ASSERT_EQ(si.code, 0) << si.err;
    ASSERT_EQ(eng.code, 0) << eng.err;
    const auto a = nlohmann::json::parse(si.out)["fields"], b = nlohmann::json::parse(eng.out)["fields"];
    const auto units = nlohmann::json::parse(eng.out)["units"];
    struct Case {
        const char* key;
        double scale, offset;
        const char* unit;
    };
    const Case cases[] = {{"pressure", 1e-3, 0, "kPa"},
                          {"temperature", 1, -273.15, "degC"},
                          {"liquid_viscosity_cs", 1e3, 0, "mPa s"},
                          {"vapour_conductivity_kt", 1e3, 0, "mW/(m K)"},
                          {"surface_tension", 1e3, 0, "mN/m"},
                          {"liquid_mass_density", 1, 0, "kg/m3"},
                          {"mixture_enthalpy", 1, 0, "J/mol"}};
    for (const Case& c : cases) {
        // For example, 101325 Pa x 1e-3 is 101.325 kPa, and 80 K becomes 80 - 273.15 = -193.15
        // degC. EXPECT_DOUBLE_EQ allows four units in the last place, so the program may do the
        // arithmetic in another order.
        EXPECT_DOUBLE_EQ(b[c.key].get<double>(), a[c.key].get<double>() * c.scale + c.offset) << c.key;
        EXPECT_EQ(units[c.key].get<std::string>(), c.unit) << c.key;
    }
    // Changing units must neither drop nor add fields.
    EXPECT_EQ(a.size(), b.size());
}

TEST(Cli, BadArgumentsExitNonZeroWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // 400 ranges of a million values each: refused on the count, before any is made.
    std::string huge = "70:300:0.00024";
    // One such range has 230 / 0.00024 = 958333 whole steps and so 958334 values, just under the
    // limit for a single range. The second range takes the sum over a million, so it is the
    // running total that has to refuse this list.
    for (int i = 1; i < 400; ++i) huge += ",70:300:0.00024";
    // Each message is a fragment looked for anywhere in the error line. Some cases need a little
    // arithmetic: -400F is 33.15 K, below the window's 42.2837 K; 70:300:0.001 has 230001 values,
    // which 1000 pressures turn into 230 million points, although either axis alone is allowed.
    const Case cases[] = {
        {{"state", "--T", "80", "--P", "5bra"}, "unknown pressure unit 'bra'"},
        {{"state", "--T", "80"}, "--P is required"},
        {{"state", "--T", "hot", "--P", "1atm"}, "is not a temperature"},
        {{"state", "--z", "0.5,0.5,0.5", "--T", "80", "--P", "1atm"}, "add up to 1.5"},
        {{"state", "--z", "water", "--T", "80", "--P", "1atm"}, "not understood"},
        {{"state", "--T", "80", "--P", "1atm", "--units", "imperial"}, "unknown unit system"},
        {{"state", "--T", "80", "--P", "1atm", "--json", "--csv"}, "excludes"},
        {{"tsat", "--P", "1atm"}, "give --bubble or --dew"},
        {{"tsat", "--P", "1atm", "--bubble", "--dew"}, "excludes"},
        {{"tsat", "--P", "1atm", "--bubble", "--method", "fast"}, "not in {legacy,newton}"},
        {{"ph", "--P", "1atm", "--h", "5kJ/lb"}, "unknown enthalpy unit"},
        {{"ph", "--P", "1atm", "--h", "5", "--basis", "volume"}, "unknown basis"},
        {{"state", "--T", "400", "--P", "1atm"}, "outside the model's temperature window 42.2837 K < T < 382.355 K"},
        {{"state", "--T", "30", "--P", "1atm"}, "temperature window"},
        {{"psat", "--T", "-400F", "--bubble"}, "temperature window"},
        {{"state", "--T", "80", "--P", "3mpa"}, "ambiguous"},
        {{"frobnicate"}, "frobnicate"},
        {{}, "subcommand"},
        {{"batch", "steam"}, "unknown routine 'steam'"},
        {{"diagram", "txy", "-o", "picture.jpg"}, "must end in .png or .svg"},
        {{"diagram", "envelope"}, "give -o FILE.png or FILE.svg"},
        {{"pq", "--P", "1atm", "--q", "1.5"}, "the vapour fraction q '1.5' lies outside 0..1"},
        {{"pq", "--P", "1atm", "--q", "half"}, "is not a number (vapour fraction q)"},
        {{"pq", "--P", "1atm"}, "--q is required"},
        {{"tq", "--T", "20", "--q", "0.5"}, "temperature window"},
        {{"table", "pq", "--P", "1atm", "--q", "0:2:0.5"}, "lies outside 0..1"},
        // vorn table
        {{"table", "state", "--T", "80"}, "--P is required"},
        {{"table", "tsat", "--P", "1bar", "--T", "80", "--bubble"}, "takes no --T"},
        {{"table", "tsat", "--P", "1bar"}, "give --bubble or --dew"},
        {{"table", "state", "--T", "80", "--P", "1bar", "--fields", "enthalpy"}, "unknown field 'enthalpy'"},
        {{"table", "state", "--T", "80", "--P", "1bar", "--outer", "h"}, "not an input of state"},
        {{"table", "steam", "--T", "80"}, "unknown routine"},
        {{"table", "state", "--T", "300:70:10", "--P", "1bar"}, "below the start"},
        {{"table", "state", "--T", "1:10000:0.001", "--P", "1bar,2bar"}, "more than"},
        {{"table", "state", "--P", "1atm", "--T", huge}, "more than 1000000 values in all"},
        {{"table", "state", "--T", "70:300:0.001", "--P", "1bar:1000bar:1bar"}, "more than 1000000 points"},
        {{"diagram", "ph", "--json", "--T", huge}, "more than 1000000 values in all"},
        {{"diagram", "ts", "--json", "--P", "1bar:60bar:1bar"}, "at most 50 isotherms or isobars"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const Outcome r = vorn(c.args);
        // The checks hold for errors from the option parser and for those found later in the
        // values alike: the same exit code, nothing on standard output, and a single line that
        // begins with the program's name.
        EXPECT_EQ(r.code, kExitUsage);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("vorn", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The same through the built program.
    const Outcome exe = vorn_exe({"state", "--T", "80", "--P", "5bra"});
    EXPECT_EQ(exe.code, kExitUsage);
    EXPECT_EQ(lines(exe.err), 1) << exe.err;
    EXPECT_TRUE(exe.out.empty());
}

TEST(Cli, FailedCalculationNamesTheStatus) {
    // No temperature of the search range reaches 10 MJ/mol: THVN reports that
    // the target is not bracketed.
    Library lib;
    // 1.0e7 J/mol is the 10000 kJ/mol passed to the program below, so both sides fail on the same
    // target.
    const double P = 101325.0, h = 1.0e7;
    int32_t status = 0;
    lib.call([&](vorn_workspace* w, double* r, int32_t* s) { vorn_thvn(w, kAir, &P, &h, r, s); }, &status);
    // Guards the premise: if the library could compute this state, there would be no failure
    // message to check. The record is ignored, since the status is what matters here.
    ASSERT_NE(status, 0);
    const Outcome r = vorn_exe({"ph", "--z", "air", "--P", "1atm", "--h", "10000kJ/mol"});
    EXPECT_EQ(r.code, kExitCalculation);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("THVN failed"), std::string::npos) << r.err;
    // The expected text is built from the library's own status number and message, so the test
    // does not depend on their particular values.
    EXPECT_NE(r.err.find("status " + std::to_string(status) + " (" + vorn_status_message(status) + ")"),
              std::string::npos)
        << r.err;
}

TEST(Cli, HelpOnEveryCommandHasAnExample) {
    // The empty entry stands for the bare program. The nested lists are subcommands of diagram,
    // each with a help page of its own.
    const std::vector<std::vector<std::string>> commands = {
        {},          {"state"}, {"ph"},      {"ps"},      {"tsat"},     {"psat"},          {"bubble"},
        {"dew"},     {"batch"}, {"diagram"}, {"diagram", "txy"}, {"diagram", "envelope"}, {"diagram", "th"},
        {"table"},   {"diagram", "ph"}, {"diagram", "ts"}};
    // The loop takes a copy because --help is appended to it, while the list itself is const.
    for (std::vector<std::string> c : commands) {
        c.push_back("--help");
        const Outcome r = vorn(c);
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("Example"), std::string::npos) << r.out;
        // The two leading blanks select an indented command line, so the word "Example" without a
        // command under it would not pass.
        EXPECT_NE(r.out.find("  vorn "), std::string::npos) << r.out;
        EXPECT_TRUE(r.err.empty());
    }
}

// The program's version is the project's, and the library it runs with
// reports the version of the header the program was built with.
TEST(Cli, VersionNamesTheProgramAndTheLibrary) {
    const Outcome r = vorn({"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, std::string("vorn ") + VORN32_VERSION_STRING + " (libvorn32 " +
                         VORN32_VERSION_STRING + ")\n");
    // Asks the linked library directly. The line above could match through the header's constant
    // alone, without showing that the library agrees.
    EXPECT_STREQ(vorn_version(), VORN32_VERSION_STRING);
}

TEST(Cli, BatchOfAThousandPointsMatchesSingleCalls) {
    // 4 compositions x 10 pressures x 25 temperatures, liquid, two-phase,
    // vapour and some points that fail.
    const double comps[4][3] = {{0.7812, 0.0093, 0.2095}, {0.9, 0.0, 0.1}, {0.5, 0.02, 0.48}, {0.0, 0.0, 1.0}};
    const double pressures[10] = {5e4, 101325, 2e5, 5e5, 1e6, 1.5e6, 2e6, 2.5e6, 3.5e6, 5e6};
    std::string input = "id,N2,Ar,O2,T,P\n";
    // z points into comps and is not a copy, so comps must outlive the points.
    struct P {
        const double* z;
        double T, P;
    };
    std::vector<P> points;
    for (const auto& z : comps)
        for (double p : pressures)
            for (int k = 0; k < 25; ++k) {
                // Runs from 66 K to 66 + 3 x 24 = 138 K.
                const double T = 66.0 + 3.0 * k;
                points.push_back({z, T, p});
                // The id is the list's size after the insertion, so it counts from 1. format_exact
                // makes the program read the same doubles that the direct calls below receive.
                input += std::to_string(points.size()) + "," + format_exact(z[0]) + "," + format_exact(z[1]) + "," +
                         format_exact(z[2]) + "," + format_exact(T) + "," + format_exact(p) + "\n";
            }
    ASSERT_EQ(points.size(), 1000u);
    const Outcome r = vorn({"batch", "state", "--no-progress"}, input);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = parse_csv(r.out);
    ASSERT_EQ(rows.size(), 1001u);
    const auto& header = rows[0];
    EXPECT_EQ(header[0], "id");
    // The six input columns come first, so the status is column 6, its message column 7, and the
    // fields start at 8, with the warnings last.
    ASSERT_EQ(header[6], "status");

    Library lib;
    int failed = 0, flagged = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& row = rows[i + 1];
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(row[0], std::to_string(i + 1));
        int32_t status = 0;
        // Filled with NaN instead of the zeros of Library::call, so that a record the routine did
        // not write can be recognised afterwards. This is why the routine is called directly here.
        Record rec(80, std::nan(""));
        vorn_workspace_reset(lib.ws);
        vorn_htvn(lib.ws, points[i].z, &points[i].P, &points[i].T, rec.data(), &status);
        EXPECT_EQ(std::stoi(row[6]), status) << "point " << i + 1;
        // Index 33 still holding the initial NaN means that nothing was written. The check is
        // separate from the status, which was already compared for this point.
        const bool written = !std::isnan(rec[33]);
        if (!written) {
            ++failed;
            // Runs to the end of the row, so the warnings cell of a failed point must be empty as
            // well.
            for (size_t k = 8; k < row.size(); ++k) EXPECT_TRUE(row[k].empty()) << header[k];
            continue;
        }
        ASSERT_EQ(header.back(), "warnings");
        EXPECT_EQ(row.back(), joined_names(warning_names_of(rec))) << "point " << i + 1;
        if (!row.back().empty()) ++flagged;
        for (size_t k = 8; k + 1 < header.size(); ++k) {
            const Field* f = column_field(header[k]);
            ASSERT_NE(f, nullptr);
            // An empty cell is accepted only where the record holds 0.0, so a value lost on the
            // way to the CSV would be noticed.
            if (row[k].empty())
                EXPECT_EQ(rec[f->index], 0.0) << "point " << i + 1 << " " << header[k];
            else
                EXPECT_TRUE(same(cell_value(row[k]), rec[f->index])) << "point " << i + 1 << " " << header[k];
        }
    }
    if (failed) { EXPECT_NE(r.err.find(std::to_string(failed) + " of 1000 points failed"), std::string::npos) << r.err; }
    // With no flagged point the program must not print the sentence at all, so both outcomes are
    // checked instead of a count of 0.
    if (flagged)
        EXPECT_NE(r.err.find(std::to_string(flagged) + " of 1000 points carry warnings"), std::string::npos) << r.err;
    else
        EXPECT_EQ(r.err.find("carry warnings"), std::string::npos) << r.err;

    // A few rows against the single-point command of the built program.
    for (size_t i : {0u, 137u, 501u, 999u}) {
        // The arguments are the cells copied into the batch's output, so both runs parse the same
        // text.
        const Outcome one = vorn_exe({"state", "--z", rows[i + 1][1] + "," + rows[i + 1][2] + "," + rows[i + 1][3], "--T",
                                  rows[i + 1][4], "--P", rows[i + 1][5], "--csv"});
        if (one.code != 0) continue;  // failed points give no row
        const auto single = parse_csv(one.out);
        ASSERT_EQ(single.size(), 2u);
        // Drops the six input cells. What remains, from the status to the warnings, must equal the
        // single command's row as text.
        const std::vector<std::string> tail(rows[i + 1].begin() + 6, rows[i + 1].end());
        EXPECT_EQ(single[1], tail) << "point " << i + 1;
    }
}

TEST(Cli, BatchReadsUnitsNamesAndTheBubbleDewColumn) {
    // Through the built program: standard input to standard output.
    const Outcome r = vorn_exe({"batch", "tsat", "--z", "air"}, "P,L\n1atm,1\n101.325kPa,0\n\"5 bar\",1\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = parse_csv(r.out);
    ASSERT_EQ(rows.size(), 4u);
    const Outcome bubble = vorn({"tsat", "--z", "air", "--P", "1atm", "--bubble", "--csv"});
    const Outcome dew = vorn({"tsat", "--z", "air", "--P", "1atm", "--dew", "--csv"});
    const Outcome high = vorn({"tsat", "--z", "air", "--P", "5bar", "--bubble", "--csv"});
    // Removes the copied P and L cells, leaving what the single command writes. No --method
    // appears on either side, so the batch and the single command must also share the same
    // default.
    auto tail = [](const std::vector<std::string>& row) { return std::vector<std::string>(row.begin() + 2, row.end()); };
    EXPECT_EQ(tail(rows[1]), parse_csv(bubble.out)[1]);
    EXPECT_EQ(tail(rows[2]), parse_csv(dew.out)[1]);
    EXPECT_EQ(tail(rows[3]), parse_csv(high.out)[1]);

    // A composition column by name, and a bad cell named by its line.
    const Outcome named = vorn({"batch", "bubble"}, "z,P\nair,1atm\nO2,1atm\n");
    ASSERT_EQ(named.code, 0) << named.err;
    EXPECT_EQ(parse_csv(named.out).size(), 3u);
    const Outcome bad = vorn({"batch", "state", "--z", "air"}, "T,P\n80,1atm\n80,5 bra\n");
    EXPECT_EQ(bad.code, kExitUsage);
    EXPECT_EQ(lines(bad.err), 1);
    EXPECT_NE(bad.err.find("line 3"), std::string::npos) << bad.err;
    const Outcome missing = vorn({"batch", "state", "--z", "air"}, "T\n80\n");
    EXPECT_EQ(missing.code, kExitUsage);
    EXPECT_NE(missing.err.find("no column P"), std::string::npos) << missing.err;

    // The progress bar goes to standard error and ends at 100 %.
    std::string many = "T,P\n";
    // Gives 600 points from 70 K to 129.9 K.
    for (int k = 0; k < 600; ++k) many += format_exact(70.0 + 0.1 * k) + ",1atm\n";
    const Outcome progress = vorn({"batch", "state", "--z", "air", "--progress"}, many);
    ASSERT_EQ(progress.code, 0);
    EXPECT_NE(progress.err.find("100%  600/600 points"), std::string::npos) << progress.err;
    // Standard output must still be a plain CSV of a header and 600 rows, with no trace of the
    // progress bar in it.
    EXPECT_EQ(parse_csv(progress.out).size(), 601u);
}

// Looks for an executable file in each directory of PATH without running it. With PATH unset the
// stream is empty, the loop does not run and the answer is false.
bool have_gnuplot() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string d;
    while (std::getline(dirs, d, ':'))
        if (::access((d + "/gnuplot").c_str(), X_OK) == 0) return true;
    return false;
}

// Without gnuplot the diagram tests are skipped; under CI=true, where the
// package list installs it, that is a failure.
#define SKIP_WITHOUT_GNUPLOT()                                                            \
    do {                                                                                  \
        if (have_gnuplot()) break;                                                        \
        const char* ci = std::getenv("CI");                                               \
        if (ci && std::string(ci) == "true") FAIL() << "gnuplot is not installed (CI=true)"; \
        GTEST_SKIP() << "gnuplot is not installed (Debian: gnuplot-nox)";                 \
    } while (0)

TEST(Cli, DiagramsAreImagesOfTheRequestedType) {
    // FAIL and GTEST_SKIP return from the function they stand in, so this has to be a macro: in a
    // helper function they would leave the helper and the test would carry on.
    SKIP_WITHOUT_GNUPLOT();
    Scratch s;
    struct Case {
        std::vector<std::string> args;
        std::string file;
    };
    // The file's extension selects the image type. "th.PNG" shows that upper case is accepted, and
    // the two th cases differ in whether solid states have to be left out.
    const Case cases[] = {
        {{"diagram", "txy", "--P", "1atm"}, "txy.png"},
        {{"diagram", "txy", "--P", "5bar", "--ar", "0.05", "--method", "kvalue"}, "txy.svg"},
        {{"diagram", "envelope", "--z", "air"}, "envelope.svg"},
        {{"diagram", "th", "--z", "air", "--P", "1atm", "--units", "engineering"}, "th.PNG"},
        // from 15 K below the bubble point: below nitrogen's triple point
        {{"diagram", "th", "--z", "N2", "--P", "1atm"}, "th-n2.svg"},
        {{"diagram", "ph", "--z", "air", "--units", "engineering"}, "ph.png"},
        {{"diagram", "ts", "--z", "N2", "--P", "1bar,10bar"}, "ts.svg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args = c.args;
        const std::string path = s.file(c.file);
        args.insert(args.end(), {"-o", path});
        const Outcome r = vorn_exe(args);
        ASSERT_EQ(r.code, 0) << r.err;
        if (c.file == "th-n2.svg") {  // solid nitrogen: left out, and said so
            EXPECT_NE(r.err.find("carry warnings (below_triple_point) and are left out"), std::string::npos) << r.err;
        }
        const std::string image = slurp(path);
        // A file cut off early could still begin with the right signature, so a minimum size is
        // required too.
        ASSERT_GT(image.size(), 1000u);
        // Both "png" and "svg" end in "g", so the last letter alone does not decide; a lower-case
        // name must also contain ".png". PNG files are recognised by their eight-byte signature.
        // In an SVG the tag may follow an XML declaration, so it is searched for anywhere.
        if (c.file.back() == 'G')
            EXPECT_EQ(image.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
        else if (c.file.back() == 'g' && c.file.find(".png") != std::string::npos)
            EXPECT_EQ(image.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
        else
            EXPECT_NE(image.find("<svg"), std::string::npos);
    }
}

TEST(Cli, DiagramFileNamesCannotReachGnuplot) {
    SKIP_WITHOUT_GNUPLOT();
    Scratch s;
    // A name that would end a quoted string and run a command if it were
    // written into the script.
    const std::string marker = s.file("pwned");
    // Quotes, semicolons and blanks are legal in a POSIX file name, so the program has to write a
    // picture under exactly this name.
    const std::string path = s.file("a'; system('touch " + std::string("pwned") + "'); b\".png");
    const Outcome r = vorn_exe({"diagram", "txy", "--points", "5", "-o", path});
    ASSERT_EQ(r.code, 0) << r.err;
    // Reading the file back under the unchanged path shows that the name was neither altered nor
    // cut short at a quote.
    EXPECT_EQ(slurp(path).compare(0, 4, "\x89PNG"), 0);
    // The file is looked for in two places, because a relative name would end up in the working
    // directory and not in the scratch directory.
    EXPECT_NE(::access(marker.c_str(), F_OK), 0);
    EXPECT_NE(::access("pwned", F_OK), 0);
    // A directory that does not exist: the picture cannot be written.
    const Outcome bad = vorn_exe({"diagram", "txy", "--points", "5", "-o", s.dir + "/missing/x.png"});
    // A picture that cannot be written has its own exit code, different in meaning from bad
    // arguments or a failed calculation, and is still reported in one line.
    EXPECT_EQ(bad.code, kExitOutput);
    EXPECT_EQ(lines(bad.err), 1) << bad.err;
}

// vorn pq / vorn tq in a batch and in a table: the same records as single
// calls; a vapour fraction the flash jumps over is a failed row with its status.
TEST(Cli, VapourFractionInBatchesAndTables) {
    // The third row fails in the calculation, yet the batch as a whole exits with 0: a failed
    // point is reported in its row and does not stop the others.
    const Outcome batch = vorn({"batch", "pq", "--z", "air"}, "P,q\n1atm,0.5\n3bar,0\n1atm,1e-6\n");
    ASSERT_EQ(batch.code, 0) << batch.err;
    const auto rows = parse_csv(batch.out);
    ASSERT_EQ(rows.size(), 4u);
    const Outcome one = vorn({"pq", "--z", "air", "--P", "1atm", "--q", "0.5", "--csv"});
    ASSERT_EQ(one.code, 0) << one.err;
    const auto single = parse_csv(one.out);
    // the batch row: the two input cells, then what the single call writes
    ASSERT_EQ(rows[1].size(), single[1].size() + 2);
    for (size_t k = 0; k < single[1].size(); ++k) EXPECT_EQ(rows[1][k + 2], single[1][k]) << single[0][k];
    // Column 2 is the status, after the two input cells P and q.
    EXPECT_EQ(rows[2][2], "0");
    EXPECT_EQ(rows[3][2], std::to_string(VORN_FRACTION_JUMP));

    const Outcome tq = vorn({"batch", "tq", "--z", "O2"}, "T,q\n90,0.3\n");
    ASSERT_EQ(tq.code, 0) << tq.err;
    EXPECT_EQ(parse_csv(tq.out)[1][2], "0");

    // The pressure is the first input and varies slowest by default. The range 0:1:0.5 gives the
    // fractions 0, 0.5 and 1.
    const Outcome table = vorn({"table", "pq", "--z", "air", "--P", "1atm,5bar", "--q", "0:1:0.5", "--csv"});
    ASSERT_EQ(table.code, 0) << table.err;
    const auto t = parse_csv(table.out);
    ASSERT_EQ(t.size(), 7u);  // header and 2 x 3 points
    const Outcome again = vorn({"pq", "--z", "air", "--P", "5bar", "--q", "0.5", "--json"});
    ASSERT_EQ(again.code, 0) << again.err;
    const nlohmann::json doc = nlohmann::json::parse(again.out);
    EXPECT_EQ(doc["inputs"]["q"].get<double>(), 0.5);
    // 0 serves as the mark for "not found", which works because column 0 is the input P. The title
    // carries a unit, so it is matched by its beginning.
    size_t temperature = 0;
    for (size_t k = 0; k < t[0].size(); ++k)
        if (t[0][k].rfind("temperature", 0) == 0) temperature = k;
    ASSERT_GT(temperature, 0u);
    // Row 0 is the header, rows 1 to 3 are 1 atm and rows 4 to 6 are 5 bar, so row 5 is 5 bar with
    // q = 0.5, the point of the single call above.
    EXPECT_TRUE(same(cell_value(t[5][temperature]), doc["fields"]["temperature"].get<double>()));
}


}  // namespace
}  // namespace vorn::cli
