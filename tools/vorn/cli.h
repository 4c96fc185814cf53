// The command line of the program: subcommands, options, help and errors.
#pragma once

#include <iosfwd>

namespace vorn::cli {

// Exit statuses.
enum Exit {
    kExitOk = 0,
    kExitCalculation = 1,  // the library reported a failure
    kExitUsage = 2,        // a bad argument or input file
    kExitOutput = 3,       // a file or picture could not be written
};

// Runs the program as `vorn argv[1] ...`; results go to `out`, errors (one
// line each), warnings and the progress bar to `err`.
int run(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace vorn::cli
