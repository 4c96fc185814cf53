// The command line and the web API over the one commands layer: a request
// refused, failed or answered with notes gives the same words both ways, and
// every parameter an endpoint lists reaches its command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api.h"
#include "commands.h"
#include "support.h"

namespace vorn::cli {
namespace {

using namespace tests;

// What the server answers for what the command exits with.
int http_status_of(int exit_code) {
    switch (exit_code) {
        case kExitOk: return 200;
        case kExitUsage: return 400;
        case kExitCalculation: return 422;
        default: return 500;
    }
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

TEST(Commands, TheApiAndTheCommandLineSayTheSame) {
    struct Case {
        const char* path;
        ApiParams params;               // in the order of the command line's options
        std::vector<std::string> args;  // the command line, without --json
    };
    const std::vector<Case> cases = {
        // What the parser refuses: a value out of its choices, an option
        // twice (under its name or its alias), a required one missing, two
        // flags together; of two faults, the option declared first.
        {"/api/state", {{"T", "80"}, {"P", "1atm"}, {"model", "other"}}, {"state", "--T", "80", "--P", "1atm", "--model", "other"}},
        {"/api/state", {{"T", "80"}, {"T", "90"}, {"P", "1atm"}}, {"state", "--T", "80", "--T", "90", "--P", "1atm"}},
        {"/api/state", {{"temperature", "80"}, {"T", "90"}, {"P", "1atm"}},
         {"state", "--temperature", "80", "--T", "90", "--P", "1atm"}},
        {"/api/state", {{"P", "1atm"}}, {"state", "--P", "1atm"}},
        {"/api/state", {}, {"state"}},
        {"/api/state", {{"units", "bad"}, {"model", "x"}}, {"state", "--units", "bad", "--model", "x"}},
        {"/api/state", {{"z", "air"}, {"z", "N2"}, {"model", "x"}}, {"state", "--z", "air", "--z", "N2", "--model", "x"}},
        {"/api/ph", {{"P", "1atm"}, {"h", "3000"}, {"method", "fast"}, {"model", "bad"}},
         {"ph", "--P", "1atm", "--h", "3000", "--method", "fast", "--model", "bad"}},
        {"/api/ps", {{"P", "1atm"}, {"s", "1"}, {"method", "legacy"}, {"method", "newton"}},
         {"ps", "--P", "1atm", "--s", "1", "--method", "legacy", "--method", "newton"}},
        {"/api/tsat", {{"P", "1atm"}, {"method", "fast"}, {"model", "bad"}},
         {"tsat", "--P", "1atm", "--method", "fast", "--model", "bad"}},
        {"/api/tsat", {{"P", "1atm"}, {"bubble", ""}, {"dew", ""}}, {"tsat", "--P", "1atm", "--bubble", "--dew"}},
        {"/api/tsat", {{"bubble", ""}, {"dew", ""}}, {"tsat", "--bubble", "--dew"}},
        {"/api/psat", {{"T", "90"}, {"dew", ""}, {"bubble", ""}}, {"psat", "--T", "90", "--dew", "--bubble"}},
        {"/api/pq", {{"P", "1atm"}}, {"pq", "--P", "1atm"}},
        {"/api/tq", {{"q", "0.5"}}, {"tq", "--q", "0.5"}},
        {"/api/trho", {{"T", "100"}}, {"trho", "--T", "100"}},
        {"/api/dew", {}, {"dew"}},
        {"/api/table", {{"routine", "state"}, {"T", "80"}, {"P", "1bar"}, {"bubble", ""}, {"dew", ""}},
         {"table", "state", "--T", "80", "--P", "1bar", "--bubble", "--dew"}},
        {"/api/table", {{"routine", "tsat"}, {"P", "1bar"}, {"method", "x"}}, {"table", "tsat", "--P", "1bar", "--method", "x"}},
        {"/api/table", {{"routine", "state"}, {"T", "80"}, {"P", "1bar"}, {"outer", "T"}, {"outer", "P"}},
         {"table", "state", "--T", "80", "--P", "1bar", "--outer", "T", "--outer", "P"}},
        {"/api/diagram/envelope", {{"model", "x"}}, {"diagram", "envelope", "--model", "x"}},
        {"/api/diagram/ts", {{"points", "20"}, {"units", "bad"}, {"units", "engineering"}},
         {"diagram", "ts", "--points", "20", "--units", "bad", "--units", "engineering"}},
        // What the commands refuse and what fails.
        {"/api/state", {{"T", "5"}, {"P", "1atm"}}, {"state", "--T", "5", "--P", "1atm"}},
        {"/api/state", {{"T", "80"}, {"P", "1atm"}, {"basis", "volume"}}, {"state", "--T", "80", "--P", "1atm", "--basis", "volume"}},
        {"/api/ph", {{"P", "5bar"}, {"h", "3000"}, {"model", "reference"}, {"method", "legacy"}},
         {"ph", "--P", "5bar", "--h", "3000", "--model", "reference", "--method", "legacy"}},
        {"/api/ps", {{"P", "5bar"}, {"s", "3.5kJ/(kg K)"}}, {"ps", "--P", "5bar", "--s", "3.5kJ/(kg K)"}},
        {"/api/tsat", {{"P", "50bar"}, {"bubble", ""}}, {"tsat", "--P", "50bar", "--bubble"}},
        {"/api/tsat", {{"P", "1atm"}}, {"tsat", "--P", "1atm"}},
        {"/api/table", {{"routine", "trho"}, {"T", "80"}}, {"table", "trho", "--T", "80"}},
        {"/api/table", {{"routine", "bubble"}, {"P", "1bar"}, {"model", "reference"}},
         {"table", "bubble", "--P", "1bar", "--model", "reference"}},
        {"/api/table", {{"routine", "state"}, {"T", "80"}, {"P", "1bar"}, {"fields", "nosuch"}},
         {"table", "state", "--T", "80", "--P", "1bar", "--fields", "nosuch"}},
        {"/api/diagram/txy", {{"P", "60bar"}, {"points", "5"}}, {"diagram", "txy", "--P", "60bar", "--points", "5"}},
        {"/api/diagram/ph", {{"T", "5,100"}, {"points", "20"}}, {"diagram", "ph", "--T", "5,100", "--points", "20"}},
        // Answers with notes: warnings, a table's summary, a diagram's notes.
        {"/api/tsat", {{"P", "1atm"}, {"dew", ""}, {"method", "legacy"}}, {"tsat", "--P", "1atm", "--dew", "--method", "legacy"}},
        {"/api/table", {{"routine", "bubble"}, {"P", "1bar,60bar"}}, {"table", "bubble", "--P", "1bar,60bar"}},
        {"/api/diagram/th", {{"P", "200bar"}, {"points", "10"}}, {"diagram", "th", "--P", "200bar", "--points", "10"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        std::string line;
        for (const std::string& a : args) line += " " + a;
        SCOPED_TRACE(c.path + line);
        const Outcome cli = vorn(args);
        const ApiReply api = api_call(c.path, c.params);
        ASSERT_EQ(api.http_status, http_status_of(cli.code)) << api.body << cli.err;
        if (cli.code == kExitOk) {
            EXPECT_EQ(api.body, cli.out);
            EXPECT_EQ(api.notes, trimmed(cli.err));
            EXPECT_FALSE(cli.err.empty()) << "a case of notes without notes";
        } else {
            const auto j = nlohmann::json::parse(api.body);
            EXPECT_EQ(j["message"], trimmed(cli.err));
        }
    }
}

// The endpoints' parameters (GET /api), each given alone with a value that
// does not read: the command refuses the value, the server never reports a
// parameter it listed as unknown or its command as taking no such parameter.
TEST(Commands, EveryParameterAnEndpointListsReachesItsCommand) {
    const nlohmann::ordered_json index = api_index();
    size_t tried = 0;
    for (const auto& e : index["endpoints"]) {
        const std::string path = e["path"];
        const bool table = path == "/api/table";
        for (const auto& kind : {"options", "flags"}) {
            for (const auto& name : e[kind]) {
                if (name == "routine") continue;
                SCOPED_TRACE(path + " " + name.get<std::string>());
                ApiParams params;
                if (table) params.push_back({"routine", "state"});
                params.push_back({name, std::string(kind) == "flags" ? "1" : "@"});
                const ApiReply r = api_call(path, params);
                EXPECT_NE(r.http_status, 500) << r.body;
                EXPECT_EQ(r.body.find("unknown parameter"), std::string::npos) << r.body;
                ++tried;
            }
        }
    }
    EXPECT_GT(tried, 100u);
}

}  // namespace
}  // namespace vorn::cli
