// The command line of the program: subcommands, options, help and errors.
// The parser fills in the requests of the commands layer (commands.h) and
// prints their results; it knows nothing of the server, which is added to
// it as one more subcommand (program.cpp).
#pragma once

#include <functional>
#include <iosfwd>
#include <vector>

namespace CLI {
class App;
}

namespace vorn::cli {

// Exit statuses.
enum Exit {
    kExitOk = 0,
    kExitCalculation = 1,  // the library reported a failure
    kExitUsage = 2,        // a bad argument or input file
    kExitOutput = 3,       // a file or picture could not be written
};

// Runs the program as `vorn argv[1] ...`; results go to `out`, errors (one
// line each), warnings and the progress bar to `err`. Every subcommand,
// vorn serve included (defined in program.cpp).
int run(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);

// A subcommand defined outside the parser: `add` declares it and its
// options on the program's parser (after the diagrams), `run` runs it once
// they are read. A UsageError it throws is reported as the parser's own.
struct Subcommand {
    std::function<CLI::App*(CLI::App& program)> add;
    std::function<int(std::ostream& out, std::ostream& err)> run;
};

// The parser's subcommands and `more`.
int run_with(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
             const std::vector<Subcommand>& more);

}  // namespace vorn::cli
