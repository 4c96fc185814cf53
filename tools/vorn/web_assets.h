// The page's files (tools/vorn/web), built into the program so that `vorn
// serve` reads no file at run time.  The table is generated at build time by
// cmake/EmbedFiles.cmake.
#pragma once

#include <cstddef>
#include <string>

namespace vorn::cli {

struct WebAsset {
    const char* path;  // "/index.html"
    const char* type;  // "text/html; charset=utf-8"
    const char* data;
    size_t size;
};

// The file served at `path`, or nullptr.
const WebAsset* find_web_asset(const std::string& path);

}  // namespace vorn::cli
