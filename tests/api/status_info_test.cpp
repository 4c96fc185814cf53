// vorn_status_info through the shared library: every code of the header's
// status enum under its own name, with vorn_status_message's text; any other
// code refused with the outputs left alone.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "vorn32.h"

namespace {

// Treats the text of vorn32.h as the reference: a regex pulls name and number pairs out of the
// status enum, and each is looked up through the library. The second test probes numbers outside
// the enum with sentinel pointers.
TEST(StatusInfo, EveryHeaderCodeHasItsNameAndMessage) {
    std::ifstream in(std::string(VORN_TEST_DATA_DIR) + "/../../include/vorn32.h");
    ASSERT_TRUE(in.good());
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    const size_t a = text.find("VORN_OK = 0,");
    ASSERT_NE(a, std::string::npos);
    // Cutting at the first closing brace keeps VORN_ constants declared after the enum out of the
    // rows.
    const std::string part = text.substr(a, text.find("};", a) - a);
    const std::regex row(R"((VORN_[A-Z_]+) = (\d+)\b)");
    int rows = 0;
    for (std::sregex_iterator it(part.begin(), part.end(), row), end; it != end; ++it, ++rows) {
        const std::string name = (*it)[1];
        const int code = std::stoi((*it)[2]);
        SCOPED_TRACE(name);
        const char* got_name = nullptr;
        const char* got_message = nullptr;
        ASSERT_EQ(vorn_status_info(code, &got_name, &got_message), 0);
        EXPECT_EQ(std::string(got_name), name);
        EXPECT_STREQ(got_message, vorn_status_message(code));
        EXPECT_STRNE(got_message, "unknown status");
        EXPECT_EQ(vorn_status_info(code, nullptr, nullptr), 0);
    }
    // Guards against a pattern that matches nothing, which would let the loop pass unchecked; a
    // new status code needs this count raised.
    EXPECT_EQ(rows, 24);
}

TEST(StatusInfo, OtherCodesAreRefusedAndTouchNothing) {
    // Negative, very large and in-between numbers, so a plain range check would not pass.
    for (int code : {-1, 10, 17, 55, 59, 64, 67, 79, 83, 1 << 30}) {
        const char* name = "kept";
        const char* message = "kept";
        EXPECT_EQ(vorn_status_info(code, &name, &message), 1) << code;
        EXPECT_STREQ(name, "kept");
        EXPECT_STREQ(message, "kept");
        EXPECT_STREQ(vorn_status_message(code), "unknown status");
    }
}

}  // namespace
