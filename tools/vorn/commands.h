// The program's computations, each a request (the option values as typed)
// answered with a result in one rendering (text, CSV or JSON). The command
// line (cli.cpp) and the web API (api.cpp) are two ways of filling in a
// request; neither computes or formats anything of its own.
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch.h"
#include "compute.h"
#include "plot.h"
#include "table.h"
#include "units.h"

namespace vorn::cli {

// A calculation that the library reported as failed (exit status 1, HTTP 422).
struct CalculationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The option values of one command, as typed (empty: not given).
struct Args {
    std::string z = "air";
    std::string P, T, h, s, q, rho;
    bool bubble = false, dew = false;
    bool json = false, csv = false;
    std::string units = "SI";
    std::string basis;
    // batch and table: the routine named by the argument
    std::string routine;
    int threads = 0;
    // diagrams
    std::string argon = "0";
    std::string method = "eos";  // txy: eos or kvalue
    // tsat, psat, ph, ps: legacy (TLVN/PLVN/THVN/TSVN) or newton (vorn_tsat/
    // vorn_psat/vorn_ph/vorn_ps); empty: the routine's default (default_newton)
    std::string solver;
    // legacy or reference
    std::string model = "legacy";
    std::string T_min, T_max, step = "0.5", P_min, P_max;
    std::string points;  // empty: the diagram's default
    // tables
    std::string fields, outer;
};

// What a command answers: its output in the format asked for, and what it
// has to say besides (warnings, a summary), whole lines, for standard error.
struct Reply {
    std::string body;
    std::string notes;
};

// "vorn state", "vorn table", "vorn diagram txy": how messages name a command.
std::string command_title(const std::string& command);

// The methods and models of the routines.
// Tsat and Psat run the Newton routines unless told otherwise; ph and ps the
// legacy searches.
bool default_newton(Routine r);
// PH, PS, Tsat and Psat have a legacy and a Newton method.
bool has_method(Routine r);
// Every routine but BUBBLE and DEW is offered on the reference model.
bool takes_model(Routine r);
// The values of --method (of the routines that have two) and of --model.
const std::vector<std::string>& method_names();  // legacy, newton
const std::vector<std::string>& model_names();   // legacy, reference

// The routine named by the argument of batch and table (UsageError if none).
const RoutineInfo& routine_argument(const std::string& name);

// One point: `a.json`, `a.csv` or else the text table. Throws UsageError for
// a bad input, CalculationError when the library fails.
Reply point_command(Routine r, const Args& a);

// A table: the request read from the options (UsageError), then computed
// and formatted (the summary of failed and flagged points as notes).
TableOptions table_request(const Args& a);
Reply table_command(const TableOptions& t);

// A batch: the options read (UsageError); what the summary of a finished
// batch has to say.
BatchOptions batch_request(const Args& a);
std::string batch_notes(const BatchSummary& s);

// A diagram ("txy", "envelope", "th", "ph", "ts"): the axes' units (and the
// thread count checked), the plot computed (its notes written to `notes` as
// they come), and its data as JSON.
Display diagram_display(const Args& a);
Plot diagram_plot(const std::string& kind, const Args& a, const Display& display, std::ostream& notes);
std::string diagram_json(const std::string& kind, const Args& a, const Display& display, const Plot& plot,
                         const std::string& notes);

// The options of a command that a request may give, in the order the
// command line declares them (which decides which of two faults is
// reported): a value (an Args string) or a flag (an Args bool).
struct Param {
    const char* name = nullptr;   // "T": --T in messages
    const char* alias = nullptr;  // "temperature", or nullptr
    std::string Args::*value = nullptr;
    bool Args::*flag = nullptr;
    bool required = false;
    std::vector<std::string> choices;  // the values it takes; empty: any
    const char* excludes = nullptr;    // a flag that must not be given with it
};
std::vector<Param> point_params(Routine r);
std::vector<Param> table_params();
std::vector<Param> diagram_params(const std::string& kind);

// The values given for the parameters of a command, in the order given.
struct Given {
    const Param* param;  // one of the list given to apply_params
    std::string value;  // a flag: given when listed
};
// A request the command line's parser would refuse, in its words.
struct ParamError : UsageError {
    using UsageError::UsageError;
};
// Checks the values as the command line's parser does (an empty value, a
// value out of its choices, an option given twice, a required one missing,
// two flags that exclude each other: ParamError) and writes them into `a`.
void apply_params(const std::vector<Param>& params, const std::vector<Given>& given, Args& a);

}  // namespace vorn::cli
