// libFuzzer targets over the exported routines: whatever the input and the
// call history, every call returns and the invariant of tests/invariant.h
// holds. One source, three targets (VORN_FUZZ_MODE):
//
//   fresh    one call per input on a freshly reset workspace, possibly with
//            one pointer argument NULL (the call must report status 1, or
//            touch nothing when the status pointer is the NULL one)
//   history  the calls of each input on one workspace kept across inputs
//            (reset every kHistoryLength inputs); a call that fails with
//            VORN_NOT_FINITE where a fresh workspace succeeds is a fault:
//            something an earlier call left behind reached the record
//   entry    the legacy routines (their one static workspace) checked bit
//            for bit against the workspace API on a workspace with the same
//            history (the routines without a legacy entry on a workspace of
//            their own kept across inputs, vorn_pq and vorn_tq there against
//            a fresh one: their result does not depend on what the workspace
//            held), and the batch routines
//            checked point by point against single calls on a reset
//            workspace (or, with the records laid over the inputs or an
//            array NULL, rejected with status 1 and nothing written)
//
// Every routine is fuzzed: the legacy ones and vorn_pq, vorn_tq, vorn_tsat,
// vorn_psat, vorn_ph, vorn_ps with their batches; tests/invariant.h has the
// checks of each (the vapour fraction asked for, a saturation point, the
// target enthalpy or entropy), and vorn_pq/vorn_tq must hand back HTVN's
// record at the state they found.
//
// Input layout. Byte 0 sets up the caller's storage: bits 0-1 the record's
// contents before the call (pattern, NaN, zero), bits 2-3 the status word
// passed in (the routines must not depend on it), bits 4-7 the argument
// passed as NULL in fresh mode (1 workspace, 2 composition, 3 first scalar,
// 4 second scalar, 5 record, 6 status; anything else none) and, in entry
// mode, bit 4 lays a batch's records over its inputs and bits 5-7 pass one of
// its arrays as NULL (1 compositions, 2 first scalars, 3 second scalars, 4
// records, 5 statuses; anything else none). Then one or more calls, each a
// header byte and its numbers: bits 0-2 and 7 pick the routine (bit 7 the
// high bit of the routine's number, modulo the number of routines), bit 3
// the number mode; in entry mode bit 4 picks batch instead of legacy and
// bits 5-6 the batch's thread count. Raw mode reads five doubles as they are (composition,
// a, b): NaN, infinities, negatives, anything. Structured mode reads five
// 16-bit numbers and maps them onto the physical domain (compositions, 1 kPa
// to 30 MPa, 40 K to 400 K, enthalpies, entropies, liquid and vapour
// fractions, the kind of a saturation point), so that most inputs are valid
// states and the solvers themselves are exercised.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "invariant.h"

#ifndef VORN_FUZZ_MODE
#define VORN_FUZZ_MODE 0
#endif

namespace {

using vorn_test::Fill;
using vorn_test::Input;
using vorn_test::Outcome;
using vorn_test::Routine;
using vorn_test::Setup;

enum Mode { kFresh = 0, kHistory = 1, kEntry = 2 };
constexpr Mode kMode = static_cast<Mode>(VORN_FUZZ_MODE);

constexpr int kMaxCalls = 8;            // calls read from one input
constexpr int kHistoryLength = 256;     // inputs between resets of the kept workspace
constexpr size_t kRawBytes = 5 * sizeof(double);
constexpr size_t kStructuredBytes = 10;

struct Call {
    Input in;
    bool batch;
    int32_t threads;
};

double unit(const uint8_t* p) { return (p[0] | (p[1] << 8)) / 65535.0; }

// Reads one call at data[pos], advancing pos; false when nothing is left.
bool next_call(const uint8_t* data, size_t size, size_t& pos, Call& call) {
    if (pos >= size) return false;
    const uint8_t head = data[pos++];
    Input& in = call.in;
    in = Input{};
    in.routine = static_cast<Routine>(((head & 7) | ((head & 128) >> 4)) %
                                      static_cast<int>(Routine::count));
    call.batch = (head & 16) != 0;
    static const int32_t kThreads[] = {1, 2, 0, INT32_MAX};
    call.threads = kThreads[(head >> 5) & 3];
    const size_t left = size - pos;
    if (head & 8) {
        uint8_t b[kStructuredBytes] = {0};
        const size_t n = left < kStructuredBytes ? left : kStructuredBytes;
        std::memcpy(b, data + pos, n);
        pos += n;
        double u[5];
        for (int i = 0; i < 5; ++i) u[i] = unit(b + 2 * i);
        // composition: three fractions, zeros kept (pure fluids and binaries)
        double c[3] = {u[0] < 0.05 ? 0.0 : u[0], u[1] < 0.5 ? 0.0 : u[1] - 0.5,
                       u[2] < 0.05 ? 0.0 : u[2]};
        const double sum = c[0] + c[1] + c[2];
        for (int i = 0; i < 3; ++i) in.comp[i] = sum > 0 ? c[i] / sum : (i == 0 ? 1.0 : 0.0);
        const double P = std::pow(10.0, 3.0 + 4.5 * u[3]);  // Pa
        const double T = 40.0 + 360.0 * u[3];
        in.a = vorn_test::temperature_given(in.routine) ? T : P;
        switch (in.routine) {
            case Routine::htvn: in.b = 40.0 + 360.0 * u[4]; break;
            case Routine::thvn:
            case Routine::ph: in.b = -8000.0 + 24000.0 * u[4]; break;
            case Routine::tsvn:
            case Routine::ps: in.b = -120.0 + 200.0 * u[4]; break;
            case Routine::tlvn:
            case Routine::plvn: in.b = u[4] < 0.4 ? 0.0 : (u[4] < 0.8 ? 1.0 : u[4] - 0.5); break;
            // the vapour fraction: its ends, and anything between
            case Routine::pq:
            case Routine::tq: in.b = u[4] < 0.1 ? 0.0 : (u[4] < 0.2 ? 1.0 : (u[4] - 0.2) / 0.8); break;
            // dew, bubble, and now and then a kind to reject
            case Routine::tsat:
            case Routine::psat: in.b = u[4] < 0.45 ? 0.0 : (u[4] < 0.9 ? 1.0 : 2.0); break;
            default: break;
        }
        return true;
    }
    double v[5] = {0.7812, 0.0093, 0.2095, 101325.0, 80.0};
    const size_t n = left < kRawBytes ? left : kRawBytes;
    std::memcpy(v, data + pos, n);
    pos += n;
    std::memcpy(in.comp, v, sizeof in.comp);
    in.a = v[3];
    in.b = v[4];
    return true;
}

Setup decode_setup(uint8_t byte) {
    static const int32_t kStatus[] = {0, VORN_INVALID_INPUT, -7, INT32_MIN};
    Setup s{};
    s.fill = static_cast<Fill>((byte & 3) % static_cast<int>(Fill::count));
    s.status = kStatus[(byte >> 2) & 3];
    return s;
}

std::string describe(const Input& in) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "{Routine::%s, {%.17g, %.17g, %.17g}, %.17g, %.17g}",
                  vorn_test::routine_name(in.routine), in.comp[0], in.comp[1], in.comp[2], in.a,
                  in.b);
    return buf;
}

// The calls since the kept workspace was last reset, printed when a check
// fails so that the history can be replayed.
std::vector<Input>& history_log() {
    static std::vector<Input> log;
    return log;
}

[[noreturn]] void fail(const std::string& what, const Input& in, const Setup& setup) {
    std::fprintf(stderr, "invariant broken: %s\n  call %s (status in %d, fill %d)\n", what.c_str(),
                 describe(in).c_str(), setup.status, static_cast<int>(setup.fill));
    const std::vector<Input>& log = history_log();
    if (!log.empty()) {
        std::fprintf(stderr, "  after these calls on the same workspace (oldest first):\n");
        for (const Input& h : log) std::fprintf(stderr, "    %s\n", describe(h).c_str());
    }
    std::abort();
}

void check(const Input& in, const Outcome& o, const Setup& setup, bool has_status = true) {
    const std::string err = vorn_test::check_outcome(in, o, has_status);
    if (!err.empty()) fail(err, in, setup);
    const std::string found = vorn_test::check_found_state(in, o);
    if (!found.empty()) fail(found, in, setup);
}

Outcome fresh_call(const Input& in, const Setup& setup) {
    static vorn_workspace* ws = vorn_workspace_create();
    vorn_workspace_reset(ws);
    return vorn_test::call(ws, in, setup);
}

// --- fresh: one call, possibly with a NULL argument

enum NullArg { kNoNull, kNullWs, kNullComp, kNullA, kNullB, kNullRec, kNullStatus };

void run_null(const Input& in, const Setup& setup, int null) {
    static vorn_workspace* ws = vorn_workspace_create();
    vorn_workspace_reset(ws);
    Outcome o;
    vorn_test::fill_record(o.rec, setup.fill);
    std::memcpy(o.before, o.rec, sizeof o.rec);
    o.status = setup.status;
    o.L = in.b;
    vorn_workspace* w = null == kNullWs ? nullptr : ws;
    const double* z = null == kNullComp ? nullptr : in.comp;
    const double a = in.a, b = in.b;
    const double* pa = null == kNullA ? nullptr : &a;
    const double* pb = null == kNullB ? nullptr : &b;
    double* pL = null == kNullB ? nullptr : &o.L;
    double* rec = null == kNullRec ? nullptr : o.rec;
    int32_t* st = null == kNullStatus ? nullptr : &o.status;
    const int32_t kind = vorn_test::kind_of(b);
    int32_t r = 0;
    switch (in.routine) {
        case Routine::htvn: r = vorn_htvn(w, z, pa, pb, rec, st); break;
        case Routine::thvn: r = vorn_thvn(w, z, pa, pb, rec, st); break;
        case Routine::tsvn: r = vorn_tsvn(w, z, pa, pb, rec, st); break;
        case Routine::tlvn: r = vorn_tlvn(w, z, pa, pL, rec, st); break;
        case Routine::plvn: r = vorn_plvn(w, z, pa, pL, rec, st); break;
        case Routine::bubble: r = vorn_bubble(w, z, pa, rec, st); break;
        case Routine::dew: r = vorn_dew(w, z, pa, rec, st); break;
        case Routine::pq: r = vorn_pq(w, z, pa, pb, rec, st); break;
        case Routine::tq: r = vorn_tq(w, z, pa, pb, rec, st); break;
        case Routine::tsat: r = vorn_tsat(w, z, pa, kind, rec, st); break;
        case Routine::psat: r = vorn_psat(w, z, pa, kind, rec, st); break;
        case Routine::ph: r = vorn_ph(w, z, pa, pb, rec, st); break;
        case Routine::ps: r = vorn_ps(w, z, pa, pb, rec, st); break;
        default: break;
    }
    const bool saturation = in.routine == Routine::bubble || in.routine == Routine::dew;
    // no second pointer argument: an ordinary call (its result not judged here)
    if ((saturation || in.routine == Routine::tsat || in.routine == Routine::psat) &&
        null == kNullB)
        return;
    const bool unchanged = std::memcmp(o.before, o.rec, sizeof o.rec) == 0;
    const bool L_kept = std::memcmp(&o.L, &in.b, sizeof o.L) == 0;
    std::string err;
    if (null == kNullStatus) {
        if (r != VORN_INVALID_INPUT) err = "NULL status: returned " + std::to_string(r);
        if (!unchanged || !L_kept) err = "NULL status: the call wrote something";
    } else {
        if (o.status != VORN_INVALID_INPUT) err = "NULL argument: status " + std::to_string(o.status);
        bool all_nan = true;
        for (double v : o.rec) all_nan = all_nan && std::isnan(v);
        const bool rec_ok = saturation && null != kNullRec ? all_nan : unchanged;
        if (!rec_ok) err = "NULL argument: record written";
        if (!L_kept) err = "NULL argument: liquid fraction written";
    }
    if (!err.empty()) fail(err + " (argument " + std::to_string(null) + " NULL)", in, setup);
}

bool same_record(const Outcome& a, const Outcome& b) {
    return std::memcmp(a.rec, b.rec, sizeof a.rec) == 0;
}

// --- history: one workspace across inputs

void run_history(const uint8_t* data, size_t size, const Setup& setup) {
    static vorn_workspace* ws = vorn_workspace_create();
    static int inputs = 0;
    if (inputs++ % kHistoryLength == 0) {
        vorn_workspace_reset(ws);
        history_log().clear();
    }
    size_t pos = 1;
    Call c;
    for (int k = 0; k < kMaxCalls && next_call(data, size, pos, c); ++k) {
        const Outcome o = vorn_test::call(ws, c.in, setup);
        check(c.in, o, setup);
        if (o.status == VORN_NOT_FINITE && fresh_call(c.in, setup).status == VORN_OK)
            fail("status 8 after earlier calls where a fresh workspace succeeds", c.in, setup);
        history_log().push_back(c.in);
    }
}

// --- entry: the legacy routines and the batch routines

void run_legacy(const Input& in, const Setup& setup) {
    // the workspace API on a workspace that sees the same calls as the
    // legacy routines' static one
    static vorn_workspace* shadow = vorn_workspace_create();
    if (!vorn_test::has_legacy_entry(in.routine)) {
        // no legacy entry: the call on a workspace of its own, kept across
        // inputs (the shadow must stay in step with the legacy routines');
        // vorn_pq/vorn_tq reset the workspace for each trial, so their
        // result is a fresh workspace's
        static vorn_workspace* own = vorn_workspace_create();
        const Outcome kept = vorn_test::call(own, in, setup);
        check(in, kept, setup);
        if (in.routine == Routine::pq || in.routine == Routine::tq) {
            const Outcome fresh = fresh_call(in, setup);
            if (!same_record(kept, fresh) || kept.status != fresh.status)
                fail("the result depends on what the workspace held", in, setup);
        }
        return;
    }
    const bool saturation = in.routine == Routine::bubble || in.routine == Routine::dew;
    const Outcome legacy = vorn_test::call(nullptr, in, setup);
    const Outcome api = vorn_test::call(shadow, in, setup);
    history_log().push_back(in);
    if (history_log().size() > 64) history_log().erase(history_log().begin());
    check(in, legacy, setup, !saturation);
    check(in, api, setup);
    if (!same_record(legacy, api) || (!saturation && legacy.status != api.status) ||
        std::memcmp(&legacy.L, &api.L, sizeof legacy.L) != 0)
        fail("the legacy routine and the workspace API differ", in, setup);
}

// The arrays of a batch that may be passed as NULL (entry mode, setup byte
// bits 5-7).
enum NullArray { kNoArray, kNullComps, kNullFirst, kNullSecond, kNullRecords, kNullStatuses };

void run_batch(const std::vector<Input>& points, int32_t threads, const Setup& setup,
               bool overlapping, int null) {
    const size_t n = points.size();
    // the inputs, then room for the records: laid over the inputs when asked
    std::vector<double> storage(5 * n + VORN_RECORD_FIELDS * n);
    double* comp = storage.data();
    double* a = comp + 3 * n;
    double* b = a + n;
    double* rec = overlapping ? comp : b + n;
    std::vector<int32_t> status(n, setup.status);
    int32_t* st = status.data();
    const Routine routine = points[0].routine;
    // one kind for a whole batch of saturation points: the first point's
    const int32_t kind = vorn_test::kind_of(points[0].b);
    const bool second = routine != Routine::bubble && routine != Routine::dew &&
                        routine != Routine::tsat && routine != Routine::psat;
    if (null == kNullSecond && !second) null = kNoArray;
    if (!overlapping)
        for (size_t i = 0; i < n; ++i) vorn_test::fill_record(rec + VORN_RECORD_FIELDS * i, setup.fill);
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(comp + 3 * i, points[i].comp, sizeof points[i].comp);
        a[i] = points[i].a;
        b[i] = points[i].b;
    }
    const std::vector<double> before(storage);
    const std::vector<int32_t> status_before(status);
    double* zc = null == kNullComps ? nullptr : comp;
    double* pa = null == kNullFirst ? nullptr : a;
    double* pb = null == kNullSecond ? nullptr : b;
    double* pr = null == kNullRecords ? nullptr : rec;
    int32_t* ps = null == kNullStatuses ? nullptr : st;
    int32_t r = 0;
    switch (routine) {
        case Routine::htvn: r = vorn_htvn_batch(n, zc, pa, pb, pr, ps, threads); break;
        case Routine::thvn: r = vorn_thvn_batch(n, zc, pa, pb, pr, ps, threads); break;
        case Routine::tsvn: r = vorn_tsvn_batch(n, zc, pa, pb, pr, ps, threads); break;
        case Routine::tlvn: r = vorn_tlvn_batch(n, zc, pa, pb, pr, ps, threads); break;
        case Routine::plvn: r = vorn_plvn_batch(n, zc, pa, pb, pr, ps, threads); break;
        case Routine::bubble: r = vorn_bubble_batch(n, zc, pa, pr, ps, threads); break;
        case Routine::dew: r = vorn_dew_batch(n, zc, pa, pr, ps, threads); break;
        case Routine::pq: r = vorn_pq_batch(n, zc, pa, pb, pr, ps, threads); break;
        case Routine::tq: r = vorn_tq_batch(n, zc, pa, pb, pr, ps, threads); break;
        case Routine::tsat: r = vorn_tsat_batch(n, zc, pa, kind, pr, ps, threads); break;
        case Routine::psat: r = vorn_psat_batch(n, zc, pa, kind, pr, ps, threads); break;
        case Routine::ph: r = vorn_ph_batch(n, zc, pa, pb, pr, ps, threads); break;
        case Routine::ps: r = vorn_ps_batch(n, zc, pa, pb, pr, ps, threads); break;
        default: break;
    }
    if (null >= kNullComps && null <= kNullStatuses) {
        // a NULL array: status 1 everywhere (nothing at all touched when the
        // statuses are the NULL one), no record written
        const bool kept = std::memcmp(storage.data(), before.data(), before.size() * sizeof(double)) == 0;
        bool ok = r == VORN_INVALID_INPUT && kept;
        for (size_t i = 0; i < n; ++i)
            ok = ok && st[i] == (null == kNullStatuses ? status_before[i] : VORN_INVALID_INPUT);
        if (!ok)
            fail("batch with array " + std::to_string(null) + " NULL not rejected cleanly", points[0],
                 setup);
        return;
    }
    if (overlapping) {
        // rejected before anything is computed: status 1 everywhere, the
        // caller's arrays as they were
        bool ok = r == VORN_INVALID_INPUT &&
                  std::memcmp(storage.data(), before.data(), before.size() * sizeof(double)) == 0;
        for (size_t i = 0; i < n; ++i) ok = ok && st[i] == VORN_INVALID_INPUT;
        if (!ok) fail("batch with records over its inputs not rejected", points[0], setup);
        return;
    }
    if (r != 0) fail("batch returned " + std::to_string(r), points[0], setup);
    for (size_t i = 0; i < n; ++i) {
        // each point as a single call on a freshly reset workspace
        const Outcome single = fresh_call(points[i], setup);
        Outcome got;
        std::memcpy(got.before, single.before, sizeof got.before);
        std::memcpy(got.rec, rec + VORN_RECORD_FIELDS * i, sizeof got.rec);
        got.status = st[i];
        got.L = b[i];
        check(points[i], got, setup);
        if (!same_record(got, single) || got.status != single.status ||
            std::memcmp(&got.L, &single.L, sizeof got.L) != 0)
            fail("batch point " + std::to_string(i) + " differs from the single call", points[i],
                 setup);
    }
}

void run_entry(const uint8_t* data, size_t size, const Setup& setup) {
    size_t pos = 1;
    Call c;
    if (!next_call(data, size, pos, c)) return;
    if (!c.batch) {
        // a run of legacy calls
        for (int k = 0; k < kMaxCalls; ++k) {
            run_legacy(c.in, setup);
            if (!next_call(data, size, pos, c)) break;
        }
        return;
    }
    // a batch of the first call's routine over the input's calls
    std::vector<Input> points{c.in};
    const Routine routine = c.in.routine;
    const int32_t threads = c.threads;
    while (points.size() < kMaxCalls && next_call(data, size, pos, c)) {
        c.in.routine = routine;
        // a batch of saturation points has one kind: each single call gets it too
        if (routine == Routine::tsat || routine == Routine::psat) c.in.b = points[0].b;
        points.push_back(c.in);
    }
    run_batch(points, threads, setup, (data[0] & 16) != 0, data[0] >> 5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const Setup setup = decode_setup(data[0]);
    switch (kMode) {
        case kFresh: {
            size_t pos = 1;
            Call c;
            if (!next_call(data, size, pos, c)) break;
            const int null = data[0] >> 4;
            if (null >= kNullWs && null <= kNullStatus)
                run_null(c.in, setup, null);
            else
                check(c.in, fresh_call(c.in, setup), setup);
            break;
        }
        case kHistory: run_history(data, size, setup); break;
        case kEntry: run_entry(data, size, setup); break;
    }
    return 0;
}
