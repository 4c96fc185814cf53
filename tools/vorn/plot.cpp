/*
 * Writes a Plot as JSON, CSV or a gnuplot script, and has gnuplot turn the script into an image.
 * render() makes the script first, then gives the child three files in a temporary directory as
 * its standard streams, waits for it and checks the image before the target is written and
 * finished. The directory, its files and the running child are registered with the signal
 * functions, so a signal cleans up much as the destructors do on a throw.
 */
#include "plot.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "output.h"
#include "units.h"

extern char** environ;

namespace vorn::cli {
namespace {

std::string quoted(const std::string& text) {
    std::string s = "'";
    for (char c : text) {
        // The text it's becomes 'it''s'. The unsigned cast keeps UTF-8 bytes, negative where char
        // is signed, from counting as control characters.
        if (c == '\'')
            s += "''";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            s += ' ';
        else
            s += c;
    }
    return s + "'";
}

std::string lower_extension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: out.d/plot has no extension, a/B.PNG gives
    // png.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string e = path.substr(dot + 1);
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        // write may take only part of the data, so the loop goes on from where it stopped. On
        // failure errno is left for the caller's message.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A file that cannot be opened reads as empty. The limit is tested between chunks of up to 4096
// bytes, so with a limit of 2000 the result can still hold 4096.
std::string read_file(const std::string& path, size_t limit) {
    std::string s;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && s.size() < limit) s.append(buf, n);
    std::fclose(f);
    return s;
}

// A private directory for the script, the image and gnuplot's messages,
// removed with everything in it when the render ends.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/vorn-plot-XXXXXX";
        // mkdtemp writes the chosen name over the six X, so it needs a writable buffer with its
        // terminating zero.
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data()))
            throw PlotError(std::string("cannot create a temporary directory: ") + std::strerror(errno));
        path_ = buf.data();
        slots_.push_back(remove_on_signal(path_, true));
    }
    ~TempDir() {
        // Files go first, as rmdir removes only an empty directory. The slots are given up last,
        // so a signal part-way still finds the paths registered.
        for (const std::string& f : files_) ::unlink(f.c_str());
        ::rmdir(path_.c_str());
        for (int slot : slots_) forget_on_signal(slot);
    }
    // Creates a new file in the directory (mode 0600) and returns its descriptor.
    int create(const char* name, std::string& full) {
        full = path_ + "/" + name;
        // O_EXCL refuses a name that already exists. O_CLOEXEC closes this descriptor in the
        // child, which keeps only the copies dup2 makes for its standard streams.
        const int fd = ::open(full.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) throw PlotError("cannot create " + full + ": " + std::strerror(errno));
        files_.push_back(full);
        slots_.push_back(remove_on_signal(full, false));
        return fd;
    }

private:
    std::string path_;
    std::vector<std::string> files_;
    std::vector<int> slots_;
};

// Closes its descriptor at the end of the scope, also on a throw; -1 stands for none. Do not copy
// one, as both would close the same descriptor.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

ImageFormat image_format(const std::string& path) {
    const std::string e = lower_extension(path);
    if (e == "png") return ImageFormat::PNG;
    if (e == "svg") return ImageFormat::SVG;
    throw UsageError("output file '" + path + "' must end in .png or .svg (the image format is taken from it)");
}

nlohmann::ordered_json plot_json(const Plot& plot) {
    nlohmann::ordered_json j;
    j["title"] = plot.title;
    j["xlabel"] = plot.xlabel;
    j["ylabel"] = plot.ylabel;
    j["logy"] = plot.logy;
    if (plot.ymax > plot.ymin) j["yrange"] = {plot.ymin, plot.ymax};
    nlohmann::ordered_json series = nlohmann::ordered_json::array();
    for (const Series& s : plot.series) {
        nlohmann::ordered_json one;
        one["title"] = s.title;
        one["style"] = s.style;
        one["colour"] = s.colour;
        nlohmann::ordered_json points = nlohmann::ordered_json::array();
        for (const auto& [x, y] : s.xy) points.push_back({x, y});
        one["points"] = points;
        series.push_back(one);
    }
    j["series"] = series;
    return j;
}

std::string gnuplot_script(const Plot& plot, ImageFormat format) {
    std::string s;
    s += "set encoding utf8\n";
    if (format == ImageFormat::PNG)
        s += "set terminal pngcairo size 1200,800 enhanced font 'DejaVu Sans,13' linewidth 1.5\n";
    else
        s += "set terminal svg size 1200,800 dynamic enhanced font 'DejaVu Sans,13' linewidth 1.5 "
             "background '#ffffff'\n";
    s += "set title " + quoted(plot.title) + " noenhanced\n";  // a composition's text as it is
    s += "set xlabel " + quoted(plot.xlabel) + "\n";
    s += "set ylabel " + quoted(plot.ylabel) + "\n";
    s += "set grid xtics ytics lc rgb '#b0b0b0' lw 0.8 dt 3\n";
    s += "set key " + plot.key_position + " box opaque spacing 1.3\n";
    s += "set border lw 1.2\n";
    s += "set mxtics\nset mytics\n";
    if (plot.logy) s += "set logscale y\nset format y '%.6g'\n";  // plain numbers on every decade
    if (plot.ymax > plot.ymin) s += "set yrange [" + format_exact(plot.ymin) + ":" + format_exact(plot.ymax) + "]\n";
    std::string plots;
    for (size_t i = 0; i < plot.series.size(); ++i) {
        const Series& ser = plot.series[i];
        // An empty series gets neither data nor a plot clause. Block names keep the series index,
        // so of three series with the middle one empty the script has $d0 and $d2.
        if (ser.xy.empty()) continue;
        const std::string block = "$d" + std::to_string(i);
        s += block + " << EOD\n";
        for (const auto& p : ser.xy) s += format_exact(p.first) + " " + format_exact(p.second) + "\n";
        s += "EOD\n";
        std::string style;
        if (ser.style == "points")
            style = "with points pt 7 ps 1.6";
        else if (ser.style == "dashed")
            style = "with lines lw 2.5 dt 2";
        else if (ser.style == "linespoints")
            style = "with linespoints lw 2.5 pt 7 ps 0.6";
        else
            style = "with lines lw 2.5";
        if (!plots.empty()) plots += ", \\\n     ";
        plots += block + " using 1:2 " + style + " lc rgb " + quoted(ser.colour) + " title " + quoted(ser.title);
    }
    if (plots.empty()) throw EmptyPlotError("nothing to plot: no point of the diagram converged");
    s += "plot " + plots + "\n";
    return s;
}

std::string plot_data_csv(const Plot& plot) {
    std::string s = csv_join({"series", "x: " + plot.xlabel, "y: " + plot.ylabel}, false) + "\n";
    for (const Series& ser : plot.series)
        for (const auto& p : ser.xy) s += csv_join({ser.title, format_exact(p.first), format_exact(p.second)}, true) + "\n";
    return s;
}

void check_not_empty(const Plot& plot, const std::string& what) {
    for (const Series& s : plot.series)
        if (!s.xy.empty()) return;
    throw EmptyPlotError("nothing to plot: " + what);
}

bool looks_like(const std::string& image, ImageFormat format) {
    if (format == ImageFormat::PNG) return image.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0;
    // A byte order mark of three bytes and white space may come before the markup. i can reach
    // image.size(), which compare accepts as a start and finds unequal.
    size_t i = image.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < image.size() && std::isspace(static_cast<unsigned char>(image[i]))) ++i;
    if (image.compare(i, 5, "<?xml") != 0 && image.compare(i, 4, "<svg") != 0 && image.compare(i, 9, "<!DOCTYPE") != 0)
        return false;
    // Asking for the closing tag as well rejects a picture that was cut off.
    return image.find("<svg", i) != std::string::npos && image.find("</svg>", i) != std::string::npos;
}

void render(const Plot& plot, const std::string& path, ReplacementFile& target) {
    // Both of these can throw, for a wrong extension or a plot without points, so they run before
    // a directory or process exists.
    const ImageFormat format = image_format(path);
    const std::string script = gnuplot_script(plot, format);

    // Declared before the descriptors, so it is destroyed after them and they are closed by the
    // time the files are removed.
    TempDir dir;
    std::string script_path, image_path, errors_path;
    Fd script_fd{dir.create("plot.gp", script_path)};
    Fd image_fd{dir.create("image", image_path)};
    Fd errors_fd{dir.create("errors", errors_path)};
    // The child's standard input shares this descriptor's file offset. Without going back to the
    // start it would begin at the end of the script and read nothing.
    if (!write_all(script_fd.fd, script.data(), script.size()) || ::lseek(script_fd.fd, 0, SEEK_SET) != 0)
        throw PlotError("cannot write the plot script: " + std::string(std::strerror(errno)));

    const char* env_program = std::getenv("VORN_GNUPLOT");
    const std::string program = env_program && *env_program ? env_program : "gnuplot";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, script_fd.fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, image_fd.fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors_fd.fd, STDERR_FILENO);
    std::vector<char> arg0(program.begin(), program.end());
    arg0.push_back('\0');
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    // A bare name is searched for on the PATH, one with a slash is run as it stands. The error
    // comes back in rc, not in errno.
    const int rc = program.find('/') == std::string::npos
                       ? ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ)
                       : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == 0) kill_on_signal(pid);
    if (rc != 0)
        throw PlotError("cannot run " + program + ": " + std::strerror(rc) +
                        " (the diagrams need gnuplot, Debian package gnuplot-nox)");
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) {
            kill_on_signal(0);
            throw PlotError(std::string("waiting for gnuplot: ") + std::strerror(errno));
        }
    }
    // Once the child is reaped its pid may go to another process, so it must no longer be a target
    // for SIGTERM.
    kill_on_signal(0);
    if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) {
        std::string msg = read_file(errors_path, 2000);
        for (char& c : msg)
            if (c == '\n' || c == '\r') c = ' ';
        // A failed exec may show up only in the child, as exit status 127, so it gets the same
        // advice as a failed spawn.
        if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 127)
            throw PlotError("cannot run " + program + " (the diagrams need gnuplot, Debian package gnuplot-nox)");
        throw PlotError("gnuplot failed: " + msg);
    }

    const std::string image = read_file(image_path, static_cast<size_t>(-1));
    if (image.empty()) throw PlotError("gnuplot produced an empty image; " + path + " is left as it was");
    // Exit status 0 is not enough, since VORN_GNUPLOT can name any program.
    if (!looks_like(image, format))
        throw PlotError(std::string("what ") + program + " wrote is not a " +
                        (format == ImageFormat::PNG ? "PNG" : "SVG") + " picture (it begins with " +
                        shown(image.substr(0, 40)) + "); " + path + " is left as it was");
    // The checks above throw before this point, which leaves the target unfinished and an existing
    // file as it was.
    target.write(image);
    target.finish();
}

}  // namespace vorn::cli
