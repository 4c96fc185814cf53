// vorn_version(): the version of the library, the one of its header. The
// build passes CMakeLists.txt's project(VERSION) in VORN32_PROJECT_VERSION_*;
// the header's numbers must be the same.
#include "vorn32.h"

#if defined(VORN32_PROJECT_VERSION_MAJOR)
static_assert(VORN32_VERSION_MAJOR == VORN32_PROJECT_VERSION_MAJOR &&
                  VORN32_VERSION_MINOR == VORN32_PROJECT_VERSION_MINOR &&
                  VORN32_VERSION_PATCH == VORN32_PROJECT_VERSION_PATCH,
              "VORN32_VERSION_* in include/vorn32.h differ from project(VERSION) in CMakeLists.txt");
#endif

namespace {

constexpr bool same_text(const char* a, const char* b) {
    return *a == *b && (*a == '\0' || same_text(a + 1, b + 1));
}

// The string spelled from the numbers, as the header's string must be.
#define VORN32_TEXT(x) #x
#define VORN32_NUMBER_TEXT(x) VORN32_TEXT(x)
constexpr const char kFromNumbers[] = VORN32_NUMBER_TEXT(VORN32_VERSION_MAJOR) "." VORN32_NUMBER_TEXT(
    VORN32_VERSION_MINOR) "." VORN32_NUMBER_TEXT(VORN32_VERSION_PATCH);
static_assert(same_text(kFromNumbers, VORN32_VERSION_STRING),
              "VORN32_VERSION_STRING differs from VORN32_VERSION_MAJOR.MINOR.PATCH");

}  // namespace

extern "C" VORN_API const char* vorn_version(void) { return VORN32_VERSION_STRING; }
