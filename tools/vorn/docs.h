// The manual page and the bash completion of the program, generated from its
// command line (the subcommands, their options and help texts), so they say
// what --help says.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace vorn::cli {

// A manual page in man(7) format: name, synopsis, every command with its
// description, options and footer, exit statuses.
std::string man_page(const CLI::App& app, const std::string& version);

// A bash completion script: subcommands, the options of each, the values of
// --units, --basis, --method, --z and the routine of batch and table, file
// names after -o, -i and --data.
std::string bash_completion(const CLI::App& app);

}  // namespace vorn::cli
