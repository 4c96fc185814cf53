/*
 * Maps each routine of the command line to the library call that computes it and turns the raw
 * record of 80 numbers into a Result with a verdict. A static table gives each routine's names and
 * inputs; compute runs one point on a workspace kept per thread, while compute_batch flattens many
 * points into plain arrays for the library's batch calls. Both fill the records with NaN
 * beforehand and, once the library has been called, end in finish, which judges success from that
 * prefill and the status code. The warning functions read a Result after that step, since they
 * depend on its ok, routine and model.
 */
#include "compute.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>

#include "units.h"
#include "vorn32.h"

namespace vorn::cli {
namespace {

// The order of the rows is the order in which routine_commands lists them, and the first row is
// what info falls back to. Routines with one input repeat it in the second slot, so input_count,
// not the array, says how many inputs there are.
const RoutineInfo kRoutines[] = {
    {Routine::State, "state", "HTVN", false, false, {Input::T, Input::P}, 2},
    {Routine::PH, "ph", "THVN", false, false, {Input::P, Input::h}, 2},
    {Routine::PS, "ps", "TSVN", false, false, {Input::P, Input::s}, 2},
    {Routine::Tsat, "tsat", "TLVN", true, true, {Input::P, Input::P}, 1},
    {Routine::Psat, "psat", "PLVN", true, true, {Input::T, Input::T}, 1},
    {Routine::Bubble, "bubble", "BUBBLE", true, false, {Input::P, Input::P}, 1},
    {Routine::Dew, "dew", "DEW", true, false, {Input::P, Input::P}, 1},
    {Routine::PQ, "pq", "vorn_pq", false, false, {Input::P, Input::q}, 2},
    {Routine::TQ, "tq", "vorn_tq", false, false, {Input::T, Input::q}, 2},
    {Routine::Trho, "trho", "vorn_trho", false, false, {Input::T, Input::rho}, 2},
};

// NaN can be told from every number a routine might write, 0.0 included, but only through isnan,
// as NaN compares unequal even to itself.
constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
// Field 34 is never used: the record builder sets it to 0.0 on every call, so
// a record prefilled with NaN tells whether the routine reached the builder.
constexpr int kSentinelField = 33;

// Needs rec and status as the library left them. The same code can give different verdicts: a
// filled TLVN record with VORN_NO_LIQUID_ROOT is ok, a filled BUBBLE record with it is not.
void finish(Routine r, Result& res) {
    res.routine = r;
    res.written = !std::isnan(res.rec[kSentinelField]);
    if (r == Routine::Bubble || r == Routine::Dew) {
        res.ok = res.written && res.status == VORN_OK;
    } else {
        // A finished routine may still carry the code of a density search that
        // failed on a path it went past; the record is then complete.
        res.ok = res.written && (res.status == VORN_OK || res.status == VORN_NO_LIQUID_ROOT ||
                                 res.status == VORN_NO_VAPOUR_ROOT);
    }
    // A caller that looks at status alone would take VORN_OK for success, so an unwritten record
    // gets -1, for which status_text has its own wording.
    if (!res.written && res.status == VORN_OK) res.status = -1;  // stopped without a code
}

// Lets unique_ptr release the handle through the library's own destroy function when the thread
// ends.
struct WorkspaceDeleter {
    void operator()(vorn_workspace* ws) const { vorn_workspace_destroy(ws); }
};

// The calling thread's workspace, made on its first call and kept for the
// thread's life (the workers of `vorn serve` each hold one).
vorn_workspace* thread_workspace() {
    // The initialiser runs once per thread, and a null result is kept as well: a failed creation
    // is not tried again, and compute then answers -1 on that thread from there on.
    thread_local std::unique_ptr<vorn_workspace, WorkspaceDeleter> ws(vorn_workspace_create());
    return ws.get();
}

}  // namespace

const char* input_name(Input i) {
    switch (i) {
        case Input::T: return "T";
        case Input::P: return "P";
        case Input::h: return "h";
        case Input::s: return "s";
        case Input::q: return "q";
        case Input::rho: return "rho";
    }
    // Serves only a value outside the enum. The switch has no default label, so compilers can warn
    // when a new Input lacks a case.
    return "";
}

// Returns a reference into p, so a field chosen at run time can be assigned as well as read; it is
// valid only as long as p lives. A value outside the enum falls back to P.
double& input_of(Point& p, Input i) {
    switch (i) {
        case Input::T: return p.T;
        case Input::P: return p.P;
        case Input::h: return p.h;
        case Input::s: return p.s;
        case Input::q: return p.q;
        case Input::rho: return p.rho;
    }
    return p.P;
}

// The cast selects the overload above, so both share one switch. The reference is only read and
// its value copied out, which leaves the const point unchanged.
double input_of(const Point& p, Input i) { return input_of(const_cast<Point&>(p), i); }

// Each Routine has a row, so the fallback serves only values outside the enum. A new Routine added
// without a row would silently get State's names and inputs.
const RoutineInfo& info(Routine r) {
    for (const RoutineInfo& i : kRoutines)
        if (i.routine == r) return i;
    return kRoutines[0];
}

std::string routine_commands(const char* separator) {
    std::string s;
    for (const RoutineInfo& i : kRoutines) s += (s.empty() ? "" : separator) + std::string(i.command);
    return s;
}

// The Newton flag counts only for the four routines that have a Newton form: a Bubble point with
// the flag set is still named "BUBBLE".
const char* routine_name(Routine r, const Point& p) {
    if (p.newton && r == Routine::Tsat) return "vorn_tsat";
    if (p.newton && r == Routine::Psat) return "vorn_psat";
    if (p.newton && r == Routine::PH) return "vorn_ph";
    if (p.newton && r == Routine::PS) return "vorn_ps";
    if (p.model != VORN_MODEL_LEGACY && r == Routine::State) return "vorn_state";
    return info(r).name;
}

// Lowers both sides before comparing, so "state", "htvn" and "HTVN" all find State's row. The
// pointer leads into the static table: it stays valid for the whole run and must not be freed.
const RoutineInfo* find_routine(const std::string& name) {
    std::string n;
    // tolower is undefined for negative values other than EOF, which a plain char above 127 may
    // be, hence the cast. The table's own names are ASCII and do without it.
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const RoutineInfo& i : kRoutines) {
        std::string legacy;
        for (const char* c = i.name; *c; ++c) legacy += static_cast<char>(std::tolower(*c));
        if (n == i.command || n == legacy) return &i;
    }
    return nullptr;
}

// Zero means either no warnings or a failed point; only ok tells the two apart.
uint32_t warnings_of(const Result& r) {
    if (!r.ok) return 0u;
    const bool kvalue = r.routine == Routine::Bubble || r.routine == Routine::Dew;
    const uint32_t w = kvalue ? vorn_bubble_dew_warnings(r.rec.data()) : vorn_record_warnings(r.rec.data());
    return r.model == VORN_MODEL_LEGACY ? w : w & ~static_cast<uint32_t>(VORN_WARNING_LIQUID_CP_INACCURATE);
}

namespace {

template <class Each>
void for_each_warning(uint32_t w, Each each) {
    // The bit is unsigned, so shifting it past bit 31 gives 0 and ends the loop after 32 rounds.
    // For w = 5 it visits bits 1 and 4, lowest first, and passes over a bit the library has no
    // name for.
    for (uint32_t bit = 1; bit != 0; bit <<= 1)
        if ((w & bit) && vorn_warning_name(bit)) each(bit, vorn_warning_name(bit));
}

}  // namespace

std::vector<std::string> warning_names(uint32_t w) {
    std::vector<std::string> names;
    for_each_warning(w, [&](uint32_t, const char* name) { names.emplace_back(name); });
    return names;
}

std::vector<std::string> warning_lines(uint32_t w) {
    std::vector<std::string> lines;
    for_each_warning(w, [&](uint32_t bit, const char* name) {
        lines.push_back(std::string(name) + ": " + vorn_warning_message(bit));
    });
    return lines;
}

std::string warning_cell(uint32_t w) {
    std::string cell;
    for (const std::string& n : warning_names(w)) cell += (cell.empty() ? "" : ";") + n;
    return cell;
}

// Gives the bits themselves, so that a diagram can name them in its notes. A record whose only
// warning is the inaccurate liquid cp gives 0 here and is drawn; th_diagram reports that one
// separately.
uint32_t diagram_doubts(const Result& r) {
    constexpr uint32_t kDrawnInDoubt = VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY | VORN_WARNING_BELOW_TRIPLE_POINT |
                                       VORN_WARNING_NEAR_CRITICAL | VORN_WARNING_INVERTED_PHASES;
    return warnings_of(r) & kDrawnInDoubt;
}

std::string status_text(int32_t status) {
    // -1 is set by compute and finish in this file, so it is answered before the library is asked
    // for a message.
    if (status == -1) return "the routine stopped without a result and without a status code";
    const char* m = vorn_status_message(status);
    return m ? m : "unknown status";
}

// The library writes straight into res through rec and st. The two early returns do not reach
// finish: written and ok stay false, and routine, L and model keep their defaults.
Result compute(Routine r, const Point& p) {
    Result res;
    // Has to come before the call. Result starts with zeros, which finish would take for a written
    // record.
    res.rec.fill(kUnset);
    vorn_workspace* ws = thread_workspace();
    if (!ws) {
        res.status = -1;
        return res;
    }
    vorn_workspace_reset(ws);  // every point as on a fresh workspace
    // Set for every point, because the workspace is shared by all calls of the thread and the
    // point before may have used another model.
    if (vorn_workspace_set_model(ws, p.model) != VORN_OK) {
        res.status = VORN_INVALID_INPUT;
        return res;
    }
    // A local copy, because p is const while the legacy saturation routines take L by pointer and
    // can write it back; its value after the call goes into res.L.
    double L = p.L;
    double* rec = res.rec.data();
    int32_t* st = &res.status;
    // The comparison is exact: 0.0 means dew, any other value, such as 0.5, means bubble.
    const int32_t kind = L == 0.0 ? VORN_KIND_DEW : VORN_KIND_BUBBLE;  // the Newton routines'
    switch (r) {
        case Routine::State:
            p.model == VORN_MODEL_LEGACY ? vorn_htvn(ws, p.z.data(), &p.P, &p.T, rec, st)
                                         : vorn_state(ws, p.z.data(), &p.P, &p.T, rec, st);
            break;
        case Routine::PH:
            p.newton ? vorn_ph(ws, p.z.data(), &p.P, &p.h, rec, st) : vorn_thvn(ws, p.z.data(), &p.P, &p.h, rec, st);
            break;
        case Routine::PS:
            p.newton ? vorn_ps(ws, p.z.data(), &p.P, &p.s, rec, st) : vorn_tsvn(ws, p.z.data(), &p.P, &p.s, rec, st);
            break;
        case Routine::Tsat:
            p.newton ? vorn_tsat(ws, p.z.data(), &p.P, kind, rec, st) : vorn_tlvn(ws, p.z.data(), &p.P, &L, rec, st);
            break;
        case Routine::Psat:
            p.newton ? vorn_psat(ws, p.z.data(), &p.T, kind, rec, st) : vorn_plvn(ws, p.z.data(), &p.T, &L, rec, st);
            break;
        case Routine::Bubble: vorn_bubble(ws, p.z.data(), &p.P, rec, st); break;
        case Routine::Dew: vorn_dew(ws, p.z.data(), &p.P, rec, st); break;
        // No branch on the model is needed here, as it was set on the workspace above.
        case Routine::PQ: vorn_pq(ws, p.z.data(), &p.P, &p.q, rec, st); break;
        case Routine::TQ: vorn_tq(ws, p.z.data(), &p.T, &p.q, rec, st); break;
        case Routine::Trho: vorn_trho(ws, p.z.data(), &p.T, &p.rho, rec, st); break;
    }
    res.L = L;
    res.model = p.model;
    finish(r, res);
    return res;
}

// Computes a whole state to read one field of its record. It asks for written, not ok, so the mass
// is returned even when the status counts as a failure.
double molar_mass(const std::array<double, 3>& z) {
    Point p;
    p.z = z;
    p.T = 300.0;  // a vapour at 1 kPa for every composition
    p.P = 1000.0;
    const Result r = compute(Routine::State, p);
    return r.written ? r.rec[VORN_FIELD_MIXTURE_MOLAR_MASS] : std::numeric_limits<double>::quiet_NaN();
}

double temperature_low() { return vorn_temperature_low(); }
double temperature_high() { return vorn_temperature_high(); }

void check_temperature_window(double T, const char* what) {
    // Both comparisons are strict, so the bounds themselves are refused; NaN fails both and is
    // refused too.
    if (T > temperature_low() && T < temperature_high()) return;
    throw UsageError(std::string(what) + " " + format_sig(T, 7) + " K is outside the model's temperature window " +
                     format_sig(temperature_low(), 6) + " K < T < " + format_sig(temperature_high(), 6) + " K");
}

namespace {

// vorn_tsat_batch and vorn_psat_batch take one kind for all their points: the
// points of each kind (L 0 dew, else bubble) go through them apart, each
// result back in its point's place.
void newton_saturation_batch(Routine r, int model, size_t count, const double* z, const double* a,
                             const double* L, double* rec, int32_t* status, int threads) {
    // Each pass packs the points of one kind together and keeps their old places in at. With L =
    // {1, 0, 1} the dew pass has at = {1} and the bubble pass at = {0, 2}, whose second result
    // goes back to place 2.
    for (const int32_t kind : {VORN_KIND_DEW, VORN_KIND_BUBBLE}) {
        std::vector<size_t> at;
        for (size_t i = 0; i < count; ++i)
            if ((L[i] == 0.0 ? VORN_KIND_DEW : VORN_KIND_BUBBLE) == kind) at.push_back(i);
        if (at.empty()) continue;
        const size_t m = at.size();
        // The strides are 3 mole fractions per point and 80 numbers per record. The records need
        // their own NaN prefill, because they are copied over the caller's whether the routine
        // wrote them or not.
        std::vector<double> zk(3 * m), ak(m), rk(80 * m, kUnset);
        std::vector<int32_t> sk(m, 0);
        for (size_t k = 0; k < m; ++k) {
            std::copy(z + 3 * at[k], z + 3 * at[k] + 3, zk.begin() + 3 * k);
            ak[k] = a[at[k]];
        }
        if (model == VORN_MODEL_LEGACY)
            (r == Routine::Tsat ? vorn_tsat_batch : vorn_psat_batch)(m, zk.data(), ak.data(), kind, rk.data(),
                                                                     sk.data(), threads);
        else
            (r == Routine::Tsat ? vorn_tsat_batch_model : vorn_psat_batch_model)(
                model, m, zk.data(), ak.data(), kind, rk.data(), sk.data(), threads);
        for (size_t k = 0; k < m; ++k) {
            std::copy(rk.begin() + 80 * k, rk.begin() + 80 * (k + 1), rec + 80 * at[k]);
            status[at[k]] = sk[k];
        }
    }
}

}  // namespace

// The Newton flag and the model are read from the first point and applied to the whole batch, so
// the points must agree on both. L is passed on point by point and may differ.
std::vector<Result> compute_batch(Routine r, const std::vector<Point>& points, int threads,
                                  const std::function<void(size_t, size_t)>& progress) {
    const size_t n = points.size();
    // Tsat, Psat, PH, PS: the Newton routines' batches when the points ask for them
    const bool newton = n > 0 && points.front().newton;
    const int model = n > 0 ? points.front().model : VORN_MODEL_LEGACY;  // one model for the batch
    std::vector<double> z(3 * n), a(n), b(n), L(n), rec(80 * n, kUnset);
    std::vector<int32_t> status(n, 0);
    for (size_t i = 0; i < n; ++i) {
        std::copy(points[i].z.begin(), points[i].z.end(), z.begin() + 3 * i);
        // the first input (P, or T of PLVN and vorn_tq) and the second
        a[i] = r == Routine::Psat || r == Routine::TQ || r == Routine::Trho ? points[i].T : points[i].P;
        const Input second = info(r).inputs[1];
        // State names T first and P second, but its batch call wants P in a and T in b, so a
        // second input of P is swapped for T. PH has h second and takes it as it stands. Routines
        // with one input get a 0.0 that is not passed on.
        b[i] = info(r).input_count == 2 ? input_of(points[i], second == Input::P ? Input::T : second) : 0.0;
        L[i] = points[i].L;
    }
    // Every point is evaluated as on a fresh workspace, so chunking changes
    // nothing but how often progress is reported.
    const size_t chunk = progress ? std::max<size_t>(256, (n + 99) / 100) : std::max<size_t>(n, 1);
    // With progress, 100000 points go in 100 chunks of 1000, while 1000 points go as 256, 256, 256
    // and 232, since a chunk has at least 256 points unless it is the last. Without progress one
    // chunk holds everything.
    for (size_t first = 0; first < n; first += chunk) {
        const size_t count = std::min(chunk, n - first);
        const double* zc = z.data() + 3 * first;
        const double* ac = a.data() + first;
        const double* bc = b.data() + first;
        // Left writable for the legacy saturation batches; the results take their L from this
        // array after the calls.
        double* Lc = L.data() + first;
        double* rc = rec.data() + 80 * first;
        int32_t* sc = status.data() + first;
        switch (r) {
            case Routine::State:
                if (model == VORN_MODEL_LEGACY)
                    vorn_htvn_batch(count, zc, ac, bc, rc, sc, threads);
                else
                    vorn_state_batch(model, count, zc, ac, bc, rc, sc, threads);
                break;
            case Routine::PH:
                if (model != VORN_MODEL_LEGACY)
                    vorn_ph_batch_model(model, count, zc, ac, bc, rc, sc, threads);
                else
                    (newton ? vorn_ph_batch : vorn_thvn_batch)(count, zc, ac, bc, rc, sc, threads);
                break;
            case Routine::PS:
                if (model != VORN_MODEL_LEGACY)
                    vorn_ps_batch_model(model, count, zc, ac, bc, rc, sc, threads);
                else
                    (newton ? vorn_ps_batch : vorn_tsvn_batch)(count, zc, ac, bc, rc, sc, threads);
                break;
            case Routine::Tsat:
            case Routine::Psat:
                if (newton)
                    newton_saturation_batch(r, model, count, zc, ac, Lc, rc, sc, threads);
                else
                    (r == Routine::Tsat ? vorn_tlvn_batch : vorn_plvn_batch)(count, zc, ac, Lc, rc, sc, threads);
                break;
            case Routine::Bubble: vorn_bubble_batch(count, zc, ac, rc, sc, threads); break;
            case Routine::Dew: vorn_dew_batch(count, zc, ac, rc, sc, threads); break;
            case Routine::PQ:
                if (model != VORN_MODEL_LEGACY)
                    vorn_pq_batch_model(model, count, zc, ac, bc, rc, sc, threads);
                else
                    vorn_pq_batch(count, zc, ac, bc, rc, sc, threads);
                break;
            case Routine::TQ:
                if (model != VORN_MODEL_LEGACY)
                    vorn_tq_batch_model(model, count, zc, ac, bc, rc, sc, threads);
                else
                    vorn_tq_batch(count, zc, ac, bc, rc, sc, threads);
                break;
            case Routine::Trho: vorn_trho_batch(model, count, zc, ac, bc, rc, sc, threads); break;
        }
        // Runs on the calling thread between two library calls; the last call reports n of n.
        if (progress) progress(first + count, n);
    }
    std::vector<Result> results(n);
    for (size_t i = 0; i < n; ++i) {
        std::copy(rec.begin() + 80 * i, rec.begin() + 80 * (i + 1), results[i].rec.begin());
        results[i].status = status[i];
        results[i].L = L[i];
        results[i].model = model;
        finish(r, results[i]);
    }
    return results;
}

}  // namespace vorn::cli
