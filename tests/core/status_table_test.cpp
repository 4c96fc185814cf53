// The status table against the two other places that name the codes: the C
// enum of the public header and the table of docs/routines.md.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/status.h"
#include "core/status_table.h"

namespace vorn {
namespace {

std::string read(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kRoot = std::string(VORN_TEST_DATA_DIR) + "/../..";

// name -> code of every row that `row` matches inside [from, to) of text.
std::map<std::string, int> codes_in(const std::string& text, const std::string& from,
                                    const std::string& to, const std::regex& row) {
    std::map<std::string, int> codes;
    const size_t a = text.find(from);
    EXPECT_NE(a, std::string::npos) << "no '" << from << "'";
    if (a == std::string::npos) return codes;
    const size_t b = text.find(to, a);
    const std::string part = text.substr(a, b == std::string::npos ? std::string::npos : b - a);
    for (std::sregex_iterator it(part.begin(), part.end(), row), end; it != end; ++it) {
        const std::string name = (*it)[2];
        EXPECT_EQ(codes.count(name), 0u) << name << " twice";
        codes[name] = std::stoi((*it)[1]);
    }
    return codes;
}

std::map<std::string, int> table_codes() {
    std::map<std::string, int> codes;
    for (const StatusInfo& s : kStatusTable) codes[s.name] = s.code;
    return codes;
}

TEST(StatusTable, RowsAreDistinctAndEachCodeFindsItsRow) {
    std::set<int> codes;
    std::set<std::string> names;
    for (const StatusInfo& s : kStatusTable) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(codes.insert(s.code).second);
        EXPECT_TRUE(names.insert(s.name).second);
        EXPECT_GT(std::string(s.message).size(), 5u);
        EXPECT_EQ(status_info(s.code), &s);
    }
    // the intermediate codes of the saturation refinement are no caller's
    EXPECT_EQ(status_info(status::kTsatrfMoved), nullptr);
    for (int code : {-1, 10, 17, 55, 59, 83, 1000}) EXPECT_EQ(status_info(code), nullptr) << code;
}

TEST(StatusTable, HeaderEnumHasTheTableCodesUnderTheTableNames) {
    // the status enum: from VORN_OK to the end of its braces; the numbers
    // (the enum's value) and the names (the table's own string) agree
    const std::regex row(R"((VORN_[A-Z_]+) = (\d+)\b)");
    std::map<std::string, int> header;
    const std::string text = read(kRoot + "/include/vorn32.h");
    const size_t a = text.find("VORN_OK = 0,");
    ASSERT_NE(a, std::string::npos);
    const std::string part = text.substr(a, text.find("};", a) - a);
    for (std::sregex_iterator it(part.begin(), part.end(), row), end; it != end; ++it)
        header[(*it)[1]] = std::stoi((*it)[2]);
    EXPECT_EQ(header, table_codes());
}

TEST(StatusTable, DocsTableListsTheTableCodesUnderTheTableNames) {
    const std::regex row(R"(\n\| (\d+) \| `(VORN_[A-Z_]+)` \|)");
    EXPECT_EQ(codes_in(read(kRoot + "/docs/routines.md"), "## Status codes", "\n## ", row),
              table_codes());
}

}  // namespace
}  // namespace vorn
