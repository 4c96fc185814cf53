// vorn table: the grid, its order and units, every row the single command's
// record, failed and flagged rows marked (bad tables are among the bad
// arguments of cli_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli.h"
#include "compute.h"
#include "support.h"
#include "table.h"
#include "units.h"

namespace vorn::cli {
namespace {

using namespace tests;

size_t column(const std::vector<std::string>& header, const std::string& title) {
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == title) return i;
    ADD_FAILURE() << "no column " << title;
    return 0;
}

TEST(Table, AxesOfValuesAndRanges) {
    struct Case {
        const char* spec;
        Input input;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"70:300:10", Input::T, {}},  // 24 values, checked below
        {"80,90,100", Input::T, {80, 90, 100}},
        {"-190C:-170C:10", Input::T, {83.15, 93.15, 103.15}},
        {"-190C:-170C:18F", Input::T, {83.15, 93.15, 103.15}},
        {"1bar,5bar,10bar", Input::P, {1e5, 5e5, 1e6}},
        {"1bar:3bar:1", Input::P, {1e5, 2e5, 3e5}},
        {"1atm,2bar:4bar:1bar", Input::P, {101325, 2e5, 3e5, 4e5}},
        {"0barg:2barg:1", Input::P, {101325, 201325, 301325}},
        {"1000:3000:1000", Input::h, {1000, 2000, 3000}},
        {"100kJ/kg:200kJ/kg:100", Input::h, {100e3 * 0.028, 200e3 * 0.028}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        const std::vector<double> v = parse_axis(c.spec, c.input, 0.028);
        EXPECT_EQ(axis_count(c.spec, c.input, 0.028), v.size());
        if (c.values.empty()) {
            ASSERT_EQ(v.size(), 24u);
            for (size_t k = 0; k < v.size(); ++k) EXPECT_EQ(v[k], 70.0 + 10.0 * k);
            continue;
        }
        ASSERT_EQ(v.size(), c.values.size());
        for (size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(v[k], c.values[k], 1e-9 * std::fabs(c.values[k]));
    }
    const char* bad[][2] = {{"300:70:10", "below the start"}, {"70:300:0", "must be positive"},
                            {"70:300", "start:end:step"},     {"70:300:-5", "must be positive"},
                            {"", "is empty"},                 {"1:1e9:1", "more than"},
                            {"70:300:x", "not a number"},     {"1:900000:1,1:900000:1", "values in all"}};
    for (const auto& b : bad) {
        for (const bool count : {false, true}) {
            try {
                if (count)
                    axis_count(b[0], Input::T, 0.028);
                else
                    parse_axis(b[0], Input::T, 0.028);
                ADD_FAILURE() << "accepted '" << b[0] << "'";
            } catch (const UsageError& e) {
                EXPECT_NE(std::string(e.what()).find(b[1]), std::string::npos) << e.what();
            }
        }
    }
}

TEST(Table, GridRowsAreTheSingleCommandsRecords) {
    // A 20 x 5 grid of air: isotherms (T slowest), then isobars with --outer P.
    const std::vector<std::string> grid = {"table", "state", "--z", "air", "--T", "70:260:10",
                                           "--P", "1bar,5bar,10bar,20bar,30bar", "--csv"};
    const Outcome r = vorn(grid);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const auto rows = parse_csv(r.out);
    ASSERT_EQ(rows.size(), 101u);
    const auto& h = rows[0];
    EXPECT_EQ(h[0], "T [K]");
    EXPECT_EQ(h[1], "P [Pa]");
    EXPECT_EQ(h[2], "status");
    EXPECT_EQ(h[4], "flags");
    EXPECT_EQ(h[5], "pressure [Pa]");
    EXPECT_EQ(rows[1][0], "70");
    EXPECT_EQ(std::stod(rows[5][1]), 3.0e6);
    EXPECT_EQ(rows[6][0], "80");
    for (size_t k : {1u, 17u, 42u, 100u}) {
        const auto& row = rows[k];
        const auto one = parse_csv(vorn({"state", "--z", "air", "--T", row[0], "--P", row[1], "--csv"}).out);
        ASSERT_EQ(one.size(), 2u);
        // From the single command's status on, the same cells (its last
        // column, the warnings, is the table's flags column).
        EXPECT_EQ(row[2], one[1][0]);
        ASSERT_EQ(one[0].back(), "warnings");
        EXPECT_EQ(std::vector<std::string>(row.begin() + 5, row.end()),
                  std::vector<std::string>(one[1].begin() + 2, one[1].end() - 1))
            << "row " << k;
    }
    std::vector<std::string> isobars = grid;
    isobars.insert(isobars.end(), {"--outer", "P"});
    const auto by_p = parse_csv(vorn(isobars).out);
    ASSERT_EQ(by_p.size(), 101u);
    EXPECT_EQ(std::stod(by_p[1][1]), 1.0e5);
    EXPECT_EQ(std::stod(by_p[20][1]), 1.0e5);
    EXPECT_EQ(std::stod(by_p[21][1]), 5.0e5);
    EXPECT_EQ(by_p[2][0], "80");
}

TEST(Table, FailedAndFlaggedRowsAreMarked) {
    // Bubble points of air at 5 bar and 50 bar (above the critical region: TLVN fails).
    const Outcome csv = vorn({"table", "tsat", "--P", "5bar,50bar", "--bubble", "--method", "legacy", "--csv"});
    ASSERT_EQ(csv.code, kExitOk) << csv.err;
    const auto rows = parse_csv(csv.out);
    ASSERT_EQ(rows.size(), 3u);
    const size_t flags = column(rows[0], "flags"), T = column(rows[0], "temperature [K]");
    // The bubble point is computed; the library flags its incipient vapour's
    // composition as not normalised (a residual of the search).
    EXPECT_EQ(rows[1][flags], "incipient_not_normalised");
    EXPECT_FALSE(rows[1][T].empty());
    EXPECT_EQ(rows[2][flags].rfind("failed: status", 0), 0u) << rows[2][flags];
    EXPECT_TRUE(rows[2][T].empty());
    EXPECT_NE(csv.err.find("1 of 2 points failed, 1 flagged"), std::string::npos) << csv.err;
    // A state the library does not flag has no flags.
    const auto clean = parse_csv(vorn({"table", "state", "--T", "80", "--P", "1bar", "--csv"}).out);
    EXPECT_EQ(clean[1][column(clean[0], "flags")], "");

    const Outcome json = vorn({"table", "tsat", "--P", "1bar,50bar", "--bubble", "--json", "--fields",
                               "temperature,liquid_enthalpy", "--units", "engineering"});
    ASSERT_EQ(json.code, kExitOk) << json.err;
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["units"]["P"], "kPa");
    EXPECT_EQ(j["units"]["temperature"], "degC");
    EXPECT_EQ(j["units"]["liquid_enthalpy"], "kJ/kg");
    ASSERT_EQ(j["rows"].size(), 2u);
    EXPECT_EQ(j["rows"][0]["P"].get<double>(), 100.0);
    EXPECT_TRUE(j["rows"][0]["ok"].get<bool>());
    EXPECT_EQ(j["rows"][0]["fields"].size(), 2u);
    EXPECT_FALSE(j["rows"][1]["ok"].get<bool>());
    EXPECT_TRUE(j["rows"][1]["fields"].empty());
    EXPECT_EQ(j["rows"][1]["flags"][0].get<std::string>().rfind("failed", 0), 0u);

    // The text table: one line per point, the failed one says so.
    const Outcome text = vorn({"table", "tsat", "--P", "1bar,50bar", "--bubble"});
    ASSERT_EQ(text.code, kExitOk);
    EXPECT_EQ(lines(text.out), 5) << text.out;
    EXPECT_NE(text.out.find("failed: status"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace vorn::cli
