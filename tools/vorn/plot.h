// Pictures through gnuplot, run as a child process (no shell) that reads a
// generated script on its standard input and writes the image to a private
// temporary file, which replaces the requested file once it is complete and
// checked to be a picture of the requested type.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "files.h"

namespace vorn::cli {

// The picture could not be made or written: exit status 3.
struct PlotError : OutputError {
    using OutputError::OutputError;
};

enum class ImageFormat { PNG, SVG };
// From the extension of the output file (.png or .svg, any case); throws
// UsageError for anything else.
ImageFormat image_format(const std::string& path);

struct Series {
    std::string title;  // legend entry (gnuplot enhanced text)
    std::string style;  // "lines", "dashed", "linespoints" or "points"
    std::string colour; // "#1f77b4"
    std::vector<std::pair<double, double>> xy;
};

struct Plot {
    std::string title;
    std::string xlabel;
    std::string ylabel;
    bool logy = false;
    double ymin = 0.0, ymax = 0.0;           // the y axis's range; ymax <= ymin: from the data
    std::string key_position = "top left";  // gnuplot key placement words
    std::vector<Series> series;
};

// No point of a diagram could be computed, so there is nothing to draw: a
// failed calculation (exit status 1), not a file error.
struct EmptyPlotError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Throws EmptyPlotError naming `what` when no series of the plot holds a point.
void check_not_empty(const Plot& plot, const std::string& what);

// The points of the plot as CSV: a header "series,x: XLABEL,y: YLABEL" and
// one row per point (series title, x, y as drawn), so the numbers behind a
// picture can be read back.
std::string plot_data_csv(const Plot& plot);

// The data of a plot as JSON (what `vorn diagram ... --json` prints):
// {"title", "xlabel", "ylabel", "logy", "yrange" (when set: [low, high]),
// "series": [{"title", "style", "colour", "points": [[x, y], ...]}]}, in the
// units of the axis labels.
nlohmann::ordered_json plot_json(const Plot& plot);

// The complete gnuplot script.  Every text is written as a single-quoted
// gnuplot string with its quotes doubled and control characters removed, so
// no text can end the string and start a command; the script names no file.
std::string gnuplot_script(const Plot& plot, ImageFormat format);

// True when `image` starts as a PNG file does, or (SVG) is XML text holding
// an <svg element.
bool looks_like(const std::string& image, ImageFormat format);

// Renders the plot into `target` (its format from the target's name) and
// finishes it, so the file is replaced only by a complete picture of the
// right type.  The gnuplot program is taken from the environment variable
// VORN_GNUPLOT, or found as "gnuplot" on the PATH.  The temporary files are
// removed, and gnuplot stopped, when the program is stopped by a signal.
void render(const Plot& plot, const std::string& path, ReplacementFile& target);

}  // namespace vorn::cli
