// Shared pieces of the program's tests: the program run in this process or
// as a child process, scratch folders, and reading files and CSV.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli.h"

namespace vorn::cli::tests {

struct Outcome {
    int code = -1;
    std::string out, err;
};

// The program in this process.
inline Outcome vorn(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "vorn");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::istringstream in(input);
    std::ostringstream out, err;
    Outcome r;
    r.code = run(static_cast<int>(argv.size()), argv.data(), in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The names in a folder, "." and ".." left out.
inline std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

// A private scratch directory, removed with its files at the end of a test.
struct Scratch {
    std::string dir;
    Scratch() {
        char templ[] = "/tmp/vorn-cli-test-XXXXXX";
        dir = ::mkdtemp(templ);
    }
    ~Scratch() {
        // Only files this test made (or the program left) live here; remove them one by one.
        for (const std::string& f : made) ::unlink(f.c_str());
        for (const std::string& f : listing(dir)) {
            const std::string p = dir + "/" + f;
            if (::unlink(p.c_str()) != 0) ::rmdir(p.c_str());
        }
        ::rmdir(dir.c_str());
    }
    std::string file(const std::string& name) {
        made.push_back(dir + "/" + name);
        return made.back();
    }
    std::vector<std::string> made;
};

// A stand-in for gnuplot: a shell script.
inline std::string fake_plotter(Scratch& s, const std::string& body) {
    const std::string path = s.file("plotter.sh");
    write_file(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0700);
    return path;
}

struct ExeOptions {
    std::string stdout_path;                                  // default: a scratch file
    std::vector<std::pair<std::string, std::string>> env;    // set in the child
};

// Starts the built program with standard input, output and error on these files.
inline pid_t spawn_vorn(const std::vector<std::string>& args, const std::string& in_path, const std::string& out_path,
                        const std::string& err_path, const ExeOptions& options = {}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open(in_path.c_str(), O_RDONLY);
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (const auto& kv : options.env) ::setenv(kv.first.c_str(), kv.second.c_str(), 1);
        // An interactive Ctrl-C reaches a program whose SIGINT is not ignored.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(VORN_EXE));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(VORN_EXE, argv.data());
        ::_exit(127);
    }
    return pid;
}

// The built program as a child process, with `input` on its standard input.
inline Outcome vorn_exe(const std::vector<std::string>& args, const std::string& input = "",
                        const ExeOptions& options = {}) {
    Scratch s;
    const std::string in_path = s.file("stdin"), err_path = s.file("stderr");
    const std::string out_path = options.stdout_path.empty() ? s.file("stdout") : options.stdout_path;
    write_file(in_path, input);
    const pid_t pid = spawn_vorn(args, in_path, out_path, err_path, options);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (options.stdout_path.empty()) r.out = slurp(out_path);
    r.err = slurp(err_path);
    return r;
}

inline int lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

// One CSV line: quoted cells may hold commas and doubled quotes.
inline std::vector<std::string> split_csv_line(const std::string& line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

inline std::vector<std::vector<std::string>> parse_csv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) rows.push_back(split_csv_line(line));
    return rows;
}

}  // namespace vorn::cli::tests
