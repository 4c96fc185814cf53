/*
 * Builds the command-line parser, reads the arguments into option structs and runs the one command
 * they name, turning errors into a line on the error stream and an exit status. run_with declares
 * the subcommands and adds a Declared entry for each runnable one to a list; parse_and_run then
 * parses, finds the entry whose subcommand was parsed and calls its run function. The parser
 * writes straight into Options objects that the run functions share, so declaring, parsing and
 * running must happen in that order. Output files are set up before the computing starts, and
 * notes go to the error stream, apart from the results.
 */
#include "cli.h"

#include <cctype>
#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "batch.h"
#include "commands.h"
#include "compute.h"
#include "docs.h"
#include "files.h"
#include "plot.h"
#include "units.h"
#include "vorn32.h"

#ifndef VORN_VERSION
// Stands in when the build defines no version; run_with puts it into the text of --version and
// passes it to the manual page.
#define VORN_VERSION "unknown"
#endif

namespace vorn::cli {
namespace {
// The option values of one subcommand, as typed: a command's request and
// what only the command line has (files, the progress bar).
struct Options : Args {
    // For batch, an empty name and "-" both mean the standard stream, and table treats its output
    // the same way. A diagram needs a real picture name unless --json is given, because
    // run_diagram refuses an empty one.
    std::string input, output;
    // Two flags for three states: neither set leaves the choice to the batch (-1), and the parser
    // refuses both together. run_batch_command folds them into BatchOptions::progress.
    bool progress = false, no_progress = false;
    std::string data;  // diagrams: the points drawn, as CSV
};


// The help texts from here on are shared by several commands, so a change shows in each of them.
// They only describe: the accepted names, units and ranges are decided where the typed text is
// parsed, and the wording has to follow that code.
const char* kCompositionHelp =
    "composition (default air): a name, air (dry air by volume: N2 0.7812, Ar 0.0093, O2 0.2095), "
    "air-no-argon (N2 0.79, O2 0.21), N2, Ar, O2; three mole fractions N2,Ar,O2 such as 0.79,0,0.21; "
    "or named fractions N2:0.79,O2:0.21 (missing components 0); in mole per cent with % "
    "(N2:79%,O2:21%)";
// The txy and th diagrams append " (default 1atm)" to this text, so it must keep ending without a
// full stop.
const char* kPressureHelp =
    "pressure: Pa, or with a unit: 101.325kPa, 1atm, 5bar, 3MPa, mbar, hPa, psi, mmHg, torr; gauge "
    "pressures 4barg, 50psig (above 1 atm). Units in any case (1ATM, 1Bar) except where the prefix "
    "decides (mPa/MPa, mbar/Mbar)";
const char* kTemperatureHelp = "temperature: K, or with C (degC, °C) for degrees Celsius (-193C), F (degF) for "
                               "degrees Fahrenheit";
const char* kFractionHelp = "molar vapour fraction q, 0 to 1 (0: the flash's bubble boundary, 1: its dew boundary)";
const char* kUnitsHelp = "units of the output: SI (Pa, K, Pa·s, N/m) or engineering (kPa, °C, mPa·s, mN/m)";
const char* kBasisHelp =
    "basis of enthalpies, entropies and heat capacities: molar (J/mol, J/(mol K)) or mass (J/kg, J/(kg K); "
    "kJ/kg, kJ/(kg K) with engineering units), each phase's by its own molar mass, the mixture's by the "
    "system's (default: molar for SI, mass for engineering)";
const char* kEnthalpyHelp = "enthalpy: J/mol, or with a unit: 5kJ/mol, 150kJ/kg, J/kg";
const char* kEntropyHelp = "entropy: J/(mol K), or with a unit: 0.05kJ/(mol K), 3.5kJ/(kg K), J/(kg K)";

// Like the other add_ helpers, this binds the option to a member of `o` by reference: the parser
// fills it during the parse, long after this call has returned. The Options object must therefore
// stay alive and in place until the command has run, which the shared pointers in the run
// functions see to.
void add_composition(CLI::App* app, Options& o) {
    app->add_option("-z,--z,--composition", o.z, kCompositionHelp);
}

// In CLI11 an exclusion works both ways, so one excludes() call makes --json with --csv a parse
// error in either order. Neither flag is required; without them both members keep their initial
// values.
void add_output_format(CLI::App* app, Options& o) {
    auto* json = app->add_flag("--json", o.json, "print JSON (named fields, null for NaN)");
    auto* csv = app->add_flag("--csv", o.csv, "print CSV (a header row and one row)");
    json->excludes(csv);
    app->add_option("--units", o.units, kUnitsHelp);
    app->add_option("--basis", o.basis, kBasisHelp);
}

void add_bubble_dew(CLI::App* app, Options& o) {
    auto* b = app->add_flag("--bubble", o.bubble, "bubble point (saturated liquid of this composition)");
    auto* d = app->add_flag("--dew", o.dew, "dew point (saturated vapour of this composition)");
    b->excludes(d);
}

// --method of vorn batch and vorn table: the Newton routines for ph, ps, tsat
// and psat; any other routine has one method and refuses newton.
void add_batch_method(CLI::App* app, Options& o) {
    // The parser checks the method's name but not whether it suits the routine: the routine is a
    // separate argument, read as plain text, so a pairing such as bubble with newton gets past
    // this check.
    app->add_option("--method", o.solver,
                    "ph, ps, tsat, psat: legacy (THVN, TSVN, TLVN, PLVN, bit-for-bit the results stored by "
                    "earlier versions) or newton (vorn_ph, vorn_ps, vorn_tsat, vorn_psat: Newton steps on the same "
                    "model); default newton for tsat and psat (the model's own saturation points, without the "
                    "legacy searches' residual warnings), legacy for ph and ps (THVN/TSVN end on the state "
                    "that vorn state gives); the other routines have one method and refuse newton")
        ->check(CLI::IsMember(method_names()));
}

// Builds the help so that the default method comes first: where default_newton(r) holds, the
// Newton text leads and the legacy text follows, otherwise the reverse. Only the wording depends
// on it here. o.solver is not set, so without --method it keeps its initial value. `legacy`,
// `newton` and `speed` are phrases put into the sentences, not names that get looked up.
void add_method(CLI::App* app, Options& o, Routine r, const char* legacy, const char* newton, const char* speed) {
    const std::string newton_text = std::string("newton: ") + newton +
                                    ", Newton steps on the same model, residuals 1e-12 (agrees with " + legacy +
                                    " within its tolerance, " + speed + ")";
    const std::string legacy_text = std::string("legacy: ") + legacy + ", bit-for-bit the results stored by earlier versions";
    const std::string text =
        default_newton(r)
            ? newton_text + "; the default: the model's own saturation point, clean of the legacy search's "
                            "residual warnings. " + legacy_text
            : legacy_text + "; the default: it ends on HTVN's flash state, so vorn state at the temperature "
                            "found gives the same record (" + newton + " finds the model's own two-phase state, "
                            "about 10 mK from the flash's on air). " + newton_text;
    app->add_option("--method", o.solver, text)->check(CLI::IsMember(method_names()));
}

// `--h 100 kJ/kg`: a value and its unit given as two arguments, as people
// type them, made one (`100 kJ/kg`) before the options are read. Only where
// the next argument is a unit that the option's parser reads with that value,
// so a routine or a value of the next option is never taken for a unit.
std::vector<std::string> join_units(int argc, const char* const* argv) {
    // `parse` is called only to see whether it throws UsageError; the lambdas drop the value it
    // returns. The text itself is parsed again later, by the command that uses it.
    struct Quantity {
        const char* option;
        void (*parse)(const std::string&);
    };
    // Each spelling of an option needs its own row, since the match is on the exact text. An
    // option that is not listed, such as --rho, is passed on as typed, so its unit has to be in
    // the same argument as the number.
    static const Quantity quantities[] = {
        {"--T", [](const std::string& v) { parse_temperature(v); }},
        {"-T", [](const std::string& v) { parse_temperature(v); }},
        {"--temperature", [](const std::string& v) { parse_temperature(v); }},
        {"--T-min", [](const std::string& v) { parse_temperature(v); }},
        {"--T-max", [](const std::string& v) { parse_temperature(v); }},
        {"--P", [](const std::string& v) { parse_pressure(v); }},
        {"-P", [](const std::string& v) { parse_pressure(v); }},
        {"--pressure", [](const std::string& v) { parse_pressure(v); }},
        {"--P-min", [](const std::string& v) { parse_pressure(v); }},
        {"--P-max", [](const std::string& v) { parse_pressure(v); }},
        {"--h", [](const std::string& v) { parse_enthalpy(v); }},
        {"--enthalpy", [](const std::string& v) { parse_enthalpy(v); }},
        {"--s", [](const std::string& v) { parse_entropy(v); }},
        {"--entropy", [](const std::string& v) { parse_entropy(v); }},
    };
    // A copy, because arguments are rewritten and removed below while argv is const. args[0] is
    // the program's name, so the search starts at 1.
    std::vector<std::string> args(argv, argv + argc);
    // The size is read afresh on each pass because a join shortens the list. For "vorn ph --P 1atm
    // --h 100 kJ/kg", i = 2 finds --P, but the argument after 1atm is --h, so nothing is joined.
    // At i = 4 the value is args[5] and the unit args[6]: args[5] becomes "100 kJ/kg", args[6] is
    // erased and six arguments remain.
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        for (const Quantity& q : quantities) {
            const std::string name = q.option;
            // Matches the form --h=100. The "=" belongs to the comparison, so --P= is not found in
            // --P-min=1bar.
            const bool inline_value = args[i].rfind(name + "=", 0) == 0;
            if (args[i] != name && !inline_value) continue;
            const size_t value = inline_value ? i : i + 1;  // the argument that holds the value
            // The value is the last argument, or is itself absent, so there is no unit to join. A
            // missing value is left for the parser to report.
            if (value + 1 >= args.size()) break;
            const std::string& unit = args[value + 1];
            // An argument that starts with "-" is the next option or a negative number, and one
            // that starts with a digit is another value; neither can be a unit. This cheap test
            // comes before the trial parse, which decides the rest.
            if (unit.empty() || unit[0] == '-' || std::isdigit(static_cast<unsigned char>(unit[0]))) break;
            // For the inline form the option's name and the "=" are cut off first: "--h=100" has a
            // name of 3 characters, so the value starts at index 4.
            const std::string joined = (inline_value ? args[i].substr(name.size() + 1) : args[value]) + " " + unit;
            try {
                q.parse(joined);
            } catch (const UsageError&) {
                // The value and the word do not make a quantity together, so both stay as typed
                // and the parser judges them. An exception of another type is not caught here and
                // leaves the function.
                break;
            }
            args[value] = inline_value ? name + "=" + joined : joined;
            // `unit` refers to the element erased here and must not be read after this line.
            // `joined` is a string of its own, so it could be stored in the slot before.
            args.erase(args.begin() + static_cast<long>(value) + 1);
            break;
        }
    }
    return args;
}

// --model of state, and of batch and table (for the routines the model offers).
void add_model(CLI::App* app, Options& o) {
    app->add_option("--model", o.model,
                    "legacy (default: the library's equation of state, bit-for-bit HTVN) or reference (the "
                    "reference multiparameter equations of state and their mixture model, vorn_state; its "
                    "corresponding-states transport fields are the reference model's own transport, the "
                    "kinetic-theory ones the legacy method at the reference state); the reference "
                    "model offers state, trho, tsat, psat, ph, ps, pq and tq (its own equilibrium, the Newton "
                    "routines' records)")
        ->check(CLI::IsMember(model_names()));
}

// Declares one single-point command from the routine's RoutineInfo, so its input options follow
// that table instead of being written out per command. Every point command binds to the same
// Options, which works because the parser accepts one subcommand per run. Returns the subcommand,
// which the parser owns.
CLI::App* add_point_command(CLI::App& app, Routine r, Options& o, const char* description, const char* example) {
    CLI::App* sub = app.add_subcommand(info(r).command, description);
    // The library name in lower case becomes an alias, so the state command also answers to htvn.
    // Where that name is already the command's own, no alias is added.
    std::string legacy;
    for (const char* c = info(r).name; *c; ++c) legacy += static_cast<char>(std::tolower(*c));
    if (legacy != info(r).command) sub->alias(legacy);  // vorn htvn ... as well
    add_composition(sub, o);
    // The routine's inputs, in its order, then the bubble/dew selector and the method.
    const RoutineInfo& ri = info(r);
    // Each input is required, so a command that gets past the parser has all of its routine's
    // inputs as text; what the text says is checked later. A new Input value needs a case here,
    // otherwise the command would lack the option without any message.
    for (int i = 0; i < ri.input_count; ++i) {
        switch (ri.inputs[i]) {
            case Input::T: sub->add_option("-T,--T,--temperature", o.T, kTemperatureHelp)->required(); break;
            case Input::P: sub->add_option("-P,--P,--pressure", o.P, kPressureHelp)->required(); break;
            case Input::h: sub->add_option("--h,--enthalpy", o.h, kEnthalpyHelp)->required(); break;
            case Input::s: sub->add_option("--s,--entropy", o.s, kEntropyHelp)->required(); break;
            case Input::q: sub->add_option("-q,--q,--vapour-fraction", o.q, kFractionHelp)->required(); break;
            case Input::rho:
                sub->add_option("--rho,--density", o.rho,
                                "overall molar density: mol/m3, or with a unit: 20mol/dm3, 20mol/L")
                    ->required();
                break;
        }
    }
    // The bubble/dew choice is offered for the two saturation routines alone. --method is offered
    // for these two and for PH and PS below; in the remaining commands o.solver keeps its initial
    // value.
    if (r == Routine::Tsat || r == Routine::Psat) {
        add_bubble_dew(sub, o);
        add_method(sub, o, r, ri.name, r == Routine::Tsat ? "vorn_tsat" : "vorn_psat", "several times faster");
    }
    if (takes_model(r)) add_model(sub, o);
    if (r == Routine::PH || r == Routine::PS)
        add_method(sub, o, r, ri.name, r == Routine::PH ? "vorn_ph" : "vorn_ps",
                   "about 1.3 times faster in the two-phase region, slower at a one-component jump");
    add_output_format(sub, o);
    sub->footer(std::string("Example:\n  ") + example);
    return sub;
}

// The complete reply exists before anything is printed, so an exception from point_command leaves
// `out` without a partial result. The notes go to `err`, which keeps `out` fit for a pipe or a
// JSON reader.
int run_point(Routine r, const Options& o, std::ostream& out, std::ostream& err) {
    const Reply reply = point_command(r, o);
    err << reply.notes;
    write_checked(out, reply.body);
    return kExitOk;
}

// Checks in the order options, output, input, then lets run_batch do the work. The exit status is
// kExitUsage when at least one row could not be read, even though the results were written in
// full; points the library could not compute do not change it.
int run_batch_command(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
    BatchOptions b = batch_request(o);
    b.progress = o.progress ? 1 : o.no_progress ? 0 : -1;

    // The output file is set up first: a folder that cannot be written is
    // reported before any input is read or any point computed.
    std::unique_ptr<ReplacementFile> file_out;
    // One of the two owners is filled and `sink` borrows from it. Both are declared at function
    // level because the sink must live until run_batch has returned.
    std::unique_ptr<StreamSink> stream_out;
    Sink* sink = nullptr;
    if (!o.output.empty() && o.output != "-") {
        file_out = std::make_unique<ReplacementFile>(o.output);
        sink = file_out.get();
    } else {
        stream_out = std::make_unique<StreamSink>(out, "standard output");
        sink = stream_out.get();
    }
    std::ifstream file_in;
    std::istream* source = &in;
    std::string input_name = "standard input";
    if (!o.input.empty() && o.input != "-") {
        // Cleared so that reason() cannot pick up an error number left by an earlier call if the
        // open fails without setting one.
        errno = 0;
        // Binary mode hands run_batch the file's bytes untranslated on platforms that would
        // otherwise convert line ends.
        file_in.open(o.input, std::ios::binary);
        if (!file_in) throw UsageError("cannot read " + o.input + reason(errno));
        source = &file_in;
        input_name = o.input;
    }
    const BatchSummary s = run_batch(b, *source, *sink, err, input_name.c_str());
    err << batch_notes(s);
    return s.bad_rows ? kExitUsage : kExitOk;
}

// Computes the whole table before writing any of it, unlike the batch, which writes chunk by
// chunk. The notes follow the table here, so a failed write ends the command before they are
// printed.
int run_table_command(const Options& o, std::ostream& out, std::ostream& err) {
    const TableOptions t = table_request(o);
    // The output file is checked before any work.
    std::unique_ptr<ReplacementFile> file;
    if (!o.output.empty() && o.output != "-") file = std::make_unique<ReplacementFile>(o.output);
    const Reply reply = table_command(t);
    if (file) {
        // Both calls are needed: write() passes on the text and finish() completes the file. An
        // exception before this point skips finish(), and the help promises that the file is
        // replaced only when complete.
        file->write(reply.body);
        file->finish();
    } else {
        write_checked(out, reply.body);
    }
    err << reply.notes;
    return kExitOk;
}

// `kind` is the subcommand's name, such as "txy", and selects the diagram. The steps are ordered
// so that bad file names and folders show up before the costly part: the picture file, the display
// options, the data file, then the computing, the picture or JSON, and the data file's contents
// last.
int run_diagram(const std::string& kind, const Options& o, std::ostream& out, std::ostream& err) {
    std::unique_ptr<ReplacementFile> picture;
    // `picture` is set exactly when --json is absent. The choice between diagram_json and render
    // below tests the same flag, so render never dereferences an empty pointer; the two conditions
    // must stay in step.
    if (!o.json) {
        if (o.output.empty()) throw UsageError("give -o FILE.png or FILE.svg for the picture, or --json for the data");
        image_format(o.output);  // a bad file name is refused before any work,
        picture = std::make_unique<ReplacementFile>(o.output);  // and so is a folder that cannot be written
    }
    const Display display = diagram_display(o);
    // The data file, too, is checked before any work.
    std::unique_ptr<ReplacementFile> data;
    if (!o.data.empty()) data = std::make_unique<ReplacementFile>(o.data);
    // The diagram's notes go to standard error when the function is left,
    // also by an error, and into the JSON.
    std::ostringstream notes;
    // The destructor runs on a normal return and while an exception unwinds the function. In the
    // second case it runs before the handler in parse_and_run, so the notes appear above the error
    // line. `notes` is declared before `pass_on` and so is still alive when the destructor reads
    // it.
    struct PassOn {
        std::ostringstream& notes;
        std::ostream& err;
        ~PassOn() { err << notes.str(); }
    } pass_on{notes, err};
    // Fills `notes` as it goes; they must be complete before diagram_json copies them below.
    const Plot plot = diagram_plot(kind, o, display, notes);
    if (o.json)
        write_checked(out, diagram_json(kind, o, display, plot, notes.str()));
    else
        render(plot, o.output, *picture);
    if (data) {  // after the picture, so a failed picture leaves the old data too
        data->write(plot_data_csv(plot));
        data->finish();
    }
    return kExitOk;
}

// The subcommand that the parse reached (for the hint after an error).
std::string command_path(CLI::App& app) {
    // Walks down from the program through the subcommands marked as parsed, giving for example
    // "vorn diagram txy". CLI11 marks a subcommand when it enters it, so the path is also right
    // after an error in that subcommand's options. With nothing entered the result is "vorn". An
    // alias shows as the command's main name.
    std::string path = "vorn";
    CLI::App* current = &app;
    for (;;) {
        CLI::App* next = nullptr;
        for (CLI::App* sub : current->get_subcommands([](CLI::App* a) { return a->parsed(); })) next = sub;
        if (!next) break;
        path += " " + next->get_name();
        current = next;
    }
    return path;
}

// A subcommand declared on the parser and how it runs once its options are
// read (each holds its options).
struct Declared {
    // Owned by the parser it was declared on, so the list must not be used after that parser is
    // gone.
    CLI::App* app;
    // Returns the exit status and reports failures by throwing; parse_and_run turns the exceptions
    // into messages. The function keeps a shared pointer to its Options, so the bound members
    // outlive the function that declared them.
    std::function<int(std::istream& in, std::ostream& out, std::ostream& err)> run;
};
using Commands = std::vector<Declared>;

// The commands of single points: state, ph, ... trho (and their library
// names), one set of options between them.
void add_point_commands(CLI::App& app, Commands& list) {
    // One object serves all the commands in the table below. Each lambda copies the shared
    // pointer, which keeps alive the members the parser has bound.
    auto o = std::make_shared<Options>();
    struct Described {
        Routine r;
        const char* description;
        const char* example;
    };
    // The order of the rows is the order in which the commands are declared. A new routine needs a
    // row here besides its RoutineInfo.
    const Described points[] = {
        {Routine::State, "state at temperature and pressure (HTVN): phase split and every property",
                                           "vorn state --z air --T 80 --P 1atm"},
        {Routine::PH, "temperature and state at pressure and molar enthalpy (THVN)",
                                        "vorn ph --z air --P 1atm --h 3000"},
        {Routine::PS, "temperature and state at pressure and molar entropy (TSVN)",
                                        "vorn ps --z air --P 5bar --s -20"},
        {Routine::Tsat, "saturation temperature at pressure by the equation of state (vorn_tsat; TLVN with --method legacy)",
                                          "vorn tsat --z air --P 1atm --bubble"},
        {Routine::Psat, "saturation pressure at temperature by the equation of state (vorn_psat; PLVN with --method legacy)",
                                          "vorn psat --z O2 --T 90 --dew"},
        {Routine::Bubble, "bubble point at pressure by the K-value model (BUBBLE)",
                                            "vorn bubble --z air --P 101.325kPa"},
        {Routine::Dew, "dew point at pressure by the K-value model (DEW)",
                                         "vorn dew --z air --P 3bar --json"},
        {Routine::PQ, "temperature and state at pressure and molar vapour fraction (vorn_pq: "
                                        "HTVN's state there)",
                                        "vorn pq --z air --P 1atm --q 0.5"},
        {Routine::TQ, "pressure and state at temperature and molar vapour fraction (vorn_tq: "
                                        "HTVN's state there)",
                                        "vorn tq --z air --T 90 --q 0.1"},
        {Routine::Trho, "state at temperature and overall molar density (vorn_trho): one "
                                          "phase at that density, or the two-phase split that has it",
                                          "vorn trho --z air --T 300 --rho 40.6 --model reference"},
    };
    // The routine is copied into the lambda because `points` is gone by the time the command runs.
    for (const Described& p : points)
        list.push_back({add_point_command(app, p.r, *o, p.description, p.example),
                        [o, r = p.r](std::istream&, std::ostream& out, std::ostream& err) {
                            return run_point(r, *o, out, err);
                        }});
}

// vorn batch: points from CSV.
void add_batch_command(CLI::App& app, Commands& list) {
    // A separate object, not the one of the point commands: clearing z in a shared one would take
    // away their composition default as well.
    auto b = std::make_shared<Options>();
    b->z.clear();  // no composition unless given (the input's columns may hold it)
    CLI::App* batch = app.add_subcommand(
        "batch", "many points from CSV on standard input, evaluated in parallel, one CSV row each on standard output");
    // Taken as text without a check by the parser; the names in the help are a list to keep in
    // step with the routines.
    batch->add_option("routine", b->routine, "state, ph, ps, tsat, psat, bubble, dew, pq, tq or trho (or HTVN ... DEW)")->required();
    batch->add_option("-z,--z,--composition", b->z,
                      "composition of every point when the input has no composition columns (default air; any "
                      "composition the single commands take)");
    add_bubble_dew(batch, *b);
    add_batch_method(batch, *b);
    add_model(batch, *b);
    batch->add_option("--units", b->units, kUnitsHelp);
    batch->add_option("--basis", b->basis, kBasisHelp);
    batch->add_option("--threads", b->threads, "worker threads (default 0: all cores)");
    batch->add_option("-i,--input", b->input, "read the points from this file instead of standard input");
    batch->add_option("-o,--output", b->output, "write the results to this file instead of standard output");
    auto* pr = batch->add_flag("--progress", b->progress, "always show the progress bar on standard error");
    auto* npr = batch->add_flag("--no-progress", b->no_progress, "never show the progress bar");
    pr->excludes(npr);
    // The chunk limits are taken from the constants in batch.h and shifted down to MiB: 8u << 20
    // bytes prints as 8 and 1u << 20 as 1. The row status -2, the exit status and the memory
    // figure are plain text and have to be changed by hand along with the code.
    batch->footer(
        std::string("The first row names the input columns (any order, any case); other columns are copied through:\n"
        "  state: T,P   ph: P,h   ps: P,s   tsat: P   psat: T   bubble, dew: P   pq: P,q   tq: T,q\n"
        "  composition: --z, or columns N2,Ar,O2 (also x_N2, z_O2 ...), or a column z holding e.g. air\n"
        "  tsat, psat: --bubble/--dew, or a column L (1 bubble point, 0 dew point)\n"
        "Cells take the same units as the options (1atm, 80K, -190C, 150kJ/kg); a header cell may name\n"
        "its unit, 'P [bar]', for the cells without one. Cells are separated by commas, or by semicolons\n"
        "when the header has semicolons and no comma (then 80,5 reads as 80.5). Each output row holds\n"
        "the input cells, the status and its meaning, and every field of the record (empty when not\n"
        "written), the header naming each field's unit. A row that cannot be read (a bad cell, a wrong\n"
        "number of cells) is written with status -2 and the reason in status_message, the batch goes\n"
        "on, and the exit status is 2 at the end.\n"
        "Blank lines and lines starting with # are skipped; a column named twice is an error.\n"
        "Text cells are quoted in the output, and one starting with = + - @ gets a leading ' (no\n"
        "spreadsheet formulas). Rows are read, computed and written in chunks of at most " +
        std::to_string(kBatchChunkPoints) + "\npoints or " + std::to_string(kBatchChunkBytes >> 20) +
        " MiB (lines up to " + std::to_string(kBatchMaxLineBytes >> 20) +
        " MiB), so memory stays bounded (about 25 MB) for any number\n"
        "of rows. -o FILE is replaced only when the batch is complete: an error or Ctrl-C leaves\n"
        "the old file as it was.\n"
        "A progress bar is drawn on standard error when it is a terminal and the batch is long.\n"
        "Examples:\n"
        "  vorn batch state --z air < points.csv > results.csv\n"
        "  printf 'P,N2,Ar,O2\\n1atm,0.79,0,0.21\\n5bar,0.5,0.01,0.49\\n' | vorn batch tsat --bubble"));
    list.push_back({batch, [b](std::istream& in, std::ostream& out, std::ostream& err) {
                        return run_batch_command(*b, in, out, err);
                    }});
}

// vorn table: a grid of inputs.
void add_table_command(CLI::App& app, Commands& list) {
    // The axis options below are text and none is required, because which of them are needed
    // depends on the routine, and the parser does not know that. table_request receives whatever
    // was given.
    auto tb = std::make_shared<Options>();
    CLI::App* table = app.add_subcommand(
        "table", "a table over a grid of inputs: isotherms, isobars or a T x P grid of any routine, its record fields "
                 "as columns (computed in parallel)");
    table->add_option("routine", tb->routine, "state, ph, ps, tsat, psat, bubble, dew, pq or tq (or HTVN ... DEW)")->required();
    add_composition(table, *tb);
    // A plain C string, so each use starts with std::string(...): two character pointers cannot be
    // added.
    const char* kAxisHelp = ": values and ranges start:end:step, e.g. 1bar,5bar,10bar or 70:300:10 (a step without "
                            "a unit takes the start's)";
    table->add_option("-T,--T,--temperature", tb->T, std::string("temperatures") + kAxisHelp);
    table->add_option("-P,--P,--pressure", tb->P, std::string("pressures") + kAxisHelp);
    table->add_option("--h,--enthalpy", tb->h, std::string("enthalpies (J/mol, kJ/kg ...)") + kAxisHelp);
    table->add_option("--s,--entropy", tb->s, std::string("entropies (J/(mol K), kJ/(kg K) ...)") + kAxisHelp);
    table->add_option("-q,--q,--vapour-fraction", tb->q, std::string("molar vapour fractions (0 to 1)") + kAxisHelp);
    add_bubble_dew(table, *tb);
    add_batch_method(table, *tb);
    add_model(table, *tb);
    table->add_option("--fields", tb->fields,
                      "record fields as columns, by key (pressure,temperature,mixture_enthalpy,...; 'all'); "
                      "default: a few for text, all for CSV and JSON");
    table->add_option("--outer", tb->outer,
                      "the input that varies slowest: T for isotherms, P for isobars (default: the first input "
                      "of the routine, T for state)");
    add_output_format(table, *tb);
    table->add_option("--threads", tb->threads, "worker threads (default 0: all cores)");
    table->add_option("-o,--output", tb->output, "write the table to this file (replaced only when complete)");
    table->footer(
        "Each row holds the inputs, then the fields in the chosen units and basis, and its flags: 'failed: status N'\n"
        "(fields empty, null in JSON) or what the library flags (near_critical, below_triple_point, ...,\n"
        "'nearly identical phases'). The inputs of each routine: state T,P  ph P,h  ps P,s  tsat P  psat T\n"
        "bubble, dew P  pq P,q  tq T,q.\n"
        "Examples:\n"
        "  vorn table state --z air --T 70:300:10 --P 1bar,5bar,10bar\n"
        "  vorn table state --T 80:120:5 --P 1bar:10bar:1bar --outer P --csv --units engineering\n"
        "  vorn table tsat --z air --P 1bar:30bar:1bar --bubble --fields temperature,liquid_enthalpy,vapour_enthalpy");
    list.push_back({table, [tb](std::istream&, std::ostream& out, std::ostream& err) {
                        return run_table_command(*tb, out, err);
                    }});
}

// vorn diagram txy, envelope, th, ph and ts.
void add_diagram_commands(CLI::App& app, Commands& list) {
    // One object serves five diagrams, and a member can mean different things in them: P is a
    // single pressure for txy and th but a list or range for ts. Whoever reads it has to go by the
    // kind as well.
    auto d = std::make_shared<Options>();
    CLI::App* diagram = app.add_subcommand("diagram", "phase diagrams as PNG or SVG pictures (drawn with gnuplot)");
    // Makes a bare "vorn diagram" a parse error. The diagram command has no entry of its own in
    // the list, so nothing could run for it.
    diagram->require_subcommand(1);
    CLI::App* txy = diagram->add_subcommand(
        "txy", "T-x-y diagram of nitrogen-oxygen with a fixed argon fraction: bubble and dew temperature of the "
               "mixtures (x, Ar, 1 - Ar - x)");
    txy->add_option("-P,--P,--pressure", d->P, std::string(kPressureHelp) + " (default 1atm)");
    txy->add_option("--ar,--argon", d->argon, "argon mole fraction held in every mixture (default 0)");
    txy->add_option("--points", d->points, "number of mixtures from pure oxygen to argon-free nitrogen, 2 to 10000 (default 51)");
    // Stored in `method`, not in `solver` as --method is elsewhere, because the choice here is
    // between two models, eos and kvalue. The parser does not check the name.
    txy->add_option("--method", d->method,
                    "eos: TLVN by the equation of state (default); kvalue: BUBBLE and DEW by the K-value model");
    CLI::App* envelope = diagram->add_subcommand(
        "envelope", "bubble and dew lines of a mixture in the P-T plane: PLVN from the first temperature up to "
                    "where it stops converging, then TLVN upwards in pressure as far as it converges, the two ends "
                    "joined by a dashed interpolated closure toward the critical region; cricondenbar and "
                    "cricondentherm (of the computed points) marked and printed");
    add_composition(envelope, *d);
    envelope->add_option("--T-min", d->T_min,
                         "first temperature (default 64 K, or the highest triple point of the feed's components "
                         "if that is higher: N2 63.15 K, Ar 83.81 K, O2 54.36 K)");
    envelope->add_option("--step", d->step, "temperature step in K (default 0.5; the end is refined ten times finer)");
    envelope->add_option("--model", d->model,
                         "legacy (default: PLVN and TLVN as above) or reference: the reference equations of state's "
                         "own envelope (vorn_envelope), one line from the bubble point at 1 bar through the critical "
                         "point to the dew point at 1 bar, the critical point, cricondenbar and cricondentherm solved "
                         "and marked; --T-min and --step are then not used")
        ->check(CLI::IsMember(model_names()));
    CLI::App* th = diagram->add_subcommand(
        "th", "temperature against molar enthalpy at a pressure through the phase change (HTVN; bubble and dew "
              "points by TLVN)");
    add_composition(th, *d);
    th->add_option("-P,--P,--pressure", d->P, std::string(kPressureHelp) + " (default 1atm)");
    th->add_option("--T-min", d->T_min, "lowest temperature (default: 15 K below the bubble point)");
    th->add_option("--T-max", d->T_max, "highest temperature (default: 25 K above the dew point)");
    th->add_option("--points", d->points, "number of temperatures, 10 to 100000 (default 200, plus half as many in the two-phase range)");
    CLI::App* ph = diagram->add_subcommand(
        "ph", "pressure against enthalpy: the saturation dome (TLVN) and isotherms (HTVN), pressure on a "
              "logarithmic axis");
    CLI::App* ts = diagram->add_subcommand(
        "ts", "temperature against entropy: the saturation dome (TLVN) and isobars (HTVN)");
    // The options that ph and ts have in common. Their lists differ and follow below: ph takes
    // temperatures for its isotherms, ts pressures for its isobars.
    for (CLI::App* sub : {ph, ts}) {
        add_composition(sub, *d);
        sub->add_option("--P-min", d->P_min, "lowest pressure of the dome (and of the isotherms), default 0.5bar");
        sub->add_option("--points", d->points, "states per isotherm or isobar, 10 to 100000 (default 200)");
        sub->add_option("--basis", d->basis, kBasisHelp);
    }
    ph->add_option("-T,--T,--temperature", d->T,
                   "isotherms: temperatures and ranges such as 80,100,120 or 80:140:10 (default 70 to 300 K)");
    ph->add_option("--P-max", d->P_max, "highest pressure of the isotherms (default 100bar)");
    ts->add_option("-P,--P,--pressure", d->P,
                   "isobars: pressures and ranges such as 1bar,5bar,10bar or 1bar:30bar:5bar (default 1 to 50 bar)");
    ts->add_option("--T-min", d->T_min, "lowest temperature of the isobars (default 65 K)");
    ts->add_option("--T-max", d->T_max, "highest temperature of the isobars (default 200 K)");
    th->add_option("--basis", d->basis, kBasisHelp);
    for (CLI::App* sub : {txy, envelope, th, ph, ts}) {
        // Not marked as required, since --json works without a picture; run_diagram throws when
        // both are missing. The exclusion below covers the other case, both given. --data goes
        // with either form.
        auto* output = sub->add_option("-o,--output", d->output, "picture to write: FILE.png or FILE.svg");
        sub->add_flag("--json", d->json, "print the diagram's data as JSON instead of drawing it (the series and "
                                        "their points in the units of the axes)")
            ->excludes(output);
        sub->add_option("--threads", d->threads, "worker threads (default 0: all cores)");
        sub->add_option("--units", d->units, "axes: SI (K, Pa) or engineering (°C, kPa; mass basis)");
        sub->add_option("--data", d->data,
                        "also write the points drawn to this CSV file: series, x and y with the axes' units");
    }
    ph->footer("Examples:\n  vorn diagram ph --z air -o ph.png\n"
               "  vorn diagram ph --z air --T 80:140:10 --units engineering -o ph.svg --data ph.csv");
    ts->footer("Examples:\n  vorn diagram ts --z air -o ts.png\n"
               "  vorn diagram ts --z N2 --P 1bar,5bar,20bar --basis mass -o ts.svg");
    txy->footer("Example:\n  vorn diagram txy --P 1atm --ar 0.01 -o txy.png");
    envelope->footer("Examples:\n  vorn diagram envelope --z air -o envelope.svg\n"
                     "  vorn diagram envelope --z Ar:0.5,O2:0.5 --model reference -o envelope.svg");
    th->footer("Example:\n  vorn diagram th --z air --P 1atm -o th.png");
    diagram->footer("Examples:\n  vorn diagram txy --P 1atm -o txy.png\n  vorn diagram envelope --z air -o envelope.svg\n"
                    "  vorn diagram ph --z air -o ph.png\n  vorn diagram ts --z air -o ts.png\n"
                    "  vorn diagram th --z air --P 1atm -o th.png");
    for (CLI::App* sub : {txy, envelope, th, ph, ts})
        list.push_back({sub, [d, kind = sub->get_name()](std::istream&, std::ostream& out, std::ostream& err) {
                            return run_diagram(kind, *d, out, err);
                        }});
}

// Reads the command line and runs the command it names; an error is one
// line on `err` naming the command.
int parse_and_run(CLI::App& app, const Commands& list, int argc, const char* const* argv, std::istream& in,
                  std::ostream& out, std::ostream& err, const std::string& version) {
    // Stays "vorn" until the parse has succeeded, so an unknown command is reported under the
    // program's name and a later failure under the full path, such as "vorn batch".
    std::string where = "vorn";
    try {
        auto known = [&](const char* name) {
            // The empty filter asks CLI11 for every declared subcommand; the overload without an
            // argument would give the parsed ones, and nothing has been parsed yet. check_name
            // also accepts the aliases, so htvn counts as known.
            for (CLI::App* sub : app.get_subcommands({}))
                if (sub->check_name(name)) return true;
            return false;
        };
        // Looks at the first argument before the parser does, to give a message that lists the
        // commands. One that starts with "-" is an option and goes on to the parser; an empty one
        // counts as an unknown command.
        if (argc > 1 && argv[1][0] != '-' && !known(argv[1]))
            throw UsageError(std::string("unknown command '") + argv[1] +
                             "' (expected state, ph, ps, tsat, psat, bubble, dew, batch, table, diagram or serve)");
        try {
            const std::vector<std::string> args = join_units(argc, argv);
            std::vector<const char*> joined;
            // The pointers refer to the strings in `args`, which is complete at this point and
            // must neither change nor go out of scope before the parse is over.
            for (const std::string& a : args) joined.push_back(a.c_str());
            app.parse(static_cast<int>(joined.size()), joined.data());
        } catch (const CLI::CallForHelp&) {
            // Help is for the deepest subcommand reached: "vorn diagram txy --help" goes from the
            // program to diagram to txy and prints the help of txy. It is what the user asked for,
            // so it goes to `out` with a successful status.
            CLI::App* target = &app;
            for (;;) {
                CLI::App* next = nullptr;
                for (CLI::App* s : target->get_subcommands([](CLI::App* a) { return a->parsed(); })) next = s;
                if (!next) break;
                target = next;
            }
            write_checked(out, target->help());
            return kExitOk;
        } catch (const CLI::CallForVersion&) {
            write_checked(out, version + '\n');
            return kExitOk;
        } catch (const CLI::ParseError& e) {
            // This handler has to stay behind the two above: in CLI11 the help and version
            // requests derive from ParseError and would otherwise be reported as errors.
            err << command_path(app) << ": " << e.what() << " (see '" << command_path(app) << " --help')\n";
            return kExitUsage;
        }
        where = command_path(app);
        // Runs outside the inner try but inside the outer one, so what a command throws gets its
        // exit status from the handlers below.
        for (const Declared& c : list)
            if (c.app->parsed()) return c.run(in, out, err);
        // The parser refuses a command line without a command, so this is reached when a
        // subcommand was parsed but no entry in the list stands for it.
        err << "vorn: no command (see 'vorn --help')\n";
        return kExitUsage;
    } catch (const UsageError& e) {
        err << where << ": " << e.what() << '\n';
        return kExitUsage;
    } catch (const EmptyPlotError& e) {
        err << where << ": " << e.what() << '\n';
        return kExitCalculation;
    } catch (const CalculationError& e) {
        err << where << ": " << e.what() << '\n';
        return kExitCalculation;
    } catch (const OutputError& e) {
        err << where << ": " << e.what() << '\n';
        return kExitOutput;
    } catch (const std::exception& e) {
        // Whatever has no handler of its own, such as std::bad_alloc, counts as a failed
        // calculation. This handler must stay last: one placed after it for a class derived from
        // std::exception would never run.
        err << where << ": " << e.what() << '\n';
        return kExitCalculation;
    }
}

}  // namespace

// Takes the streams as parameters and returns the exit status, so a caller can run a command on
// streams of its own. The parser, the list and the options are built anew on each call.
int run_with(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
             const std::vector<Subcommand>& more) {
    CLI::App app{"vorn: thermodynamic and transport properties of nitrogen-argon-oxygen mixtures", "vorn"};
    // Exactly one command per run. The Options shared between commands and the search for the
    // parsed entry both rely on it.
    app.require_subcommand(1);
    // The program's version and that of the library it runs with.
    const std::string version = std::string("vorn ") + VORN_VERSION + " (libvorn32 " + vorn_version() + ")";
    // CLI11 answers the flag by throwing CallForVersion; parse_and_run catches it and prints the
    // same string, which it gets as a parameter.
    app.set_version_flag("--version", version);
    app.footer(
        "Examples:\n"
        "  vorn state --z air --T 80 --P 1atm\n"
        "  vorn tsat --z 0.79,0,0.21 --P 5bar --dew --units engineering\n"
        "  vorn batch state --z air < points.csv > results.csv\n"
        "  printf 'P,h\\n1atm,3000\\n5bar,4000\\n' | vorn batch ph --method newton\n"
        "  vorn table state --z air --T 70:300:10 --P 1bar,5bar,10bar\n"
        "  vorn diagram txy --P 1atm -o txy.png\n"
        "Run 'vorn COMMAND --help' for the options of a command.");

    // The list must be complete before parse_and_run gets it, and the order of these calls is the
    // order in which the commands are declared.
    Commands list;
    add_point_commands(app, list);
    add_batch_command(app, list);
    add_table_command(app, list);
    add_diagram_commands(app, list);
    // The commands added from outside the parser (vorn serve), here so that
    // the help lists them in this place.
    for (const Subcommand& s : more)
        list.push_back({s.add(app), [run = s.run](std::istream&, std::ostream& out, std::ostream& err) {
                            return run(out, err);
                        }});

    // The manual page and the completion, generated from the command line
    // above (hidden from --help; the build writes them to files).
    if (argc == 2 && std::string(argv[1]) == "--help-man") {
        // Done here because the page is generated from the declared commands, those in `more`
        // included; it would lack any command added further down. With a further argument the test
        // above fails and the parser handles the line.
        write_checked(out, man_page(app, version));
        return kExitOk;
    }
    // Matches exactly "--completion bash". Another shell's name falls through to the parser, which
    // has no such option declared here and reports a usage error.
    if (argc == 3 && std::string(argv[1]) == "--completion" && std::string(argv[2]) == "bash") {
        write_checked(out, bash_completion(app));
        return kExitOk;
    }
    return parse_and_run(app, list, argc, argv, in, out, err, version);
}

}  // namespace vorn::cli
