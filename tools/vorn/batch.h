// Batch mode: points from CSV in, one result row per point out.
#pragma once

#include <iosfwd>
#include <optional>

#include "compute.h"
#include "files.h"
#include "units.h"

namespace vorn::cli {

struct BatchOptions {
    Routine routine = Routine::State;
    std::optional<Composition> composition;  // for inputs without composition columns
    double L = 1.0;                          // TLVN/PLVN: 0 dew point, 1 bubble point
    bool L_given = false;
    int threads = 0;
    UnitSystem units = UnitSystem::SI;
    int progress = -1;  // -1 when standard error is a terminal and the batch is long, 0 never, 1 always
};

// The input is read, computed and written in chunks of at most this many
// points or input bytes (whichever is reached first), so memory does not grow
// with the number of rows; a longer line is an error.
constexpr size_t kBatchChunkPoints = 8192;
constexpr size_t kBatchChunkBytes = 8u << 20;
constexpr size_t kBatchMaxLineBytes = 1u << 20;

struct BatchSummary {
    size_t points = 0;
    size_t failed = 0;
};

// Reads the points (a header row naming the inputs, then one row per point),
// evaluates them with the parallel batch routine and writes the header and one
// row per point: the input cells as read, the status and every named field.
// Rows are written chunk by chunk as they are computed, and out.finish() is
// called at the end.  Throws UsageError for a malformed input (the rows
// before it may have been written) and OutputError when a write fails.
BatchSummary run_batch(const BatchOptions& options, std::istream& in, Sink& out, std::ostream& err,
                       const char* input_name);

}  // namespace vorn::cli
