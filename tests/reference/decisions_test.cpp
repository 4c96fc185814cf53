// The T,P state's phase decisions over a grid: with a workset kept along
// each isobar they are the fresh workset's, and both are the ones recorded
// in tests/data/reference_tp_decisions.txt (a change to the stability test
// or the searches that moves a decision shows here; a deliberate one
// rewrites the file: VORN_WRITE_DECISIONS=1 and run this test).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "models/reference/reference.h"

namespace {

using namespace vorn::reference;

struct Feed {
    const char* name;
    double z[3];
};
constexpr Feed kFeeds[] = {
    {"air", {0.7812, 0.0093, 0.2095}},       {"N2-O2_50", {0.5, 0.0, 0.5}},
    {"N2-Ar_50", {0.5, 0.5, 0.0}},           {"Ar-O2_50", {0.0, 0.5, 0.5}},
    {"ternary_30_30_40", {0.3, 0.3, 0.4}},   {"N2_rich", {0.95, 0.01, 0.04}},
    {"O2_rich", {0.05, 0.05, 0.9}},          {"air_O2_enriched", {0.6, 0.01, 0.39}},
    {"N2", {1.0, 0.0, 0.0}},
};

// One row: a feed at one pressure over temperatures T0 + k dT, k < nT.
struct Row {
    int feed;
    double P, T0, dT;
    int nT;
};

std::vector<Row> grid() {
    std::vector<Row> rows;
    const int feeds = int(sizeof kFeeds / sizeof kFeeds[0]);
    // the whole range: 60-300 K by 2 K, 10 kPa-17.8 MPa by factors of 10^(1/8)
    for (int f = 0; f < feeds; ++f)
        for (int b = 0; b <= 26; ++b) rows.push_back({f, 1.0e4 * std::pow(10.0, b / 8.0), 60, 2, 121});
    // the critical region of air and its neighbours: 120-140 K by 0.2 K, 3-4.5 MPa
    for (int f = 0; f < 8; ++f)
        for (int b = 0; b <= 15; ++b) rows.push_back({f, 3.0e6 + 1.0e5 * b, 120, 0.2, 101});
    return rows;
}

// 'L' or 'V' for one phase (its root's kind), '2' for a split, the status
// digit otherwise.
char label(int rc, const TpState& s) {
    if (rc != kOk) return char('0' + rc);
    if (s.phases == 2) return '2';
    return s.vapour_fraction == 0 ? 'L' : 'V';
}

const std::string kPath = std::string(VORN_TEST_DATA_DIR) + "/reference_tp_decisions.txt";

TEST(ReferenceTpDecisions, KeptWorksetAgreesWithFreshAndTheRecordedTable) {
    const std::vector<Row> rows = grid();
    std::vector<std::string> got;
    int kept_differs = 0;
    for (const Row& r : rows) {
        const Feed& feed = kFeeds[r.feed];
        std::string line;
        Workset kept;
        for (int k = 0; k < r.nT; ++k) {
            const double T = r.T0 + r.dT * k;
            Workset fresh;
            TpState s1, s2;
            const int rc1 = tp_state(feed.z, T, r.P, s1, fresh);
            const int rc2 = tp_state(feed.z, T, r.P, s2, kept);
            const char a = label(rc1, s1), b = label(rc2, s2);
            if (a != b && ++kept_differs <= 10)
                ADD_FAILURE() << feed.name << " T=" << T << " P=" << r.P << ": fresh " << a
                              << ", kept " << b;
            if (a == '2' && b == '2') {
                EXPECT_NEAR(s1.vapour_fraction, s2.vapour_fraction, 1e-8)
                    << feed.name << " T=" << T << " P=" << r.P;
            }
            line += a;
        }
        char head[96];
        std::snprintf(head, sizeof head, "%s %.9g %g %g ", feed.name, r.P, r.T0, r.dT);
        got.push_back(head + line);
    }
    EXPECT_EQ(kept_differs, 0);

    if (const char* w = std::getenv("VORN_WRITE_DECISIONS"); w && std::string(w) == "1") {
        std::ofstream out(kPath);
        out << "# The reference T,P state's decisions (tests/reference/decisions_test.cpp):\n"
               "# feed, P in Pa, first T and step in K, then one character a temperature:\n"
               "# L liquid, V vapour, 2 two phases, a digit the status of a failure.\n";
        for (const std::string& l : got) out << l << "\n";
        ASSERT_TRUE(out.good()) << kPath;
        std::printf("wrote %s\n", kPath.c_str());
        return;
    }
    std::ifstream in(kPath);
    ASSERT_TRUE(in.good()) << "missing " << kPath;
    std::vector<std::string> want;
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') want.push_back(l);
    ASSERT_EQ(want.size(), got.size()) << "the table's rows are not this grid's";
    int moved = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == want[i]) continue;
        // the row's head (feed, P, T0, dT) and each moved state
        std::istringstream a(got[i]), b(want[i]);
        std::string fa, fb, pa, pb, t0a, t0b, dta, dtb, la, lb;
        a >> fa >> pa >> t0a >> dta >> la;
        b >> fb >> pb >> t0b >> dtb >> lb;
        ASSERT_TRUE(fa == fb && pa == pb && t0a == t0b && dta == dtb && la.size() == lb.size())
            << "the table's row is not this grid's: " << want[i];
        for (size_t k = 0; k < la.size(); ++k)
            if (la[k] != lb[k] && ++moved <= 20)
                ADD_FAILURE() << fa << " P=" << pa << " T=" << std::stod(t0a) + std::stod(dta) * k
                              << ": recorded " << lb[k] << ", now " << la[k];
    }
    EXPECT_EQ(moved, 0) << "decisions moved";
}

}  // namespace
