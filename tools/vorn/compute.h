// Calls into the library: one point with a private workspace, or many points
// through the parallel batch routines.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorn::cli {

enum class Routine { State, PH, PS, Tsat, Psat, Bubble, Dew, PQ, TQ, Trho };

// The inputs a routine takes besides the composition (and L).
enum class Input { T, P, h, s, q, rho };

struct RoutineInfo {
    Routine routine;
    const char* command;  // "state"
    const char* name;     // "HTVN"
    bool both_blocks;     // the record builder fills both phase blocks
    bool has_L;           // takes the bubble/dew selector L
    Input inputs[2];      // its inputs, in the order the command line names them
    int input_count;
};

// "T", "P", "h", "s", "q", "rho": the input's name in options (--T), columns and JSON.
const char* input_name(Input i);
const RoutineInfo& info(Routine r);
// "state", "ph", ... or the library names "htvn", "HTVN", ...; nullptr if unknown.
const RoutineInfo* find_routine(const std::string& name);
// "state ph ps tsat psat bubble dew ...": the commands of every routine, in order.
std::string routine_commands(const char* separator);

// The inputs of one point; which are used depends on the routine:
// State z,P,T   PH z,P,h   PS z,P,s   Tsat z,P,L   Psat z,T,L   Bubble/Dew z,P
// PQ z,P,q   TQ z,T,q   Trho z,T,rho.
struct Point {
    std::array<double, 3> z{};
    double P = 0.0;  // Pa
    double T = 0.0;  // K
    double h = 0.0;  // J/mol
    double s = 0.0;  // J/(mol K)
    double L = 1.0;  // 0 dew point, otherwise bubble point
    double q = 0.0;  // molar vapour fraction, mol/mol
    double rho = 0.0;  // overall molar density, mol/m3 (Trho)
    // Tsat, Psat, PH, PS: the Newton routines vorn_tsat/vorn_psat/vorn_ph/
    // vorn_ps (same model, residuals 1e-12) instead of TLVN/PLVN/THVN/TSVN.
    bool newton = false;
    // The model (the values of VORN_MODEL_*): 0 the legacy model; State on
    // another model is vorn_state on a workspace set to it.
    int model = 0;
};

// The library routine that computes a point: info(r).name, or "vorn_tsat",
// "vorn_psat", "vorn_ph", "vorn_ps" for a Newton point, "vorn_state" for a
// state on the reference model.
const char* routine_name(Routine r, const Point& p);

// The input i of a point (the SI value: K, Pa, J/mol, J/(mol K)).
double& input_of(Point& p, Input i);
double input_of(const Point& p, Input i);

struct Result {
    std::array<double, 80> rec{};
    int32_t status = 0;
    bool written = false;  // the routine filled the record
    bool ok = false;       // the record holds a computed state
    double L = 0.0;        // L after the call (TLVN writes it back)
    Routine routine = Routine::State;  // the routine that computed it
    int model = 0;                     // the model it was computed on (VORN_MODEL_*)
};

// The library's warnings of a computed record (vorn_record_warnings, and
// vorn_bubble_dew_warnings for BUBBLE and DEW, whose records the library
// cannot tell from TLVN's; 0 when the point failed). The legacy model's
// liquid-cp inaccuracy is no warning of a reference-model record.
uint32_t warnings_of(const Result& r);
// The stable names of the bits of w ("near_critical", ...), in bit order.
std::vector<std::string> warning_names(uint32_t w);
// The warnings of w, one "name: meaning" per bit.
std::vector<std::string> warning_lines(uint32_t w);
// "near_critical;inverted_phases": the names joined for a CSV cell.
std::string warning_cell(uint32_t w);
// True when a point carries a warning that puts what a diagram draws of it
// (temperature, pressure, enthalpy, the feed's composition) in doubt:
// impossible heat capacities, below the triple point, near-critical or
// inverted phases. The composition warnings concern the phases' own
// compositions, which no diagram draws. diagram_doubts gives those warnings.
uint32_t diagram_doubts(const Result& r);
inline bool left_out_of_diagrams(const Result& r) { return diagram_doubts(r) != 0; }

// The status text of the library, e.g. "isothermal flash: 20 passes without convergence".
std::string status_text(int32_t status);

// One point on the calling thread's own workspace, reset first: the result
// is that of a fresh workspace, whatever the thread computed before.
Result compute(Routine r, const Point& p);

// The molar mass of a composition in kg/mol, as the library's record states
// it (a vapour state of the composition); NaN when it cannot be had.
double molar_mass(const std::array<double, 3>& z);

// The library's temperature window (open interval, K), and a check of a
// temperature against it that names the window (UsageError).
double temperature_low();
double temperature_high();
void check_temperature_window(double T, const char* what);

// Evaluates every point; results[i] belongs to points[i].  threads = 0 uses
// all cores.  Points are handed over in chunks; progress(done, total) is
// called after each chunk when given.
std::vector<Result> compute_batch(Routine r, const std::vector<Point>& points, int threads,
                                  const std::function<void(size_t, size_t)>& progress = {});

}  // namespace vorn::cli
