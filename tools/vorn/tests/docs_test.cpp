// The manual page and the bash completion: generated from the command line,
// so every command and option of --help is in them, and the completion
// completes in a real bash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "support.h"

namespace vorn::cli {
namespace {

using namespace tests;

// Runs the program for its manual page and bash completion and checks both against the rest of the
// command line. For each command path in this table, the long options are scraped from --help and
// looked up, roff-escaped, in that command's own section of the manual. The completion script is
// sourced by a real bash with the completion variables set by hand, and the replies are compared
// with exact lists. Both texts must also equal the copies beside the executable. A new command has
// to be added to this table, or its options are not compared.
const std::vector<std::vector<std::string>> kCommands = {
    {"state"}, {"ph"}, {"ps"}, {"tsat"}, {"psat"}, {"bubble"}, {"dew"}, {"batch"}, {"table"},
    {"pq"},    {"tq"},
    {"diagram", "txy"}, {"diagram", "envelope"}, {"diagram", "th"}, {"diagram", "ph"}, {"diagram", "ts"}};

// The long option names that --help of a command lists ("--z", "--units", ...).
std::vector<std::string> help_options(const std::vector<std::string>& command) {
    std::vector<std::string> args = command;
    args.push_back("--help");
    const Outcome r = vorn(args);
    EXPECT_EQ(r.code, kExitOk);
    std::vector<std::string> names;
    size_t at = 0;
    while ((at = r.out.find("--", at)) != std::string::npos) {
        // The name ends at the first character that is neither alphanumeric nor a dash, so
        // "--z,--composition" gives "--z" first and the scan goes on from the comma.
        size_t end = at + 2;
        while (end < r.out.size() && (std::isalnum(static_cast<unsigned char>(r.out[end])) || r.out[end] == '-')) ++end;
        // Only names at the start of an option line ("  -z,--z,--composition TEXT").
        const size_t line = r.out.rfind('\n', at);
        // On the first line of the output rfind gives npos, and npos + 1 wraps to 0, so head still
        // starts at the beginning of the text.
        const std::string head = r.out.substr(line + 1, at - line - 1);
        // For "--composition" the head is "  -z,--z,", which passes. A bracket, digit or full stop
        // before the dashes marks running text and drops the name, and a bare "--" is dropped by
        // the length test.
        if (head.find_first_not_of(" -,abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos &&
            end > at + 2)
            names.push_back(r.out.substr(at, end - at));
        at = end;
    }
    return names;
}

// Turns "--T-min" into "\-\-T\-min", the form in which the page has to spell its dashes for the
// searches below to match.
std::string roff_name(const std::string& option) {
    std::string s;
    for (char c : option) s += c == '-' ? std::string("\\-") : std::string(1, c);
    return s;
}

TEST(Docs, ManPageHoldsEveryCommandAndOption) {
    const Outcome man = vorn({"--help-man"});
    ASSERT_EQ(man.code, kExitOk);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(man.out.rfind(".TH VORN 1 ", 0), 0u);
    for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH \"EXIT STATUS\"", ".SH EXAMPLES"})
        EXPECT_NE(man.out.find(section), std::string::npos) << section;
    for (const auto& command : kCommands) {
        std::string path;
        for (const auto& w : command) path += (path.empty() ? "" : " ") + w;
        SCOPED_TRACE(path);
        const size_t section = man.out.find(".SH \"vorn " + roff_name(path) + "\"\n");
        ASSERT_NE(section, std::string::npos);
        // For the last section find gives npos, and substr then cuts the oversized length to the
        // end of the page.
        const size_t end = man.out.find("\n.SH ", section + 1);
        const std::string text = man.out.substr(section, end - section);
        const auto options = help_options(command);
        // Without a lower bound, a change in the --help layout that yields no names would let the
        // loop below pass with nothing compared.
        EXPECT_GT(options.size(), 2u);
        for (const std::string& o : options) EXPECT_NE(text.find(roff_name(o)), std::string::npos) << o;
    }
    // No line of text starts a roff request by accident.
    size_t at = 0;
    while ((at = man.out.find("\n.", at)) != std::string::npos) {
        const std::string request = man.out.substr(at + 1, 3);
        EXPECT_TRUE(request == ".TH" || request == ".SH" || request == ".TP" || request == ".PP" ||
                    request == ".nf" || request == ".fi" || request == ".br" || request == ".SS")
            << man.out.substr(at + 1, 40);
        ++at;
    }
    // The build wrote the same page beside the program.
    const std::string exe = VORN_EXE;
    EXPECT_EQ(slurp(exe.substr(0, exe.rfind('/')) + "/vorn.1"), man.out);
}

// The words bash completes for a command line (the last word being typed).
std::string complete(const std::string& script, const std::vector<std::string>& words) {
    Scratch s;
    const std::string path = s.file("completion.bash"), out = s.file("out"), run = s.file("run.sh");
    write_file(path, script);
    std::string array;
    // Single quotes keep an empty last word as an array element of its own; a word that itself
    // holds a single quote would break the script.
    for (const auto& w : words) array += " '" + w + "'";
    write_file(run, "source '" + path + "'\nCOMP_WORDS=(" + array + ")\nCOMP_CWORD=" +
                        std::to_string(words.size() - 1) + "\n_vorn\nprintf '%s\\n' \"${COMPREPLY[@]}\" > '" + out +
                        "'\n");
    const std::string command = "bash --norc --noprofile '" + run + "' 2>/dev/null";
    // The text returned on failure equals none of the expected lists, so the comparison reports
    // it.
    if (std::system(command.c_str()) != 0) return "bash failed";
    return slurp(out);
}

TEST(Docs, BashCompletesCommandsOptionsAndValues) {
    const Outcome r = vorn({"--completion", "bash"});
    ASSERT_EQ(r.code, kExitOk);
    if (std::system("bash --version > /dev/null 2>&1") != 0) {
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") FAIL() << "bash is not installed (CI=true)";
        GTEST_SKIP() << "bash is not installed";
    }
    struct Case {
        std::vector<std::string> words;
        std::string expected;  // the completions, one a line
    };
    const Case cases[] = {
        {{"vorn", "ta"}, "table\n"},
        {{"vorn", "diagram", ""}, "txy\nenvelope\nth\nph\nts\n--help\n"},
        {{"vorn", "diagram", "ph", "--P-m"}, "--P-min\n--P-max\n"},
        {{"vorn", "state", "--ba"}, "--basis\n"},
        {{"vorn", "htvn", "--ba"}, "--basis\n"},
        {{"vorn", "state", "--units", "e"}, "engineering\n"},
        {{"vorn", "ph", "--z", "air-"}, "air-no-argon\n"},
        {{"vorn", "table", "ts"}, "tsat\n"},
        {{"vorn", "batch", "t"}, "tsat\ntq\ntrho\n"},
        {{"vorn", "table", "state", "--T", "80", "--fi"}, "--fields\n"},
        {{"vorn", "batch", "state", "--no"}, "--no-progress\n"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& w : c.words) line += w + " ";
        SCOPED_TRACE(line);
        EXPECT_EQ(complete(r.out, c.words), c.expected);
    }
    const std::string exe = VORN_EXE;
    EXPECT_EQ(slurp(exe.substr(0, exe.rfind('/')) + "/vorn.bash"), r.out);
}

}  // namespace
}  // namespace vorn::cli
