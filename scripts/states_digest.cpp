// Digest of many random states per routine, for comparing two builds bit for
// bit (scripts/compare-builds.sh compiles this file against each build).
//
//   states_digest digest ROUTINE COUNT SEED OUT   one 64-bit hash per state into OUT
//   states_digest dump ROUTINE INDEX SEED         the inputs and everything hashed
//                                                 for state INDEX, one value a line
//   states_digest values ROUTINE COUNT SEED OUT   everything hashed, per state, into OUT
//   states_digest compare ROUTINE BASE HEAD       two values files summarised: changes
//                                                 of status and of phase label, and the
//                                                 largest relative move of each field
//
// ROUTINE: htvn thvn tsvn tlvn plvn bubble dew pq tq tsat psat ph ps.
//
// Each state's inputs come from its own seed (SEED, the routine and the
// index), so any state can be regenerated alone. The states run in chunks of
// kChunk on one workspace, reset at the start of each chunk: a chunk's later
// calls start from the memory the earlier ones left, as a caller sees it, and
// a dump replays its chunk from the start. A state's hash covers the return
// value, the status, the liquid fraction handed back (TLVN, PLVN), the 80
// fields of the record (filled with a marker before the call, so fields a
// call leaves alone are compared too) and the evaluation counters the
// workspace keeps (flash passes, TPSTAT calls, density searches), all as bit
// patterns.
//
// values and compare are for routines whose results may move within a
// tolerance: compare counts the states whose return value or status changed,
// those whose phase label changed (the liquid fraction, field 3, as all
// vapour 0, all liquid 1, two-phase in between, or not written), the fields
// written by one build and not the other (a marker against a number, or a
// NaN against a number), and, over the states left, the largest move of each
// field with the state where it occurs (relative, |a - b| / max(|a|, |b|);
// absolute for the phase and component fractions), and of the evaluation
// counters. Its exit status is 1 when any
// state changed status or label, else 0.
//
// Only the public header and the workspace handle (for the counters) are
// used, so the program builds against any version of the library that has
// those counters.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "interface/workspace_handle.h"
#include "vorn32.h"

namespace {

constexpr int kChunk = 64;
constexpr double kMarker = -7.0;

struct Rng {
    uint64_t s;
    uint64_t next() {
        uint64_t z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * 0x1.0p-53; }
    double between(double a, double b) { return a + (b - a) * uniform(); }
    double log_between(double a, double b) { return std::exp(between(std::log(a), std::log(b))); }
    bool chance(double p) { return uniform() < p; }
};

// Feeds: mostly air-like (50-95 % nitrogen, up to 5 % argon, oxygen the
// rest), some pure components and nitrogen-oxygen binaries.
void feed(Rng& r, double* z) {
    const double u = r.uniform();
    if (u < 0.04) {
        z[0] = 1.0, z[1] = 0.0, z[2] = 0.0;
    } else if (u < 0.06) {
        z[0] = 0.0, z[1] = 0.0, z[2] = 1.0;
    } else if (u < 0.07) {
        z[0] = 0.0, z[1] = 1.0, z[2] = 0.0;
    } else if (u < 0.15) {
        z[0] = r.between(0.05, 0.99), z[1] = 0.0, z[2] = 1.0 - z[0];
    } else {
        z[0] = r.between(0.5, 0.95);
        z[1] = r.between(0.0, 0.05);
        z[2] = 1.0 - z[0] - z[1];
    }
}

// Pressure in Pa: 50 kPa to 4 MPa, a few at the limits of the K-value blend.
double pressure(Rng& r) {
    const double u = r.uniform();
    if (u < 0.02) return 1.5e6;
    if (u < 0.04) return 2.5e6;
    if (u < 0.06) return 101325.0;
    return r.log_between(5.0e4, 4.0e6);
}

// Temperature in K for the routines at given T: mostly where air boils.
double temperature(Rng& r) {
    if (r.chance(0.7)) return r.between(64.0, 135.0);
    return r.between(135.0, 400.0);
}

double fraction(Rng& r) {
    const double u = r.uniform();
    if (u < 0.1) return 0.0;
    if (u < 0.2) return 1.0;
    return r.uniform();
}

struct Inputs {
    double z[3];
    double a;  // P (Pa) or T (K)
    double b;  // T, h, s, L or q (unused by bubble, dew)
    int kind;  // tsat/psat: VORN_KIND_*
};

enum Routine { htvn, thvn, tsvn, tlvn, plvn, bubble, dew, pq, tq, tsat, psat, ph, ps, kRoutines };
const char* const kNames[kRoutines] = {"htvn", "thvn", "tsvn", "tlvn", "plvn", "bubble", "dew",
                                       "pq",   "tq",   "tsat", "psat", "ph",   "ps"};

Inputs make_inputs(int routine, uint64_t seed, long index) {
    Rng r{seed ^ (uint64_t(routine + 1) * 0x632be59bd9b4e019ull) ^
          (uint64_t(index) * 0xd6e8feb86659fd93ull)};
    r.next();
    Inputs in{};
    feed(r, in.z);
    in.kind = r.chance(0.5) ? VORN_KIND_BUBBLE : VORN_KIND_DEW;
    switch (routine) {
        case htvn: in.a = pressure(r), in.b = temperature(r); break;
        case thvn:
        case ph: in.a = pressure(r), in.b = r.between(-1500.0, 13500.0); break;
        case tsvn:
        case ps: in.a = pressure(r), in.b = r.between(-90.0, 50.0); break;
        case tlvn: in.a = pressure(r), in.b = r.chance(0.5) ? 0.0 : 1.0; break;
        case plvn: in.a = r.between(64.0, 135.0), in.b = r.chance(0.5) ? 0.0 : (r.chance(0.5) ? 1.0 : r.uniform()); break;
        case bubble:
        case dew:
        case tsat: in.a = pressure(r); break;
        case pq: in.a = pressure(r), in.b = fraction(r); break;
        case tq: in.a = r.between(64.0, 135.0), in.b = fraction(r); break;
        case psat: in.a = r.between(64.0, 135.0); break;
        default: break;
    }
    return in;
}

struct Outcome {
    int32_t ret = 0, status = 0;
    double L = 0.0;
    double rec[VORN_RECORD_FIELDS];
    long passes = 0, tpstat = 0, searches = 0;
};

Outcome call(int routine, vorn_workspace* ws, const Inputs& in) {
    Outcome o;
    for (double& f : o.rec) f = kMarker;
    const long p0 = ws->ws.flash.passes, t0 = ws->ws.flash.tpstat_calls,
               d0 = ws->ws.eos.density_searches;
    double L = in.b;
    int32_t st = 0;
    int32_t ret = 0;
    switch (routine) {
        case htvn: ret = vorn_htvn(ws, in.z, &in.a, &in.b, o.rec, &st); break;
        case thvn: ret = vorn_thvn(ws, in.z, &in.a, &in.b, o.rec, &st); break;
        case tsvn: ret = vorn_tsvn(ws, in.z, &in.a, &in.b, o.rec, &st); break;
        case tlvn: ret = vorn_tlvn(ws, in.z, &in.a, &L, o.rec, &st); break;
        case plvn: ret = vorn_plvn(ws, in.z, &in.a, &L, o.rec, &st); break;
        case bubble: ret = vorn_bubble(ws, in.z, &in.a, o.rec, &st); break;
        case dew: ret = vorn_dew(ws, in.z, &in.a, o.rec, &st); break;
        case pq: ret = vorn_pq(ws, in.z, &in.a, &in.b, o.rec, &st); break;
        case tq: ret = vorn_tq(ws, in.z, &in.a, &in.b, o.rec, &st); break;
        case tsat: ret = vorn_tsat(ws, in.z, &in.a, in.kind, o.rec, &st); break;
        case psat: ret = vorn_psat(ws, in.z, &in.a, in.kind, o.rec, &st); break;
        case ph: ret = vorn_ph(ws, in.z, &in.a, &in.b, o.rec, &st); break;
        case ps: ret = vorn_ps(ws, in.z, &in.a, &in.b, o.rec, &st); break;
        default: break;
    }
    o.ret = ret;
    o.status = st;
    o.L = (routine == tlvn || routine == plvn) ? L : 0.0;
    o.passes = ws->ws.flash.passes - p0;
    o.tpstat = ws->ws.flash.tpstat_calls - t0;
    o.searches = ws->ws.eos.density_searches - d0;
    return o;
}

struct Hash {
    uint64_t h = 0xcbf29ce484222325ull;
    template <class T>
    void add(const T& v) {
        unsigned char b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        for (unsigned char c : b) h = (h ^ c) * 0x100000001b3ull;
    }
};

uint64_t hash(const Outcome& o) {
    Hash h;
    h.add(o.ret);
    h.add(o.status);
    h.add(o.L);
    for (double f : o.rec) h.add(f);
    h.add(o.passes);
    h.add(o.tpstat);
    h.add(o.searches);
    return h.h;
}

// One state's outcome as values writes it.
struct Values {
    int32_t ret, status;
    double L;
    double rec[VORN_RECORD_FIELDS];
    int64_t passes, tpstat, searches;
};

Values values_of(const Outcome& o) {
    Values v{};
    v.ret = o.ret;
    v.status = o.status;
    v.L = o.L;
    for (int f = 0; f < VORN_RECORD_FIELDS; ++f) v.rec[f] = o.rec[f];
    v.passes = o.passes;
    v.tpstat = o.tpstat;
    v.searches = o.searches;
    return v;
}

// The phase label of a record: 0 all vapour, 1 all liquid, 2 two-phase, 3
// not written (the marker) or not a number.
int label_of(const Values& v) {
    const double f = v.rec[VORN_FIELD_LIQUID_FRACTION];
    if (f == 0.0) return 0;
    if (f == 1.0) return 1;
    if (f > 0.0 && f < 1.0) return 2;
    return 3;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The largest relative move of one quantity and where it occurs.
// Fractions (of a phase, of a component) move by absolute amounts: the
// solvers' residuals are absolute in them, and a fraction of a component the
// feed lacks is rounding around zero.
bool is_fraction(int f) {
    return f == VORN_FIELD_LIQUID_FRACTION || f == VORN_FIELD_VAPOUR_FRACTION ||
           f == VORN_FIELD_LIQUID_VOLUME_FRACTION ||
           (f >= VORN_FIELD_LIQUID_X_N2 && f <= VORN_FIELD_LIQUID_X_O2) ||
           (f >= VORN_FIELD_VAPOUR_Y_N2 && f <= VORN_FIELD_VAPOUR_Y_O2) || f == VORN_RECORD_FIELDS;
}

struct Move {
    double rel = 0.0;
    long state = -1;
    double a = 0.0, b = 0.0;
    bool absolute = false;
    void take(double x, double y, long i) {
        if (same_bits(x, y)) return;
        const double scale = absolute ? 1.0 : std::fmax(std::fabs(x), std::fabs(y));
        const double r = scale > 0.0 ? std::fabs(x - y) / scale : 0.0;
        if (r > rel || state < 0) rel = r, state = i, a = x, b = y;
    }
};

bool read_values(std::FILE* f, Values& v) { return std::fread(&v, sizeof v, 1, f) == 1; }

int compare(const char* routine, const char* base_path, const char* head_path) {
    std::FILE* fb = std::fopen(base_path, "rb");
    std::FILE* fh = std::fopen(head_path, "rb");
    if (!fb || !fh) {
        std::fprintf(stderr, "cannot open %s or %s\n", base_path, head_path);
        return 2;
    }
    constexpr int kFields = VORN_RECORD_FIELDS + 1;  // the record and L
    Move field[kFields], counter[3];
    for (int f = 0; f < kFields; ++f) field[f].absolute = is_fraction(f);
    long states = 0, identical = 0, status_changed = 0, label_changed = 0, presence = 0,
         moved = 0;
    long first_status = -1, first_label = -1, first_presence = -1;
    Values a, b;
    for (;; ++states) {
        const bool ra = read_values(fb, a), rb = read_values(fh, b);
        if (ra != rb) {
            std::fprintf(stderr, "%s: the files hold different numbers of states\n", routine);
            return 2;
        }
        if (!ra) break;
        if (std::memcmp(&a, &b, sizeof a) == 0) {
            ++identical;
            continue;
        }
        if (a.ret != b.ret || a.status != b.status) {
            if (status_changed++ == 0) first_status = states;
            continue;
        }
        if (label_of(a) != label_of(b)) {
            if (label_changed++ == 0) first_label = states;
            continue;
        }
        bool written_differently = false;
        for (int f = 0; f < kFields; ++f) {
            const double x = f < VORN_RECORD_FIELDS ? a.rec[f] : a.L;
            const double y = f < VORN_RECORD_FIELDS ? b.rec[f] : b.L;
            if ((x == kMarker) != (y == kMarker) || std::isnan(x) != std::isnan(y))
                written_differently = true;
        }
        if (written_differently) {
            if (presence++ == 0) first_presence = states;
            continue;
        }
        ++moved;
        for (int f = 0; f < kFields; ++f) {
            if (f < VORN_RECORD_FIELDS)
                field[f].take(a.rec[f], b.rec[f], states);
            else
                field[f].take(a.L, b.L, states);
        }
        counter[0].take(double(a.passes), double(b.passes), states);
        counter[1].take(double(a.tpstat), double(b.tpstat), states);
        counter[2].take(double(a.searches), double(b.searches), states);
    }
    std::fclose(fb);
    std::fclose(fh);
    std::printf("%-7s %8ld states  %ld identical, %ld moved; status changed %ld, label changed %ld,"
                " fields written differently %ld\n",
                routine, states, identical, moved, status_changed, label_changed, presence);
    if (first_status >= 0) std::printf("  first status change: state %ld\n", first_status);
    if (first_label >= 0) std::printf("  first label change: state %ld\n", first_label);
    if (first_presence >= 0)
        std::printf("  first field written differently: state %ld\n", first_presence);
    const auto name = [](int f) {
        return f < VORN_RECORD_FIELDS ? "field" + std::to_string(f + 1) : std::string("L");
    };
    for (int fractions = 0; fractions < 2; ++fractions) {
        int worst = -1;
        for (int f = 0; f < kFields; ++f)
            if (field[f].state >= 0 && field[f].absolute == (fractions == 1) &&
                (worst < 0 || field[f].rel > field[worst].rel))
                worst = f;
        if (worst < 0) continue;
        std::printf("  largest %s move %.3g (%s, state %ld: %.17g -> %.17g)\n",
                    fractions ? "absolute fraction" : "relative", field[worst].rel,
                    name(worst).c_str(), field[worst].state, field[worst].a, field[worst].b);
    }
    int shown = 0;
    for (int f = 0; f < kFields; ++f) {
        if (field[f].state < 0) continue;
        if (shown == 0) std::printf("  per field (move, state; fractions absolute):");
        std::printf("%s %s %.2g (%ld)", shown++ % 6 == 0 ? "\n   " : "", name(f).c_str(),
                    field[f].rel, field[f].state);
    }
    if (shown) std::printf("\n");
    const char* const counters[3] = {"passes", "tpstat", "searches"};
    for (int c = 0; c < 3; ++c)
        if (counter[c].state >= 0)
            std::printf("  counter %s: largest relative change %.3g (state %ld: %.0f -> %.0f)\n",
                        counters[c], counter[c].rel, counter[c].state, counter[c].a,
                        counter[c].b);
    return status_changed || label_changed ? 1 : 0;
}

int routine_of(const char* name) {
    for (int i = 0; i < kRoutines; ++i)
        if (std::strcmp(name, kNames[i]) == 0) return i;
    std::fprintf(stderr, "unknown routine %s\n", name);
    std::exit(2);
}

uint64_t parse_u64(const char* s) { return std::strtoull(s, nullptr, 0); }

void print_double(const char* name, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof v);
    std::printf("%s %016" PRIx64 " %.17g\n", name, bits, v);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: %s digest ROUTINE COUNT SEED OUT | dump ROUTINE INDEX SEED |\n"
                     "       values ROUTINE COUNT SEED OUT | compare ROUTINE BASE HEAD\n",
                     argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "compare") return compare(argv[2], argv[3], argv[4]);
    const int routine = routine_of(argv[2]);
    const long n = std::strtol(argv[3], nullptr, 10);
    const uint64_t seed = parse_u64(argv[4]);
    vorn_workspace* ws = vorn_workspace_create();
    if (!ws) return 3;

    if (mode == "digest") {
        if (argc < 6) return 2;
        std::FILE* out = std::fopen(argv[5], "wb");
        if (!out) return 3;
        std::vector<uint64_t> hashes;
        hashes.reserve(static_cast<size_t>(n));
        for (long i = 0; i < n; ++i) {
            if (i % kChunk == 0) vorn_workspace_reset(ws);
            hashes.push_back(hash(call(routine, ws, make_inputs(routine, seed, i))));
        }
        const bool ok = std::fwrite(hashes.data(), sizeof(uint64_t), hashes.size(), out) ==
                        hashes.size();
        if (std::fclose(out) != 0 || !ok) return 3;
    } else if (mode == "values") {
        if (argc < 6) return 2;
        std::FILE* out = std::fopen(argv[5], "wb");
        if (!out) return 3;
        bool ok = true;
        for (long i = 0; i < n && ok; ++i) {
            if (i % kChunk == 0) vorn_workspace_reset(ws);
            const Values v = values_of(call(routine, ws, make_inputs(routine, seed, i)));
            ok = std::fwrite(&v, sizeof v, 1, out) == 1;
        }
        if (std::fclose(out) != 0 || !ok) return 3;
    } else if (mode == "dump") {
        vorn_workspace_reset(ws);
        Outcome o;
        Inputs in{};
        for (long i = n - n % kChunk; i <= n; ++i) {
            in = make_inputs(routine, seed, i);
            o = call(routine, ws, in);
        }
        std::printf("state %s %ld\n", kNames[routine], n);
        print_double("in.z0", in.z[0]);
        print_double("in.z1", in.z[1]);
        print_double("in.z2", in.z[2]);
        print_double("in.a", in.a);
        print_double("in.b", in.b);
        std::printf("in.kind %d\n", in.kind);
        std::printf("return %d\nstatus %d\n", o.ret, o.status);
        print_double("L", o.L);
        std::printf("passes %ld\ntpstat %ld\nsearches %ld\n", o.passes, o.tpstat, o.searches);
        for (int f = 0; f < VORN_RECORD_FIELDS; ++f) {
            char name[16];
            std::snprintf(name, sizeof name, "field%d", f + 1);
            print_double(name, o.rec[f]);
        }
    } else {
        return 2;
    }
    vorn_workspace_destroy(ws);
    return 0;
}
