// Batch mode: points from CSV in, one result row per point out.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "compute.h"
#include "files.h"
#include "units.h"

namespace vorn::cli {

struct BatchOptions {
    Routine routine = Routine::State;
    std::optional<Composition> composition;  // for inputs without composition columns (default air)
    bool composition_given = false;          // by --z
    double L = 1.0;                          // TLVN/PLVN: 0 dew point, 1 bubble point
    bool L_given = false;
    bool newton = false;                     // PH, PS, Tsat, Psat: the Newton routines (--method newton)
    int model = 0;                           // State: VORN_MODEL_* (--model)
    int threads = 0;
    Display display;
    int progress = -1;  // -1 when standard error is a terminal and the batch is long, 0 never, 1 always
};

// The input is read, computed and written in chunks of at most this many
// points or input bytes (whichever is reached first), so memory does not grow
// with the number of rows; a longer line is an error.
constexpr size_t kBatchChunkPoints = 8192;
constexpr size_t kBatchChunkBytes = 8u << 20;
constexpr size_t kBatchMaxLineBytes = 1u << 20;

struct BatchSummary {
    size_t points = 0;    // rows written
    size_t failed = 0;    // points the library could not compute
    size_t bad_rows = 0;  // rows that could not be read (status kBadRowStatus)
    std::string first_problem;  // "points.csv line 3: ...", the first of them
    size_t flagged = 0;   // points computed with a warning
};

// The status of a row whose cells could not be read: its input cells are
// copied, status_message says why, the fields are empty.
constexpr int kBadRowStatus = -2;

// Reads the points (a header row naming the inputs, then one row per point),
// evaluates them with the parallel batch routine and writes the header and one
// row per point: the input cells as read, the status and every named field.
// The cells are separated by commas, or by semicolons when the header row
// holds semicolons and no comma (then a decimal comma in a number cell is
// read as a point).  A header cell may name its unit, "P [bar]": cells of
// that column without a unit take it.  A row that cannot be read (a bad
// cell, a wrong number of cells) is written with status kBadRowStatus and
// the reason, and the batch goes on.  Rows are written chunk by chunk as
// they are computed, and out.finish() is called at the end.  Throws
// UsageError for a bad header and OutputError when a write fails.
BatchSummary run_batch(const BatchOptions& options, std::istream& in, Sink& out, std::ostream& err,
                       const char* input_name);

}  // namespace vorn::cli
