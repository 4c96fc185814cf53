/*
 * Host test of the VORN32 library, used the way host programs use it: the
 * library is loaded by file name at run time, every routine is looked up by
 * name, and the routines are called on a fixed sequence of states.
 *
 *   vorn32_host print LIBRARY            results for the fixed states, one
 *                                        line each, doubles as bit patterns
 *   vorn32_host check LIBRARY EXPECTED   the same results, compared with
 *                                        EXPECTED (the output of "print" on
 *                                        the native build, plus one
 *                                        "EXPORT name" line per routine the
 *                                        native library exports)
 *
 * On Linux the program loads libvorn32.so with dlopen; on Windows (run under
 * Wine by tests/windows/run-wine-test.sh) it loads VORN32.DLL with
 * LoadLibrary and also checks the DLL's export table (each legacy routine
 * under its plain and, on 32-bit Windows, its decorated name at one address;
 * nothing else exported) and that it imports only system DLLs. Built with
 * VORN_HOST_LINKED, the program is linked against the DLL's import library
 * instead and calls the routines through the bindings of vorn32.h (LIBRARY
 * is then the DLL's name, VORN32.DLL).
 *
 * The legacy routines share one static workspace, and the isothermal flash
 * keeps values between calls, so both sides make the same calls in the same
 * order. Every record starts from the same sentinel contents, so a failing
 * call (which leaves the record as passed) is compared too.
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vorn32.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

/* Relative agreement asked of every double between two builds. */
static const double kTolerance = 1e-9;

/* ------------------------------------------------------------------------
 * Loading and looking up
 * ------------------------------------------------------------------------ */
typedef void (*any_fn)(void);

#ifdef _WIN32
/* The handle is also the address at which the DLL is mapped: check_export_table and check_imports
   read the image's headers through it. lib_open has to set it before the first lookup. */
static HMODULE g_module;
/* Asks the DLL itself, in the linked build too, where lib_sym answers from a table instead. The
   argument may also be an ordinal cast to a string pointer; GetProcAddress tells it from a name by
   its zero high bits. */
static any_fn dll_sym(const char* name) { return (any_fn)GetProcAddress(g_module, name); }
#ifdef VORN_HOST_LINKED
/* Built against the import library: the routines are the ones the loader
 * bound to this program's import table. */
static int lib_open(const char* name) {
    /* Loads nothing: the DLL came into the process with the program's own import table, and this
       only fetches its handle. The argument must therefore name a module that is already loaded;
       otherwise the handle is NULL and main returns 1. */
    g_module = GetModuleHandleA(name);
    if (!g_module) fprintf(stderr, "%s is not loaded\n", name);
    return g_module != NULL;
}
/* Pairs the text of a routine's name with its imported address, so that a lookup by name ends at
   the pointer bound through the import library. A name listed below that the import library lacks
   keeps the program from linking. */
#define LINKED(fn) {#fn, (any_fn)fn}
static const struct {
    const char* name;
    any_fn fn;
} kLinked[] = {
    LINKED(HTVN), LINKED(THVN), LINKED(TSVN), LINKED(TLVN), LINKED(PLVN), LINKED(BUBBLE),
    LINKED(DEW), LINKED(vorn_workspace_create), LINKED(vorn_workspace_destroy),
    LINKED(vorn_htvn), LINKED(vorn_thvn), LINKED(vorn_tsvn), LINKED(vorn_tlvn),
    LINKED(vorn_plvn), LINKED(vorn_bubble), LINKED(vorn_dew), LINKED(vorn_htvn_batch),
    LINKED(vorn_thvn_batch), LINKED(vorn_tsvn_batch), LINKED(vorn_tlvn_batch),
    LINKED(vorn_plvn_batch), LINKED(vorn_bubble_batch), LINKED(vorn_dew_batch),
    LINKED(vorn_status_message), LINKED(vorn_status_info), LINKED(vorn_temperature_low),
    LINKED(vorn_temperature_high),
    LINKED(vorn_field_info), LINKED(vorn_field_block), LINKED(vorn_version),
    LINKED(vorn_record_warnings), LINKED(vorn_warning_name), LINKED(vorn_warning_message),
    LINKED(vorn_pq), LINKED(vorn_tq), LINKED(vorn_pq_batch), LINKED(vorn_tq_batch),
    LINKED(vorn_tsat), LINKED(vorn_psat), LINKED(vorn_tsat_batch), LINKED(vorn_psat_batch),
    LINKED(vorn_ph), LINKED(vorn_ps), LINKED(vorn_ph_batch), LINKED(vorn_ps_batch),
    LINKED(vorn_pool_start), LINKED(vorn_pool_stop), LINKED(vorn_triple_point),
};
/* A routine left out of the table comes back as NULL, which the run functions treat as not
   exported: they skip its calls, and compare_results then reports its expected results as MISSING.
   A routine newly called by this program needs an entry in the table as well. */
static any_fn lib_sym(const char* name) {
    size_t i;
    for (i = 0; i < sizeof kLinked / sizeof kLinked[0]; ++i)
        if (strcmp(kLinked[i].name, name) == 0) return kLinked[i].fn;
    return NULL;
}
#else
static int lib_open(const char* path) {
    g_module = LoadLibraryA(path);
    if (!g_module) fprintf(stderr, "LoadLibrary(%s) failed, error %lu\n", path, GetLastError());
    return g_module != NULL;
}
static any_fn lib_sym(const char* name) { return dll_sym(name); }
#endif
#else
static void* g_module;
static int lib_open(const char* path) {
    /* RTLD_NOW resolves the library's references at load, so an undefined function fails here with
       a message and not in the middle of the run. RTLD_LOCAL keeps its symbols from serving
       libraries loaded later. */
    g_module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!g_module) fprintf(stderr, "dlopen(%s) failed: %s\n", path, dlerror());
    return g_module != NULL;
}
static any_fn lib_sym(const char* name) {
    any_fn fn;
    void* address = dlsym(g_module, name);
    /* ISO C defines no conversion from an object pointer to a function pointer, so the bits of the
       address are copied. A name that is not found yields a null pointer, which the callers test
       before they call. */
    memcpy(&fn, &address, sizeof fn);
    return fn;
}
#endif

/* The seven legacy routines, with the argument byte count of the decorated
 * standard-call name. */
enum { R_HTVN, R_THVN, R_TSVN, R_TLVN, R_PLVN, R_BUBBLE, R_DEW, R_COUNT };
/* The R_ enumerators index this table, and check_export_table takes a row's position plus one as
   the DLL ordinal, so reordering the rows breaks both. The byte counts are four per pointer
   argument on 32-bit Windows: HTVN takes five pointers, hence 20, and BUBBLE three, hence 12. */
static const struct {
    const char* name;
    const char* workspace_name;
    int bytes;
} kRoutines[R_COUNT] = {
    {"HTVN", "vorn_htvn", 20},     {"THVN", "vorn_thvn", 20}, {"TSVN", "vorn_tsvn", 20},
    {"TLVN", "vorn_tlvn", 20},     {"PLVN", "vorn_plvn", 20}, {"BUBBLE", "vorn_bubble", 12},
    {"DEW", "vorn_dew", 12},
};

/* any_fn only carries an address; it has to be cast back to the routine's real type before the
   call. The three legacy types carry VORN_CALL, the workspace and batch types below do not. On
   32-bit Windows a wrong convention or argument count would unbalance the stack. */
typedef int32_t(VORN_CALL* state_fn)(const double*, const double*, const double*, double*,
                                     int32_t*);
/* The third argument, L, is not const here, unlike the third argument of state_fn, so the routine
   may write it. The callers pass a copy and store that copy after the call, which brings a changed
   L into the comparison. */
typedef int32_t(VORN_CALL* sat_fn)(const double*, const double*, double*, double*, int32_t*);
typedef int32_t(VORN_CALL* kvalue_fn)(const double*, const double*, double*);
typedef vorn_workspace* (*ws_create_fn)(void);
typedef void (*ws_destroy_fn)(vorn_workspace*);
typedef int32_t (*ws_state_fn)(vorn_workspace*, const double*, const double*, const double*,
                               double*, int32_t*);
typedef int32_t (*ws_sat_fn)(vorn_workspace*, const double*, const double*, double*, double*,
                             int32_t*);
typedef int32_t (*ws_kvalue_fn)(vorn_workspace*, const double*, const double*, double*, int32_t*);
/* A batch takes the number of states, then packed arrays (three composition values, one value of
   each given quantity, one record and one status per state) and last the thread count. The single
   return value belongs to the whole call. */
typedef int32_t (*batch_state_fn)(size_t, const double*, const double*, const double*, double*,
                                  int32_t*, int32_t);
typedef int32_t (*batch_sat_fn)(size_t, const double*, const double*, double*, double*, int32_t*,
                                int32_t);
typedef const char* (*message_fn)(int32_t);
typedef double (*double_fn)(void);
typedef double (*component_fn)(int32_t);
typedef uint32_t (*warnings_fn)(const double*);
typedef const char* (*warning_text_fn)(uint32_t);
typedef int32_t (*field_info_fn)(int32_t, const char**, const char**, const char**);
typedef int32_t (*field_block_fn)(int32_t);
typedef const char* (*text_fn)(void);

/* ------------------------------------------------------------------------
 * The fixed states: the inputs of the reference sample, plus failures
 * ------------------------------------------------------------------------ */
typedef struct {
    int routine;
    double x[3]; /* z, x or y */
    double a;    /* P [Pa]; for PLVN T [K] */
    double b;    /* T, h, s or L (unused for BUBBLE and DEW) */
} State;

#define AIR {0.7812, 0.0093, 0.2095}
/* A state's position in this table becomes part of its result tags: the repeated flash at the end
   is HTVN#27 and its first occurrence HTVN#1. Inserting or moving a state renumbers the tags after
   it and changes what the legacy workspace holds between calls, so the expected file must then be
   printed anew. */
static const State kStates[] = {
    {R_HTVN, AIR, 101325.0, 70.0},
    {R_HTVN, AIR, 101325.0, 80.0},
    {R_HTVN, AIR, 101325.0, 300.0},
    {R_HTVN, AIR, 2000000.0, 119.0},
    {R_HTVN, AIR, 3000000.0, 127.3},
    {R_HTVN, {1.0, 0.0, 0.0}, 101325.0, 77.3},
    {R_HTVN, {0.0, 0.0, 1.0}, 500000.0, 150.0},
    {R_HTVN, AIR, -5.0, 80.0},                 /* invalid pressure */
    {R_HTVN, AIR, 101325.0, 30.0},             /* below the temperature window */
    {R_THVN, AIR, 101325.0, 3000.0},
    {R_THVN, AIR, 2000000.0, 4000.0},
    {R_THVN, {1.0, 0.0, 0.0}, 101325.0, 2778.8},
    {R_THVN, AIR, 101325.0, 1000000.0},        /* not bracketed */
    {R_TSVN, AIR, 101325.0, -29.6},
    {R_TSVN, AIR, 3000000.0, -40.0},
    {R_TSVN, AIR, 101325.0, 10000.0},          /* not bracketed */
    {R_TLVN, AIR, 101325.0, 0.3},
    {R_TLVN, AIR, 101325.0, 0.0},
    {R_TLVN, AIR, 3000000.0, 0.0},
    {R_TLVN, {0.0, 1.0, 0.0}, 101325.0, 1.0},
    {R_PLVN, AIR, 100.0, 1.0},
    {R_PLVN, AIR, 100.0, 0.0},
    {R_PLVN, {0.0, 0.0, 1.0}, 120.0, 0.0},
    {R_BUBBLE, AIR, 101325.0, 0.0},
    {R_DEW, AIR, 101325.0, 0.0},
    {R_BUBBLE, AIR, 1000000.0, 0.0},
    {R_DEW, {0.5, 0.0, 0.5}, 500000.0, 0.0},
    {R_HTVN, AIR, 101325.0, 80.0},             /* again, after the others */
};
/* Has to stay a constant expression, since run_batches sizes its arrays with it. The cast to int
   lets it be compared with signed counters. */
#define STATE_COUNT ((int)(sizeof kStates / sizeof kStates[0]))

/* ------------------------------------------------------------------------
 * Results
 * ------------------------------------------------------------------------ */
enum { K_RECORD = 'R', K_DOUBLE = 'D', K_TEXT = 'S' };

/* One result of any kind. The tag is the key by which the two builds' results are paired, so it
   must be unique and free of white space. The kind says what else counts: a record uses ret,
   status, L and all of v, a double only v[0], a text only text. */
typedef struct {
    char tag[40];
    int kind;
    int32_t ret, status;
    double L;
    double v[VORN_RECORD_FIELDS];
    char text[512];
} Result;

/* A record takes two entries when vorn_record_warnings is exported. A full run stores 128 records,
   hence 256 entries, and run_plain adds VORN_RECORD_FIELDS + 38. One more entry in kStates costs
   up to six: legacy, workspace and batch, each with its warnings. */
#define MAX_RESULTS 800
typedef struct {
    Result r[MAX_RESULTS];
    int n;
} Results;

/* Static storage keeps these large tables off the stack and starts both counts at zero. g_own is
   filled by the run functions, g_expected by read_expected. */
static Results g_own, g_expected;

/* Hands out the next entry, zeroed apart from tag and kind, so that fields a kind does not use
   hold the same contents in every run. The pointer stays good for the whole program because the
   table never moves. A full table ends the program with status 2, so no result is dropped
   unnoticed. */
static Result* add_result(Results* set, const char* tag, int kind) {
    Result* r;
    if (set->n == MAX_RESULTS) {
        fprintf(stderr, "too many results\n");
        exit(2);
    }
    r = &set->r[set->n++];
    memset(r, 0, sizeof *r);
    snprintf(r->tag, sizeof r->tag, "%s", tag);
    r->kind = kind;
    return r;
}

/* The record's contents before each call: distinct, recognisable values. */
static void sentinel(double* rec) {
    /* Field 0 gets -1000.0, field 1 gets -1000.5, and so on. Multiples of one half are exact in
       binary, so fields that a call leaves alone compare bit for bit between builds. */
    int i;
    for (i = 0; i < VORN_RECORD_FIELDS; ++i) rec[i] = -1000.0 - 0.5 * i;
}

static void store_record(const char* routine, int index, int32_t ret, int32_t status, double L,
                         const double* rec) {
    char tag[40];
    Result* r;
    /* The name is cut to 24 characters so that even with the longer warnings prefix and a
       two-digit index the tag fits its 40 bytes uncut. A cut tag could lose its index and collide
       with another. */
    snprintf(tag, sizeof tag, "%.24s#%d", routine, index);
    r = add_result(&g_own, tag, K_RECORD);
    r->ret = ret;
    r->status = status;
    r->L = L;
    memcpy(r->v, rec, sizeof r->v);
    {
        /* and the warnings the library finds in it */
        warnings_fn warnings = (warnings_fn)lib_sym("vorn_record_warnings");
        /* The warning mask is stored as text because texts must match exactly, while a double
           would be allowed the relative tolerance. Its tag is the record's own with a prefix, for
           example warnings:HTVN#0. */
        if (warnings) {
            snprintf(tag, sizeof tag, "warnings:%.24s#%d", routine, index);
            r = add_result(&g_own, tag, K_TEXT);
            snprintf(r->text, sizeof r->text, "%u", (unsigned)warnings(rec));
        }
    }
}

/* The legacy routines, in the order of kStates. */
static void run_legacy(void) {
    int i, r;
    any_fn fn[R_COUNT];
    for (r = 0; r < R_COUNT; ++r) {
        /* A missing routine is only noted here. In check mode it still counts as a failure,
           because its expected results find no partner in compare_results. */
        fn[r] = lib_sym(kRoutines[r].name);
        if (!fn[r]) fprintf(stderr, "note: %s is not exported; its states are skipped\n",
                            kRoutines[r].name);
    }
    for (i = 0; i < STATE_COUNT; ++i) {
        const State* s = &kStates[i];
        double x[3], a = s->a, b = s->b, rec[VORN_RECORD_FIELDS];
        /* Preset to values that stand out, so that a routine that does not write its status shows
           -12345 in the result and not a leftover of the previous call. */
        int32_t status = -12345, ret = -1;
        if (!fn[s->routine]) continue;
        memcpy(x, s->x, sizeof x);
        sentinel(rec);
        switch (s->routine) {
            case R_HTVN: case R_THVN: case R_TSVN:
                ret = ((state_fn)fn[s->routine])(x, &a, &b, rec, &status);
                break;
            case R_TLVN: case R_PLVN:
                ret = ((sat_fn)fn[s->routine])(x, &a, &b, rec, &status);
                break;
            default:
                /* BUBBLE and DEW take neither a second given value nor a status. Their results
                   therefore carry the preset status -12345, and the unused 0.0 of the state table
                   as L. */
                ret = ((kvalue_fn)fn[s->routine])(x, &a, rec);
                break;
        }
        store_record(kRoutines[s->routine].name, i, ret, status, b, rec);
    }
}

/* The same states through the workspace API, on one workspace. */
static void run_workspace(void) {
    ws_create_fn create = (ws_create_fn)lib_sym("vorn_workspace_create");
    ws_destroy_fn destroy = (ws_destroy_fn)lib_sym("vorn_workspace_destroy");
    vorn_workspace* ws;
    any_fn fn[R_COUNT];
    int i, r;
    if (!create || !destroy) {
        fprintf(stderr, "note: no workspace API exported; skipped\n");
        return;
    }
    ws = create();
    if (!ws) {
        fprintf(stderr, "vorn_workspace_create returned NULL\n");
        exit(2);
    }
    /* Missing routines are not announced here; the loop below skips their states, and the
       comparison finds the gap. All states share the one workspace, so their order matters as it
       does for the legacy calls. */
    for (r = 0; r < R_COUNT; ++r) fn[r] = lib_sym(kRoutines[r].workspace_name);
    for (i = 0; i < STATE_COUNT; ++i) {
        const State* s = &kStates[i];
        double x[3], a = s->a, b = s->b, rec[VORN_RECORD_FIELDS];
        int32_t status = -12345, ret = -1;
        if (!fn[s->routine]) continue;
        memcpy(x, s->x, sizeof x);
        sentinel(rec);
        switch (s->routine) {
            case R_HTVN: case R_THVN: case R_TSVN:
                ret = ((ws_state_fn)fn[s->routine])(ws, x, &a, &b, rec, &status);
                break;
            case R_TLVN: case R_PLVN:
                ret = ((ws_sat_fn)fn[s->routine])(ws, x, &a, &b, rec, &status);
                break;
            default:
                /* Unlike the legacy pair, the workspace forms of these two routines also receive a
                   status pointer, so their status is compared as well. */
                ret = ((ws_kvalue_fn)fn[s->routine])(ws, x, &a, rec, &status);
                break;
        }
        store_record(kRoutines[s->routine].workspace_name, i, ret, status, b, rec);
    }
    destroy(ws);
}

/* The states of each routine as one batch, on two threads. */
typedef int32_t (*batch_kvalue_fn)(size_t, const double*, const double*, double*, int32_t*,
                                   int32_t);
static void run_batches(void) {
    int r;
    for (r = 0; r < R_COUNT; ++r) {
        char name[40];
        any_fn fn;
        double x[STATE_COUNT * 3], a[STATE_COUNT], v[STATE_COUNT];
        double rec[STATE_COUNT * VORN_RECORD_FIELDS];
        int32_t status[STATE_COUNT], ret;
        int index[STATE_COUNT], n = 0, i;
        snprintf(name, sizeof name, "%s_batch", kRoutines[r].workspace_name);
        fn = lib_sym(name);
        if (!fn) continue;
        /* Packs the states of one routine without gaps and remembers where each came from. For
           HTVN these are states 0 to 8 and 27, so n ends at 10 and slot 9 maps back to 27. The
           results then carry the same indices as the one-by-one runs. */
        for (i = 0; i < STATE_COUNT; ++i) {
            if (kStates[i].routine != r) continue;
            memcpy(&x[3 * n], kStates[i].x, 3 * sizeof(double));
            a[n] = kStates[i].a;
            v[n] = kStates[i].b;
            sentinel(&rec[n * VORN_RECORD_FIELDS]);
            status[n] = -12345;
            index[n++] = i;
        }
        switch (r) {
            case R_HTVN: case R_THVN: case R_TSVN:
                ret = ((batch_state_fn)fn)((size_t)n, x, a, v, rec, status, 2);
                break;
            case R_TLVN: case R_PLVN:
                ret = ((batch_sat_fn)fn)((size_t)n, x, a, v, rec, status, 2);
                break;
            default:
                ret = ((batch_kvalue_fn)fn)((size_t)n, x, a, rec, status, 2);
                break;
        }
        /* Stored only after the whole batch has returned, in slot order, so the order of results
           does not depend on which thread finished first. The batch's one return value is repeated
           in every record. */
        for (i = 0; i < n; ++i)
            store_record(name, index[i], ret, status[i], v[i], &rec[i * VORN_RECORD_FIELDS]);
    }
}

/* The Newton saturation routines: air's bubble and dew points at 1 atm and
 * at 2 MPa (the blend range) by vorn_tsat, at 80 K and 120 K by vorn_psat,
 * one by one on a workspace and as batches. */
typedef int32_t (*ws_newton_fn)(vorn_workspace*, const double*, const double*, int32_t, double*,
                                int32_t*);
typedef int32_t (*batch_newton_fn)(size_t, const double*, const double*, int32_t, double*,
                                   int32_t*, int32_t);
static void run_newton(void) {
    static const char* const kNames[2] = {"vorn_tsat", "vorn_psat"};
    static const double kGiven[2][2] = {{101325.0, 2.0e6}, {80.0, 120.0}};
    /* Air twice over, because the batch call needs one composition per state. The first row of
       kGiven holds the pressures for vorn_tsat, the second the temperatures for vorn_psat. */
    static const double kAir[6] = {0.7812, 0.0093, 0.2095, 0.7812, 0.0093, 0.2095};
    ws_create_fn create = (ws_create_fn)lib_sym("vorn_workspace_create");
    ws_destroy_fn destroy = (ws_destroy_fn)lib_sym("vorn_workspace_destroy");
    int r, kind, i;
    vorn_workspace* ws;
    if (!create || !destroy) return;
    ws = create();
    if (!ws) exit(2);
    for (r = 0; r < 2; ++r) {
        char name[40];
        ws_newton_fn one = (ws_newton_fn)lib_sym(kNames[r]);
        batch_newton_fn batch;
        snprintf(name, sizeof name, "%s_batch", kNames[r]);
        batch = (batch_newton_fn)lib_sym(name);
        /* Both the single and the batch routine must be present, or neither is run. The loop makes
           one pass for each of the two kinds of saturation point, handing kind to the routine
           unchanged. */
        for (kind = 0; one && batch && kind < 2; ++kind) {
            double rec[2 * VORN_RECORD_FIELDS];
            int32_t status[2] = {-12345, -12345}, ret;
            char tag[48];
            for (i = 0; i < 2; ++i) {
                sentinel(rec);
                ret = one(ws, kAir, &kGiven[r][i], kind, rec, &status[0]);
                /* The kind goes into the name and store_record appends the state, giving tags such
                   as vorn_tsat#1#0. Without the kind, the two passes would produce the same tags.
                   There is no L in these calls, so 0.0 is stored for it. */
                snprintf(tag, sizeof tag, "%s#%d", kNames[r], kind);
                store_record(tag, i, ret, status[0], 0.0, rec);
            }
            sentinel(rec);
            sentinel(rec + VORN_RECORD_FIELDS);
            ret = batch(2, kAir, kGiven[r], kind, rec, status, 2);
            snprintf(tag, sizeof tag, "%s#%d", name, kind);
            for (i = 0; i < 2; ++i)
                store_record(tag, i, ret, status[i], 0.0, rec + i * VORN_RECORD_FIELDS);
        }
    }
    destroy(ws);
}

/* Functions of no state: messages, the temperature window, the record
 * table and the version. */
static void run_plain(void) {
    static const int32_t kCodes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11,  12,
                                     13, 56, 57, 58, 65, 66, 80, 81, 82, -1, 999};
    message_fn message = (message_fn)lib_sym("vorn_status_message");
    double_fn low = (double_fn)lib_sym("vorn_temperature_low");
    double_fn high = (double_fn)lib_sym("vorn_temperature_high");
    text_fn version = (text_fn)lib_sym("vorn_version");
    char tag[40];
    size_t i;
    if (message) {
        for (i = 0; i < sizeof kCodes / sizeof kCodes[0]; ++i) {
            /* The text is copied into the result at once, and a null pointer is recorded as a word
               of its own. A code without a message is thus compared like any other. */
            const char* text = message(kCodes[i]);
            Result* r;
            snprintf(tag, sizeof tag, "vorn_status_message#%d", (int)kCodes[i]);
            r = add_result(&g_own, tag, K_TEXT);
            snprintf(r->text, sizeof r->text, "%s", text ? text : "(null)");
        }
    }
    if (low) add_result(&g_own, "vorn_temperature_low", K_DOUBLE)->v[0] = low();
    if (high) add_result(&g_own, "vorn_temperature_high", K_DOUBLE)->v[0] = high();
    {
        component_fn triple = (component_fn)lib_sym("vorn_triple_point");
        int32_t c;
        for (c = 0; triple && c < 3; ++c) {
            snprintf(tag, sizeof tag, "vorn_triple_point#%d", (int)c);
            add_result(&g_own, tag, K_DOUBLE)->v[0] = triple(c);
        }
    }
    {
        field_info_fn info = (field_info_fn)lib_sym("vorn_field_info");
        field_block_fn block = (field_block_fn)lib_sym("vorn_field_block");
        int32_t index;
        /* Runs from -1 through VORN_RECORD_FIELDS, one step beyond each end of a zero-based
           record, so that the answers for indices out of range are compared too. The dashes set
           below remain in the text wherever the call writes nothing. */
        for (index = -1; info && block && index <= VORN_RECORD_FIELDS; ++index) {
            const char *key = "-", *quantity = "-", *unit = "-";
            const int32_t ret = info(index, &key, &quantity, &unit);
            Result* r;
            snprintf(tag, sizeof tag, "vorn_field_info#%d", (int)index);
            r = add_result(&g_own, tag, K_TEXT);
            snprintf(r->text, sizeof r->text, "%d %s|%s|%s block %d", (int)ret, key, quantity, unit,
                     (int)block(index));
        }
    }
    {
        warning_text_fn name = (warning_text_fn)lib_sym("vorn_warning_name");
        warning_text_fn text = (warning_text_fn)lib_sym("vorn_warning_message");
        uint32_t bit;
        /* Doubles the bit from 1 to 64, so seven single-bit masks are asked for. A warning with a
           higher bit needs this limit raised before its texts are compared. */
        for (bit = 1; name && text && bit != 0 && bit <= 64u; bit <<= 1) {
            const char* n = name(bit);
            Result* r;
            snprintf(tag, sizeof tag, "vorn_warning#%u", (unsigned)bit);
            r = add_result(&g_own, tag, K_TEXT);
            snprintf(r->text, sizeof r->text, "%s|%s", n ? n : "(null)", text(bit));
        }
    }
    if (version) {
        const char* text = version();
        Result* r = add_result(&g_own, "vorn_version", K_TEXT);
        snprintf(r->text, sizeof r->text, "%s", text ? text : "(null)");
    }
}

/* ------------------------------------------------------------------------
 * Writing and reading results: doubles as their 64-bit patterns in hex, so
 * that nothing depends on a C runtime's formatting of numbers.
 * ------------------------------------------------------------------------ */
static void put_double(FILE* out, double d) {
    /* The high half is written first and each half as an unsigned of eight digits, which avoids
       the 64-bit printf formats on which C runtimes differ. The value 1.0 becomes
       3ff0000000000000. Copying the bits keeps signed zeros and NaN contents as well. */
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    fprintf(out, " %08x%08x", (unsigned)(bits >> 32), (unsigned)(bits & 0xffffffffu));
}

/* Reads what put_double writes: sixteen lower-case hex digits after blanks. The terminating zero
   of a short line is no digit, so the loop stops there and returns 0 without reading on. The
   cursor passes the digits only on success. */
static int get_double(const char** p, double* d) {
    uint64_t bits = 0;
    int i;
    while (**p == ' ') ++*p;
    for (i = 0; i < 16; ++i) {
        char c = (*p)[i];
        int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (digit < 0) return 0;
        bits = (bits << 4) | (uint64_t)digit;
    }
    *p += 16;
    memcpy(d, &bits, sizeof *d);
    return 1;
}

/* One line per result, its first letter being the kind. read_expected parses exactly this layout,
   so the two have to change together. A text must not contain a line break, since the rest of it
   would be read as a line of its own. */
static void print_results(FILE* out, const Results* set) {
    int i, k;
    for (i = 0; i < set->n; ++i) {
        const Result* r = &set->r[i];
        if (r->kind == K_RECORD) {
            fprintf(out, "R %s %d %d", r->tag, (int)r->ret, (int)r->status);
            put_double(out, r->L);
            for (k = 0; k < VORN_RECORD_FIELDS; ++k) put_double(out, r->v[k]);
        } else if (r->kind == K_DOUBLE) {
            fprintf(out, "D %s", r->tag);
            put_double(out, r->v[0]);
        } else {
            fprintf(out, "S %s %s", r->tag, r->text);
        }
        fputc('\n', out);
    }
}

#define MAX_EXPORTS 128
static char g_exports[MAX_EXPORTS][64];
static int g_export_count;

static int read_expected(const char* path) {
    /* A double takes 17 characters with its blank, so a line of this size holds a record of
       somewhat under 480 fields. A longer line would be split by fgets and its remainder rejected
       as unreadable. */
    static char line[8192];
    FILE* in = fopen(path, "r");
    int line_no = 0;
    if (!in) {
        fprintf(stderr, "cannot open %s\n", path);
        return 0;
    }
    while (fgets(line, sizeof line, in)) {
        char tag[64];
        int consumed = 0, ret = 0, status = 0, k;
        const char* p;
        size_t len = strlen(line);
        ++line_no;
        while (len && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = 0;
        if (len == 0) continue;
        /* These lines are not part of what print writes; they are added to the file from the
           native library's export list. compare_results and check_export_table both depend on
           them. */
        if (strncmp(line, "EXPORT ", 7) == 0) {
            if (g_export_count < MAX_EXPORTS)
                snprintf(g_exports[g_export_count++], sizeof g_exports[0], "%.63s", line + 7);
            continue;
        }
        /* %n stores how many characters were read and is not counted in sscanf's return value, so
           3 means tag, return value and status. The doubles follow from that offset. The width 39
           matches the longest tag add_result can store. */
        if (line[0] == 'R' && sscanf(line, "R %39s %d %d%n", tag, &ret, &status, &consumed) == 3) {
            /* The entry is taken before its numbers are parsed. A line that fails halfway leaves
               it incomplete, but the whole read then returns 0 and main stops before any
               comparison. */
            Result* r = add_result(&g_expected, tag, K_RECORD);
            r->ret = ret;
            r->status = status;
            p = line + consumed;
            if (!get_double(&p, &r->L)) goto bad;
            for (k = 0; k < VORN_RECORD_FIELDS; ++k)
                if (!get_double(&p, &r->v[k])) goto bad;
        } else if (line[0] == 'D' && sscanf(line, "D %39s%n", tag, &consumed) == 1) {
            Result* r = add_result(&g_expected, tag, K_DOUBLE);
            p = line + consumed;
            if (!get_double(&p, &r->v[0])) goto bad;
        } else if (line[0] == 'S' && sscanf(line, "S %39s %n", tag, &consumed) == 1) {
            Result* r = add_result(&g_expected, tag, K_TEXT);
            snprintf(r->text, sizeof r->text, "%.511s", line + consumed);
        } else {
            goto bad;
        }
        continue;
    /* Reached only by goto, since a line that was understood continues above. One unreadable line
       rejects the whole file, so a damaged file cannot pass as a shorter list of results. */
    bad:
        fprintf(stderr, "%s:%d: unreadable line\n", path, line_no);
        fclose(in);
        return 0;
    }
    fclose(in);
    return 1;
}

/* ------------------------------------------------------------------------
 * Comparison
 * ------------------------------------------------------------------------ */
typedef struct {
    /* Running totals over all compared doubles. failures counts only doubles beyond the tolerance;
       mismatched texts, statuses and missing results are counted separately in compare_results.
       The worst deviation is kept even when it is within the tolerance. */
    long doubles, identical, failures;
    double worst, worst_native, worst_here;
    char worst_at[64];
} Tally;

static void compare_double(Tally* t, const char* tag, const char* what, double want, double got) {
    double scale, deviation;
    ++t->doubles;
    /* Equal bits cover equal infinities, and the second test lets +0.0 and -0.0 agree, whose bits
       differ. Two NaNs are accepted just below whatever their contents. */
    if (memcmp(&want, &got, sizeof want) == 0 || (want == 0.0 && got == 0.0)) {
        ++t->identical;
        return;
    }
    if (isnan(want) && isnan(got)) {
        ++t->identical;
        return;
    }
    scale = fmax(fabs(want), fabs(got));
    /* Relative to the larger magnitude: 300.0 against 300.0000001 gives about 3.3e-10 and passes,
       against 300.000001 about 3.3e-9 and fails. There is no absolute allowance, so zero against
       any nonzero number deviates by 1. A NaN or infinity on one side only counts as an infinite
       deviation. */
    deviation = (isfinite(want) && isfinite(got) && scale > 0.0) ? fabs(want - got) / scale : INFINITY;
    if (deviation > t->worst) {
        t->worst = deviation;
        t->worst_native = want;
        t->worst_here = got;
        snprintf(t->worst_at, sizeof t->worst_at, "%s %s", tag, what);
    }
    /* Written as a negation so that a deviation that is itself not a number would also count as a
       failure; a plain greater-than would let it through. */
    if (!(deviation <= kTolerance)) {
        ++t->failures;
        fprintf(stderr, "MISMATCH %s %s: native %.17g, here %.17g (relative %.3g)\n", tag, what,
                want, got, deviation);
    }
}

static int compare_results(void) {
    Tally t;
    int i, j, k, failures = 0;
    memset(&t, 0, sizeof t);
    /* Needs the EXPORT lines of the expected file: the bare output of print has none and gives
       seven failures here. */
    for (k = 0; k < R_COUNT; ++k) {
        int exported = 0;
        for (i = 0; i < g_export_count && !exported; ++i)
            exported = strcmp(g_exports[i], kRoutines[k].name) == 0;
        if (!exported) {
            fprintf(stderr, "MISSING %s: not exported by the native library\n", kRoutines[k].name);
            ++failures;
        }
    }
    for (i = 0; i < g_expected.n; ++i) {
        const Result* want = &g_expected.r[i];
        const Result* got = NULL;
        /* Paired by tag, not by position, so a result missing on one side does not shift all later
           comparisons. A missing result is one failure, however many doubles it holds. */
        for (j = 0; j < g_own.n; ++j)
            if (strcmp(g_own.r[j].tag, want->tag) == 0) got = &g_own.r[j];
        if (!got) {
            fprintf(stderr, "MISSING %s: the native build gives it, this one does not\n", want->tag);
            ++failures;
            continue;
        }
        if (want->kind == K_RECORD) {
            char what[32];
            /* Counted once for return value and status together. The fields are compared all the
               same, which shows whether the record itself differs too. */
            if (want->ret != got->ret || want->status != got->status) {
                fprintf(stderr, "MISMATCH %s: native return %d status %d, here return %d status %d\n",
                        want->tag, (int)want->ret, (int)want->status, (int)got->ret,
                        (int)got->status);
                ++failures;
            }
            compare_double(&t, want->tag, "L", want->L, got->L);
            for (k = 0; k < VORN_RECORD_FIELDS; ++k) {
                /* Counted from one, so that v[0] is reported as field 1. */
                snprintf(what, sizeof what, "field %d", k + 1);
                compare_double(&t, want->tag, what, want->v[k], got->v[k]);
            }
        } else if (want->kind == K_DOUBLE) {
            compare_double(&t, want->tag, "value", want->v[0], got->v[0]);
        } else if (strcmp(want->text, got->text) != 0) {
            fprintf(stderr, "MISMATCH %s: native \"%s\", here \"%s\"\n", want->tag, want->text,
                    got->text);
            ++failures;
        }
    }
    /* The reverse pass: a result that only this build gives is a failure as well. Together the two
       passes require the same set of tags on both sides. */
    for (j = 0; j < g_own.n; ++j) {
        int found = 0;
        for (i = 0; i < g_expected.n && !found; ++i)
            found = strcmp(g_own.r[j].tag, g_expected.r[i].tag) == 0;
        if (!found) {
            fprintf(stderr, "EXTRA %s: this build gives it, the native one does not\n",
                    g_own.r[j].tag);
            ++failures;
        }
    }
    printf("compared %d results, %ld doubles: %ld bit-identical, %ld beyond %.0e relative\n",
           g_expected.n, t.doubles, t.identical, t.failures, kTolerance);
    if (t.worst > 0)
        printf("largest relative deviation %.3g at %s (native %.17g, here %.17g)\n", t.worst,
               t.worst_at, t.worst_native, t.worst_here);
    return failures + (int)t.failures;
}

#ifdef _WIN32
static int legacy_position(const char* name) {
    int r;
    for (r = 0; r < R_COUNT; ++r)
        if (strcmp(name, kRoutines[r].name) == 0) return r;
    return -1;
}

static int is_legacy(const char* name, int* bytes) {
    /* Writes *bytes only for one of the seven legacy names, so the caller may use it only after a
       nonzero return. */
    int r = legacy_position(name);
    if (r >= 0) *bytes = kRoutines[r].bytes;
    return r >= 0;
}

/* The names in the DLL's export table must be exactly: every routine the
 * native library exports under its plain name and, for the legacy routines
 * on 32-bit Windows, under the decorated name at the same address. */
static int check_export_table(void) {
    /* A loaded image can be read in place: the offsets in its headers and tables are relative to
       the address at which it is mapped, so adding base gives usable pointers without any
       conversion to file positions. */
    const unsigned char* base = (const unsigned char*)g_module;
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY* dir =
        &nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const IMAGE_EXPORT_DIRECTORY* exports =
        (const IMAGE_EXPORT_DIRECTORY*)(base + dir->VirtualAddress);
    /* Without an export directory the count is 0 and names is never read. Every expected name is
       then reported as missing, with no crash on the way. */
    const DWORD* names = dir->VirtualAddress ? (const DWORD*)(base + exports->AddressOfNames) : NULL;
    const int name_count = dir->VirtualAddress ? (int)exports->NumberOfNames : 0;
    /* Twice the number of EXPORT lines, because on 32-bit Windows a legacy routine adds its
       decorated name to its plain one. */
    char expected[2 * MAX_EXPORTS][64];
    int expected_count = 0, failures = 0, i, j, bytes;
    const int decorated = sizeof(void*) == 4;

    for (i = 0; i < g_export_count; ++i) {
        snprintf(expected[expected_count++], sizeof expected[0], "%s", g_exports[i]);
        if (is_legacy(g_exports[i], &bytes)) {
            char name[64], compiler_name[64];
            any_fn plain, other;
            /* For HTVN this gives _HTVN@20, the decorated name required on 32-bit Windows and
               refused on 64-bit. The next line forms HTVN@20, without the underscore, which must
               not be exported on either. */
            snprintf(name, sizeof name, "_%s@%d", g_exports[i], bytes);
            snprintf(compiler_name, sizeof compiler_name, "%s@%d", g_exports[i], bytes);
            plain = dll_sym(g_exports[i]);
            other = dll_sym(name);
            if (decorated) {
                /* The import library binds to the fixed ordinal of the
                 * definition file: HTVN 1 ... DEW 7, the order of kRoutines. */
                const int ordinal = legacy_position(g_exports[i]) + 1;
                /* Compares the address found by ordinal with those found by the two names. A
                   program built with the import library relies on the ordinal alone, so a shifted
                   ordinal would make it call another routine although both names look right. */
                any_fn by_ordinal = dll_sym((LPCSTR)(uintptr_t)ordinal);
                snprintf(expected[expected_count++], sizeof expected[0], "%s", name);
                if (!plain || plain != other || plain != by_ordinal) {
                    fprintf(stderr, "EXPORT %s, %s and ordinal %d: not one address (%p, %p, %p)\n",
                            g_exports[i], name, ordinal, (void*)plain, (void*)other,
                            (void*)by_ordinal);
                    ++failures;
                } else {
                    printf("%-8s %-12s and ordinal %d at %p\n", g_exports[i], name, ordinal,
                           (void*)plain);
                }
            } else if (other) {
                fprintf(stderr, "EXPORT %s: decorated name on 64-bit Windows\n", name);
                ++failures;
            }
            if (dll_sym(compiler_name)) {
                fprintf(stderr, "EXPORT %s: the compiler's name is exported\n", compiler_name);
                ++failures;
            }
        }
    }
    /* This loop finds names the DLL has in excess, the one after it names it lacks. Only both
       together show that the two sets are equal. */
    for (i = 0; i < name_count; ++i) {
        const char* name = (const char*)(base + names[i]);
        int found = 0;
        for (j = 0; j < expected_count && !found; ++j) found = strcmp(name, expected[j]) == 0;
        if (!found) {
            fprintf(stderr, "EXPORT %s: exported by the DLL, not by the native library\n", name);
            ++failures;
        }
    }
    for (j = 0; j < expected_count; ++j) {
        int found = 0;
        for (i = 0; i < name_count && !found; ++i)
            found = strcmp((const char*)(base + names[i]), expected[j]) == 0;
        if (!found) {
            fprintf(stderr, "EXPORT %s: missing from the DLL\n", expected[j]);
            ++failures;
        }
    }
    printf("export table: %d names, %d expected\n", name_count, expected_count);
    return failures;
}

/* The DLL may import only DLLs that every Windows installation has. */
static int check_imports(void) {
    /* Written in lower case but compared without regard to case, since import tables spell DLL
       names in varying ways, such as KERNEL32.dll. */
    static const char* kSystem[] = {"kernel32.dll", "msvcrt.dll", "ntdll.dll", "user32.dll",
                                    "advapi32.dll"};
    const unsigned char* base = (const unsigned char*)g_module;
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY* dir =
        &nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    const IMAGE_IMPORT_DESCRIPTOR* d = (const IMAGE_IMPORT_DESCRIPTOR*)(base + dir->VirtualAddress);
    int failures = 0;
    size_t k;
    printf("imports:");
    /* The import descriptors end with an all-zero entry, so a zero Name stops the loop. The first
       condition keeps a DLL without an import directory from being read at all. */
    for (; dir->VirtualAddress && d->Name; ++d) {
        const char* name = (const char*)(base + d->Name);
        int system = 0;
        for (k = 0; k < sizeof kSystem / sizeof kSystem[0] && !system; ++k)
            system = _stricmp(name, kSystem[k]) == 0;
        printf(" %s", name);
        if (!system) {
            fprintf(stderr, "\nIMPORT %s: not a system DLL\n", name);
            ++failures;
        }
    }
    printf("\n");
    return failures;
}
#endif

/* States at a given vapour fraction: vorn_pq and vorn_tq one by one on one
 * workspace, then as batches on two threads (the same records). */
typedef int32_t (*ws_fraction_fn)(vorn_workspace*, const double*, const double*, const double*,
                                  double*, int32_t*);
static void run_fraction(void) {
    static const struct {
        /* fixed is the pressure for vorn_pq. vorn_tq ignores that column and takes a temperature
           from the row number, 80 + 8 i, so row 3 runs at 104 K. Composition and vapour fraction
           serve both routines. */
        double x[3], fixed, q;
    } kPoints[] = {
        {AIR, 101325.0, 0.5}, {AIR, 2000000.0, 0.0}, {AIR, 3000000.0, 1.0},
        {{1.0, 0.0, 0.0}, 101325.0, 0.3}, {{0.0, 0.3, 0.7}, 500000.0, 0.25},
        {AIR, 101325.0, 1.5}, /* invalid vapour fraction */
        {AIR, 101325.0, 1e-6}, /* inside the flash's jump at its bubble boundary */
    };
    /* An enumerator because the array bounds below need an integer constant expression, which a
       const int is not in C. */
    enum { N = sizeof kPoints / sizeof kPoints[0] };
    ws_create_fn create = (ws_create_fn)lib_sym("vorn_workspace_create");
    ws_destroy_fn destroy = (ws_destroy_fn)lib_sym("vorn_workspace_destroy");
    static const char* kNames[2] = {"vorn_pq", "vorn_tq"};
    int k, i;
    if (!create || !destroy) return;
    for (k = 0; k < 2; ++k) {
        ws_fraction_fn fn = (ws_fraction_fn)lib_sym(kNames[k]);
        char name[40];
        batch_state_fn batch;
        double x[N * 3], fixed[N], q[N], rec[N * VORN_RECORD_FIELDS];
        int32_t status[N], ret;
        vorn_workspace* ws;
        if (!fn) continue;
        /* Each of the two routines gets a fresh workspace, so the results of vorn_tq cannot depend
           on what vorn_pq left behind. Within one routine the points share it and run in table
           order. */
        ws = create();
        for (i = 0; i < N; ++i) {
            double one[VORN_RECORD_FIELDS];
            int32_t st = -12345;
            memcpy(&x[3 * i], kPoints[i].x, sizeof kPoints[i].x);
            /* vorn_tq at 80 K ... 126 K */
            fixed[i] = k == 0 ? kPoints[i].fixed : 80.0 + 8.0 * i;
            q[i] = kPoints[i].q;
            sentinel(one);
            ret = fn(ws, &x[3 * i], &fixed[i], &q[i], one, &st);
            store_record(kNames[k], i, ret, st, q[i], one);
            sentinel(&rec[i * VORN_RECORD_FIELDS]);
            status[i] = -12345;
        }
        destroy(ws);
        snprintf(name, sizeof name, "%s_batch", kNames[k]);
        batch = (batch_state_fn)lib_sym(name);
        if (!batch) continue;
        /* The fraction batches have the argument list of the state batches, with q in the place of
           T, h or s, so the same pointer type serves. */
        ret = batch((size_t)N, x, fixed, q, rec, status, 2);
        for (i = 0; i < N; ++i)
            store_record(name, i, ret, status[i], q[i], &rec[i * VORN_RECORD_FIELDS]);
    }
}

static void run_all(void) {
    /* The legacy calls come first and the order is fixed, because values kept between calls can
       influence later ones. Both builds must run the same sequence for their results to be
       comparable. */
    run_legacy();
    run_workspace();
    run_batches();
    run_fraction();
    run_newton();
    run_plain();
}

int main(int argc, char** argv) {
    int failures = 0;
    if (argc < 3 || (strcmp(argv[1], "print") != 0 && strcmp(argv[1], "check") != 0) ||
        (strcmp(argv[1], "check") == 0 && argc < 4)) {
        fprintf(stderr, "usage: %s print LIBRARY | check LIBRARY EXPECTED\n", argv[0]);
        return 2;
    }
    /* Exit status 1 stands for a library that does not load or a failed check. Status 2 means that
       the comparison could not be made: wrong arguments, an unreadable expected file, a full
       result table or no workspace. */
    if (!lib_open(argv[2])) return 1;
    run_all();
    if (strcmp(argv[1], "print") == 0) {
        /* print writes only results to standard output, while notes and errors go to standard
           error, so the output can be redirected straight into an expected file. */
        print_results(stdout, &g_own);
        return 0;
    }
    if (!read_expected(argv[3])) return 2;
    printf("%s (%d-bit): %d results\n", argv[2], (int)(8 * sizeof(void*)), g_own.n);
#ifdef _WIN32
    /* Has to follow read_expected, which fills the list of exported names. These checks read the
       loaded image's tables directly and therefore exist only on Windows. */
    failures += check_export_table();
    failures += check_imports();
#endif
    failures += compare_results();
    printf("%s\n", failures ? "FAILED" : "all checks passed");
    return failures ? 1 : 0;
}
