// `vorn serve` as a child process on a free loopback port, for the server's
// tests and its load test: started, its port read from the line it prints,
// its resident memory read from /proc, stopped with SIGTERM.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace vorn::cli::tests {

class Server {
public:
    // Runs `exe serve --port 0` plus `extra`; port() is 0 when it did not start.
    explicit Server(const std::string& exe, std::vector<std::string> extra = {}) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            std::vector<std::string> args = {exe, "serve", "--port", "0"};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        // "vorn serve: listening on http://127.0.0.1:PORT/ (...)"
        std::string line;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(fds[0]);
        const std::string mark = "http://127.0.0.1:";
        const size_t at = line.find(mark);
        if (at != std::string::npos) port_ = std::atoi(line.c_str() + at + mark.size());
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server() { stop(); }

    int port() const { return port_; }
    pid_t pid() const { return pid_; }

    // True while the process has not ended.
    bool alive() const {
        if (pid_ <= 0) return false;
        int status = 0;
        return ::waitpid(pid_, &status, WNOHANG) == 0;
    }

    // Resident memory in kB (VmRSS), 0 when it cannot be read.
    long rss_kb() const {
        std::ifstream f("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(f, line);)
            if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
        return 0;
    }

    // SIGTERM and the exit status (-1 when it did not exit normally).
    int stop() {
        if (pid_ <= 0) return exit_;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exit_;
    }

private:
    pid_t pid_ = 0;
    int port_ = 0;
    int exit_ = -1;
};

}  // namespace vorn::cli::tests
