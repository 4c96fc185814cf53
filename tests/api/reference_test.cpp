// Cross-check of every exported routine against records computed by an
// independent implementation of the same algorithms for a sample of states
// (tests/data/sample_records.jsonl). Each case starts from the at-load state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "sample_records.h"
#include "vorn32.h"

namespace {

using nlohmann::json;

using vorn_test::as_number;

// Replays the sample records one at a time: a case's fn selects the routine, its inputs are read
// from the JSON, and the resulting 80-field record is compared with the stored one. The feed may
// be stored under z, x or y, and composition returns the first of these that is present. Each case
// gets a workspace of its own, so no case can see what an earlier one left behind.
std::vector<double> composition(const json& c) {
    for (const char* key : {"z", "x", "y"})
        if (c.contains(key)) return vorn_test::as_numbers(c[key]);
    return {};
}

TEST(Reference, EveryRoutineReproducesTheSampleRecords) {
    const std::vector<vorn_test::SampleRecord> cases = vorn_test::sample_records();
    ASSERT_EQ(cases.size(), 25u);
    int agreeing = 0;
    for (size_t n = 0; n < cases.size(); ++n) {
        const json& c = cases[n].data;
        const std::string fn = c["fn"].get<std::string>();
        SCOPED_TRACE("case " + std::to_string(n + 1) + ": " + c.dump().substr(0, 120));
        vorn_workspace* ws = vorn_workspace_create();
        ASSERT_NE(ws, nullptr);
        const std::vector<double> z = composition(c);
        double rec[VORN_RECORD_FIELDS] = {0};
        int32_t status = 0;
        double L = c.contains("L") ? as_number(c["L"]) : 0.0;
        if (fn == "htvn") {
            const double P = as_number(c["P"]), T = as_number(c["T"]);
            vorn_htvn(ws, z.data(), &P, &T, rec, &status);
        } else if (fn == "thvn") {
            const double P = as_number(c["P"]), h = as_number(c["h"]);
            vorn_thvn(ws, z.data(), &P, &h, rec, &status);
        } else if (fn == "tsvn") {
            const double P = as_number(c["P"]), s = as_number(c["s"]);
            vorn_tsvn(ws, z.data(), &P, &s, rec, &status);
        } else if (fn == "tlvn") {
            const double P = as_number(c["P"]);
            vorn_tlvn(ws, z.data(), &P, &L, rec, &status);
            // L goes in as the case's L and is overwritten by the call, so the output is compared
            // exactly, without a tolerance.
            EXPECT_EQ(L, as_number(c["L_out"]));
        } else if (fn == "plvn") {
            const double T = as_number(c["T"]);
            vorn_plvn(ws, z.data(), &T, &L, rec, &status);
        } else if (fn == "bubble") {
            const double P = as_number(c["P"]);
            BUBBLE(z.data(), &P, rec);  // the legacy routine has no status and keeps no state
        } else if (fn == "dew") {
            const double P = as_number(c["P"]);
            DEW(z.data(), &P, rec);
        } else {
            // ADD_FAILURE does not leave the test: the workspace is still destroyed and the zeroed
            // record is still compared.
            ADD_FAILURE() << "unknown routine " << fn;
        }
        vorn_workspace_destroy(ws);
        // A null status in the sample skips this check. For bubble and dew the value compared is
        // the initial 0.
        if (!c["status"].is_null()) { EXPECT_EQ(status, c["status"].get<int>()); }
        const ::testing::AssertionResult all = vorn_test::agrees_with_record(rec, c["record"]);
        if (all) {
            ++agreeing;
        } else {
            ADD_FAILURE() << fn << ": " << all.message();
        }
    }
    // Counts agreement of records only; a case whose status differs still counts if its fields
    // agree.
    std::printf("%d of %zu sample cases agree in all 80 fields\n", agreeing, cases.size());
}

}  // namespace
