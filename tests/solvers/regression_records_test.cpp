// Full records of every routine on a fixed table of states, as this library
// produced them before its hot paths were tuned for speed. Work on speed must
// leave every status, every liquid fraction handed back and every record
// field within 1e-12 relative, and the number of evaluations behind each call
// (flash passes, density searches, TPSTAT calls) exactly as it was. Each case
// runs twice on one fresh workspace: the first call starts from the at-load
// state, the second from the memory the first left behind (as a caller
// repeating a state sees it).
//
// The table is tests/data/regression_records.jsonl, one case a line:
//   {"case": name, "fn": routine, "z": [N2, Ar, O2], <inputs>,
//    "calls": [<first call>, <second call>]}
// with the inputs "P" (Pa) and "T" (K) for htvn, "P" and "h" (J/mol) for
// thvn, "P" and "s" (J/(mol K)) for tsvn, "P" and "L" (liquid fraction
// argument) for tlvn, "T" and "L" for plvn, "P" alone for bubble and dew; and
// each call as {"status", "L" (handed back; 0 for the routines without
// one), "passes", "searches", "tpstat", "record" (the 80 fields)}. A call
// that fails leaves the fields it does not write at -7, the value the record
// is filled with before the call.
//
// The file was written by this program itself (from the top of the source
// tree, one command):
//   VORN_WRITE_REGRESSION_RECORDS=tests/data/regression_records.jsonl
//   build/tests/test_solvers_regression_records_test
// Regenerate it only for a deliberate change of results, never to make a
// speed change pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "legacy/bubble.h"
#include "core/record.h"
#include "sample_records.h"
#include "legacy/htvn.h"
#include "legacy/plvn.h"
#include "legacy/thvn.h"
#include "legacy/tlvn.h"
#include "legacy/workspace.h"

namespace vorn {
namespace {

using vorn_test::as_number;
using vorn_test::json_number;

enum class Routine { htvn, thvn, tsvn, tlvn, plvn, bubble, dew };
constexpr int kRoutines = 7;

// The name of each routine in the file, and the keys of its two inputs (""
// where it takes one).
struct RoutineKeys {
    const char* fn;
    const char* a;
    const char* b;
};
constexpr RoutineKeys kKeys[kRoutines] = {
    {"htvn", "P", "T"}, {"thvn", "P", "h"}, {"tsvn", "P", "s"},  {"tlvn", "P", "L"},
    {"plvn", "T", "L"}, {"bubble", "P", ""}, {"dew", "P", ""},
};

// What one call produced: its status (the temperature search's result for
// BUBBLE and DEW), the liquid-fraction argument as handed back (TLVN and
// PLVN; 0 for the others), the evaluations it took and the record.
struct Outcome {
    int status;
    double L;
    long passes, searches, tpstat;
    double rec[kRecordFields];
};

// a: pressure in Pa (temperature in K for PLVN); b: temperature, enthalpy,
// entropy or liquid-fraction argument (unused by BUBBLE and DEW).
struct Case {
    std::string name;
    Routine routine;
    double z[3];
    double a, b;
    Outcome expected[2];
    bool has_expected;  // false for a case added without "calls"
    int line_no;
};

// Reads one call of the file, every field of it required.
Outcome read_outcome(const nlohmann::json& j) {
    Outcome o;
    o.status = j.at("status").get<int>();
    o.L = as_number(j.at("L"));
    o.passes = j.at("passes").get<long>();
    o.searches = j.at("searches").get<long>();
    o.tpstat = j.at("tpstat").get<long>();
    const nlohmann::json& rec = j.at("record");
    if (rec.size() != static_cast<size_t>(kRecordFields))
        throw std::runtime_error("a record of " + std::to_string(rec.size()) + " fields");
    for (int f = 0; f < kRecordFields; ++f) o.rec[f] = as_number(rec[f]);
    return o;
}

// The table, in file order. A line that lacks a key, names an unknown
// routine or holds other than two calls of 80 fields throws; a line without
// "calls" is a case added to be written by this program (and fails the
// check until it is).
std::vector<Case> read_cases() {
    std::vector<Case> cases;
    for (const vorn_test::SampleRecord& line : vorn_test::data_lines("regression_records.jsonl")) {
        const nlohmann::json& j = line.data;
        Case c;
        c.name = j.at("case").get<std::string>();
        c.line_no = line.line_no;
        const std::string fn = j.at("fn").get<std::string>();
        int r = 0;
        while (r < kRoutines && fn != kKeys[r].fn) ++r;
        if (r == kRoutines) throw std::runtime_error("line " + std::to_string(line.line_no) +
                                                     ": unknown routine " + fn);
        c.routine = static_cast<Routine>(r);
        const nlohmann::json& z = j.at("z");
        if (z.size() != 3) throw std::runtime_error("a composition of other than 3 parts");
        for (int i = 0; i < 3; ++i) c.z[i] = as_number(z[i]);
        c.a = as_number(j.at(kKeys[r].a));
        c.b = *kKeys[r].b ? as_number(j.at(kKeys[r].b)) : 0.0;
        c.has_expected = j.contains("calls");
        if (c.has_expected) {
            const nlohmann::json& calls = j.at("calls");
            if (calls.size() != 2) throw std::runtime_error("other than two calls");
            for (int k = 0; k < 2; ++k) c.expected[k] = read_outcome(calls[k]);
        }
        cases.push_back(c);
    }
    return cases;
}

// Two calls of a case on one fresh workspace.
void run_case(const Case& c, Outcome out[2]) {
    auto ws = std::make_unique<Workspace>();
    for (int k = 0; k < 2; ++k) {
        Outcome& o = out[k];
        for (double& v : o.rec) v = -7.0;  // a failed call leaves these
        int status = 0;
        double L = c.b;
        const long passes0 = ws->flash.passes, searches0 = ws->eos.density_searches,
                   tpstat0 = ws->flash.tpstat_calls;
        switch (c.routine) {
            case Routine::htvn: HTVN(*ws, c.z, c.a, c.b, o.rec, status); break;
            case Routine::thvn: THVN(*ws, c.z, c.a, c.b, o.rec, status); break;
            case Routine::tsvn: TSVN(*ws, c.z, c.a, c.b, o.rec, status); break;
            case Routine::tlvn: TLVN(*ws, c.z, c.a, L, o.rec, status); break;
            case Routine::plvn: PLVN(*ws, c.z, c.a, L, o.rec, status); break;
            case Routine::bubble: status = static_cast<int>(BUBBLE(ws->eos, ws->aux, c.z, c.a, o.rec)); break;
            case Routine::dew: status = static_cast<int>(DEW(ws->eos, ws->aux, c.z, c.a, o.rec)); break;
        }
        o.status = status;
        o.L = (c.routine == Routine::tlvn || c.routine == Routine::plvn) ? L : 0.0;
        o.passes = ws->flash.passes - passes0;
        o.searches = ws->eos.density_searches - searches0;
        o.tpstat = ws->flash.tpstat_calls - tpstat0;
    }
}

// One line of the file: a case with the two outcomes given.
std::string case_line(const Case& c, const Outcome out[2]) {
    const RoutineKeys& keys = kKeys[static_cast<int>(c.routine)];
    std::string s = "{\"case\": " + nlohmann::json(c.name).dump() + ", \"fn\": \"" + keys.fn +
                    "\", \"z\": [" + json_number(c.z[0]) + ", " + json_number(c.z[1]) + ", " +
                    json_number(c.z[2]) + "], \"" + keys.a + "\": " + json_number(c.a);
    if (*keys.b) s += std::string(", \"") + keys.b + "\": " + json_number(c.b);
    s += ", \"calls\": [";
    for (int k = 0; k < 2; ++k) {
        const Outcome& o = out[k];
        s += std::string(k ? ", " : "") + "{\"status\": " + std::to_string(o.status) +
             ", \"L\": " + json_number(o.L) + ", \"passes\": " + std::to_string(o.passes) +
             ", \"searches\": " + std::to_string(o.searches) +
             ", \"tpstat\": " + std::to_string(o.tpstat) + ", \"record\": [";
        for (int f = 0; f < kRecordFields; ++f) s += (f ? ", " : "") + json_number(o.rec[f]);
        s += "]}";
    }
    return s + "]}";
}

// Writes the table from the current code to the file named, whole or not at
// all (a temporary file beside it is renamed over it once complete).
bool write_table(const std::vector<Case>& cases, const std::string& path) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream outf(tmp, std::ios::trunc);
        for (const Case& c : cases) {
            Outcome out[2];
            run_case(c, out);
            outf << case_line(c, out) << '\n';
        }
        outf.flush();
        if (!outf) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

// Equal within 1e-12 relative; NaN matches NaN, infinities match exactly.
bool close(double want, double got) {
    if (std::isnan(want) || std::isnan(got)) return std::isnan(want) && std::isnan(got);
    if (want == got) return true;
    return std::fabs(want - got) <= 1e-12 * std::fmax(std::fabs(want), std::fabs(got));
}

TEST(RegressionRecords, EveryRoutineReproducesItsRecordsAndEvaluationCounts) {
    const std::vector<Case> cases = read_cases();
    if (const char* path = std::getenv("VORN_WRITE_REGRESSION_RECORDS")) {
        ASSERT_TRUE(write_table(cases, path)) << "cannot write " << path;
        GTEST_SKIP() << "table written to " << path;
    }
    ASSERT_FALSE(cases.empty());
    for (const Case& c : cases) {
        EXPECT_TRUE(c.has_expected) << c.name << " (line " << c.line_no << ") has no calls";
        if (!c.has_expected) continue;
        Outcome got[2];
        run_case(c, got);
        for (int k = 0; k < 2; ++k) {
            const Outcome& want = c.expected[k];
            const Outcome& g = got[k];
            SCOPED_TRACE(::testing::Message() << c.name << " (line " << c.line_no << "), call "
                                              << k + 1);
            EXPECT_EQ(g.status, want.status);
            EXPECT_TRUE(close(want.L, g.L)) << want.L << " vs " << g.L;
            EXPECT_EQ(g.passes, want.passes);
            EXPECT_EQ(g.searches, want.searches);
            EXPECT_EQ(g.tpstat, want.tpstat);
            for (int f = 0; f < kRecordFields; ++f)
                EXPECT_TRUE(close(want.rec[f], g.rec[f]))
                    << "field " << f + 1 << ": " << want.rec[f] << " vs " << g.rec[f];
        }
    }
}

// The table exercises what it is meant to: successes of every routine, and
// each failure status it lists; and it holds every case it was written with
// (43 states; more may be added, none removed).
TEST(RegressionRecords, TableCoversEveryRoutineAndSomeFailures) {
    const std::vector<Case> cases = read_cases();
    EXPECT_GE(cases.size(), 43u);
    int successes[kRoutines] = {}, failures = 0;
    for (const Case& c : cases) {
        if (!c.has_expected) continue;
        if (c.expected[0].status == 0)
            ++successes[static_cast<int>(c.routine)];
        else
            ++failures;
    }
    for (int r = 0; r < kRoutines; ++r) EXPECT_GE(successes[r], 2) << "routine " << kKeys[r].fn;
    EXPECT_GE(failures, 3);
}

// Every case is named once, so a trace names one line of the file.
TEST(RegressionRecords, CaseNamesAreUnique) {
    const std::vector<Case> cases = read_cases();
    for (size_t i = 0; i < cases.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            EXPECT_NE(cases[i].name, cases[k].name) << "lines " << cases[k].line_no << " and "
                                                    << cases[i].line_no;
}

// A number of the file reads back to the bits it was written from.
TEST(RegressionRecords, NumbersRoundTripThroughTheFileFormat) {
    const double values[] = {0.0, -0.0, 1.0, 0.7812, 101325.0, 0.1 + 0.2, 5e-324,
                             1.7976931348623157e308, -453.00525308902343,
                             6.0728908703189274e-06, std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (double v : values) {
        const std::string text = json_number(v);
        const double back = as_number(nlohmann::json::parse(text));
        SCOPED_TRACE(text);
        if (std::isnan(v)) {
            EXPECT_TRUE(std::isnan(back));
        } else {
            EXPECT_EQ(std::memcmp(&v, &back, sizeof v), 0);
        }
    }
}

}  // namespace
}  // namespace vorn
