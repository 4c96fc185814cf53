// The library's version: vorn_version() is the header's
// VORN32_VERSION_STRING, spelled from VORN32_VERSION_MAJOR.MINOR.PATCH.
#include <gtest/gtest.h>

#include <string>

#include "vorn32.h"

TEST(Version, LibraryReportsTheVersionOfItsHeader) {
    const char* version = vorn_version();
    // Fatal on null, because building a std::string from a null pointer below is undefined
    // behaviour.
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version, VORN32_VERSION_STRING);
    // Numbers 1, 2 and 3 would require exactly "1.2.3", so a suffix or leading zero fails.
    EXPECT_EQ(std::string(version), std::to_string(VORN32_VERSION_MAJOR) + "." +
                                        std::to_string(VORN32_VERSION_MINOR) + "." +
                                        std::to_string(VORN32_VERSION_PATCH));
    // Compares addresses, not characters.
    EXPECT_EQ(vorn_version(), version) << "one static string, the same on every call";
}
