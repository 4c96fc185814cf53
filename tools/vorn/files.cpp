/*
 * Puts output in place only when it is complete, and cleans up when a signal ends the program.
 * ReplacementFile fills a temporary file beside its target and renames it over the target in
 * finish(); StreamSink does the checked writing for streams. Both report failures as OutputError
 * with the errno text. The temporary's path also sits in a fixed table of slots shared with the
 * signal handler, so a path is registered when its file is created and its slot freed once the
 * file is renamed or deleted.
 */
#include "files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn::cli {
namespace {

// The signal handler reads these; a slot is filled before it is marked used.
constexpr int kSlots = 16;
constexpr size_t kPathBytes = 4096;
// Static storage of fixed size, because the handler may interrupt an allocation and so must not
// touch the heap or a std::string.
char g_paths[kSlots][kPathBytes];
volatile std::sig_atomic_t g_used[kSlots];      // 0 free, 1 file, 2 directory
volatile std::sig_atomic_t g_order[kSlots];     // registration number, for the reverse order
volatile std::sig_atomic_t g_registrations = 0;
volatile pid_t g_child = 0;
std::atomic<bool> g_installed{false};

// Runs in signal context, so it calls only functions POSIX allows there: kill, rmdir, unlink,
// signal and raise.
extern "C" void remove_and_reraise(int sig) {
    const pid_t child = g_child;
    if (child > 0) ::kill(child, SIGTERM);
    // Latest registration first: files before the directory that holds them.
    for (;;) {
        // Picks the used slot with the highest registration number on each pass. With a directory
        // registered as 1 and its files as 2, 3 and 4, the order is 4, 3, 2, 1, so rmdir finds the
        // directory empty.
        int latest = -1;
        for (int i = 0; i < kSlots; ++i)
            if (g_used[i] && (latest < 0 || g_order[i] > g_order[latest])) latest = i;
        if (latest < 0) break;
        if (g_used[latest] == 2)
            ::rmdir(g_paths[latest]);
        else
            ::unlink(g_paths[latest]);
        // Cleared whether or not the removal worked; otherwise a path that cannot be removed would
        // be picked forever.
        g_used[latest] = 0;
    }
    // With the default action restored, the raised signal ends the process, and its parent sees
    // death by that signal rather than an ordinary exit. The signal is blocked while its handler
    // runs, so it takes effect on return.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void install_handlers() {
    if (g_installed.exchange(true)) return;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = remove_and_reraise;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old;
        // A signal the caller chose to ignore (nohup, a background job) stays ignored.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &sa, nullptr);
    }
}

// Gives "." for "out.png", "/" for "/out.png" and "a/b" for "a/b/out.png".
std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string reason(int error_number) {
    return error_number ? std::string(": ") + std::strerror(error_number) : std::string();
}

int remove_on_signal(const std::string& path, bool directory) {
    // Leaves room for the terminating null, so the longest path that fits has 4095 bytes. A longer
    // one also gets -1, and the caller goes on without removal on a signal.
    if (path.size() >= kPathBytes) return -1;
    install_handlers();
    for (int i = 0; i < kSlots; ++i) {
        if (g_used[i]) continue;
        std::memcpy(g_paths[i], path.c_str(), path.size() + 1);
        g_order[i] = ++g_registrations;
        // Keeps the compiler from marking the slot used before its path and number are stored,
        // since a signal may arrive between any two of these steps.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        g_used[i] = directory ? 2 : 1;
        return i;
    }
    return -1;
}

// Ignores -1 and other out-of-range slots, so callers can pass on the result of remove_on_signal
// untested.
void forget_on_signal(int slot) {
    if (slot >= 0 && slot < kSlots) g_used[slot] = 0;
}

void kill_on_signal(pid_t child) {
    if (child > 0) install_handlers();
    g_child = child;
}

void StreamSink::check() {
    if (!out_) throw OutputError("cannot write " + name_ + reason(errno));
}

void StreamSink::write(const std::string& data) {
    // Cleared first so that check() cannot append the text of an older, unrelated error.
    errno = 0;
    out_.write(data.data(), static_cast<std::streamsize>(data.size()));
    check();
}

void StreamSink::finish() {
    errno = 0;
    // Buffered bytes may reach the device only here, so a full disk can first show up at this
    // flush.
    out_.flush();
    check();
}

void write_checked(std::ostream& out, const std::string& data, const char* name) {
    StreamSink sink(out, name);
    sink.write(data);
    sink.finish();
}

ReplacementFile::ReplacementFile(const std::string& requested) : path_(requested) {
    if (requested.empty()) throw OutputError("no output file name");
    // A symbolic link stays a link: the file it points to is replaced.
    struct stat link;
    if (::lstat(requested.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = ::realpath(requested.c_str(), nullptr)) {
            path_ = resolved;
            std::free(resolved);
        }
    }
    const std::string& path = path_;
    struct stat target;
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) throw OutputError("cannot write " + path + ": it is a directory");
    if (exists && !S_ISREG(target.st_mode))
        throw OutputError("cannot write " + path + ": not a regular file (results are written to a "
                          "temporary file and renamed over the target)");
    const std::string folder = folder_of(path);
    // The temporary shares the target's folder because rename works only within one file system.
    // For "out/a.png" the template is "out/.a.png.vorn-XXXXXX", and mkstemp replaces the X's in
    // place.
    std::string buf = folder + "/." + name_of(path) + ".vorn-XXXXXX";
    fd_ = ::mkstemp(&buf[0]);
    if (fd_ < 0) {
        // Saved before the message is built, since the string work may change errno.
        const int e = errno;
        throw OutputError("cannot write " + path + ": cannot create a file in " + folder + reason(e));
    }
    temp_ = buf;
    slot_ = remove_on_signal(temp_, false);
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    mode_t mode;
    if (exists) {
        mode = target.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is put back at once. A mask of 022 gives
        // 0666 & ~022 = 0644; without the fchmod the file would keep the 0600 of mkstemp.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd_, mode);
}

// After a successful finish() all three members are reset and nothing happens here; otherwise the
// temporary is closed, deleted and then forgotten.
ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
    forget_on_signal(slot_);
}

void ReplacementFile::write(const std::string& data) { write(data.data(), data.size()); }

void ReplacementFile::write(const char* data, size_t size) {
    if (fd_ < 0) throw OutputError("cannot write " + path_ + ": already closed");
    while (size > 0) {
        // write may accept only part of the data, so the loop moves on by n bytes and tries again
        // with the rest.
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            throw OutputError("cannot write " + path_ + reason(e));
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void ReplacementFile::finish() {
    if (fd_ < 0) throw OutputError("cannot write " + path_ + ": already closed");
    // EINVAL and EROFS mean that the file does not support syncing, which is no sign of lost data.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
        const int e = errno;
        throw OutputError("cannot write " + path_ + reason(e));
    }
    const int fd = fd_;
    // Cleared before close, so the destructor cannot close the same descriptor number again if
    // close reports an error.
    fd_ = -1;
    if (::close(fd) != 0) {
        const int e = errno;
        throw OutputError("cannot write " + path_ + reason(e));
    }
    // If this fails, temp_ and slot_ are still set and the destructor removes the temporary.
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        const int e = errno;
        throw OutputError("cannot replace " + path_ + reason(e));
    }
    forget_on_signal(slot_);
    slot_ = -1;
    temp_.clear();
}

}  // namespace vorn::cli
