// Output that is written whole or not at all: every write checked, files
// replaced only when complete, temporary files removed on SIGINT, SIGTERM and
// SIGHUP.
#pragma once

#include <sys/types.h>

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <utility>

namespace vorn::cli {

// A result could not be written: exit status 3.
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ": No space left on device" for a non-zero errno value, else "".
std::string reason(int error_number);

// Where the results go.  write() throws OutputError when the bytes cannot be
// written; finish() makes everything written final (or throws).
class Sink {
public:
    virtual ~Sink() = default;
    virtual void write(const std::string& data) = 0;
    virtual void finish() = 0;
};

// A stream (standard output), checked after every write.
class StreamSink : public Sink {
public:
    StreamSink(std::ostream& out, std::string name) : out_(out), name_(std::move(name)) {}
    void write(const std::string& data) override;
    void finish() override;

private:
    void check();
    std::ostream& out_;
    std::string name_;
};

// Writes `data` to `out`, flushes and throws OutputError when the stream failed.
void write_checked(std::ostream& out, const std::string& data, const char* name = "standard output");

// A file that replaces `path` only when finish() succeeds.  The constructor
// creates a temporary file in the target's folder (so the folder is known to
// be writable before any work is done); destroying the object without
// finish() -- an error, an exception, a signal -- removes the temporary and
// leaves an existing file at `path` as it was.  The new file gets the old
// file's permissions, or 0666 less the umask; when `path` is a symbolic link,
// the file it points to is replaced and the link kept.
class ReplacementFile : public Sink {
public:
    explicit ReplacementFile(const std::string& path);
    ~ReplacementFile() override;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    void write(const std::string& data) override;
    void write(const char* data, size_t size);
    void finish() override;
    const std::string& temporary_path() const { return temp_; }

private:
    std::string path_, temp_;
    int fd_ = -1;
    int slot_ = -1;
};

// Paths removed when the program is stopped by SIGINT, SIGTERM or SIGHUP
// (files first, in the reverse order of registration); the handlers are
// installed by the first registration and re-raise the signal afterwards.
// Returns a slot for forget_on_signal, or -1 when all slots are taken.
int remove_on_signal(const std::string& path, bool directory);
void forget_on_signal(int slot);
// A child process that is sent SIGTERM on such a signal (0: none).
void kill_on_signal(pid_t child);

}  // namespace vorn::cli
