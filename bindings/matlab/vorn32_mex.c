/* MEX gateway of the VORN32 library for MATLAB and Octave.
 *
 *   s = vorn32_mex(routine, inputs...)
 *
 * called by the functions vorn_state, vorn_ph, vorn_ps, vorn_tsat, vorn_psat,
 * vorn_bubble, vorn_dew, vorn_pq, vorn_tq, vorn_trho and their _batch forms,
 * and vorn_derived (the .m files beside this one, which document the
 * arguments). vorn_state and vorn_trho take a last argument 'legacy' or
 * 'reference', the model (vorn_state without it: HTVN). vorn_ph, vorn_ps, vorn_tsat
 * and vorn_psat take a last argument 'legacy' (THVN, TSVN, TLVN, PLVN) or
 * 'newton' (the library's vorn_ph, vorn_ps, vorn_tsat, vorn_psat); these and
 * vorn_pq, vorn_tq take the model by name only ('model', 'reference': the
 * routine on a workspace set to the reference model). Built with
 *
 *   mkoctfile --mex vorn32_mex.c -I<include> -L<lib> -lvorn32     (Octave)
 *   mex vorn32_mex.c -I<include> -L<lib> -lvorn32                 (MATLAB)
 *
 * One point: the routine runs on a workspace of this gateway, reset first, so
 * a result does not depend on what was computed before; a status other than
 * 0 raises the error "vorn32:status<code>". A batch runs the vorn_*_batch
 * routine and returns every point's status instead of raising. Bad arguments
 * raise "vorn32:input". Only the public header is used; the fields' names,
 * units and blocks come from the library (vorn_field_info, vorn_field_block). */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "mex.h"
#include "vorn32.h"

/* ---------------------------------------------------------------------
 * The record's named fields, read from the library (vorn_field_info,
 * vorn_field_block): key, unit and the block that holds each.
 * --------------------------------------------------------------------- */
struct Field {
    int index; /* zero-based, as the header's constants */
    const char* key;
    const char* unit;
    int32_t block; /* VORN_FIELD_BLOCK_* */
};

/* Fields of the result struct after the record's: */
static const char* const kExtraFields[] = {"status", "warnings", "record", "units", "routine",
                                           "recommended_transport"};
enum { EXTRA_COUNT = sizeof kExtraFields / sizeof kExtraFields[0] };

static struct Field g_fields[VORN_RECORD_FIELDS];
static int g_field_count = 0;
static const char* g_key_list[VORN_RECORD_FIELDS + EXTRA_COUNT];

static void read_fields(void) {
    if (g_field_count > 0) return;
    int n = 0;
    for (int i = 0; i < VORN_RECORD_FIELDS; ++i) {
        const char* key = NULL;
        const char* unit = NULL;
        if (vorn_field_info(i, &key, NULL, &unit) != VORN_OK || !key || !unit) continue;
        g_fields[n].index = i;
        g_fields[n].key = key;
        g_fields[n].unit = unit;
        g_fields[n].block = vorn_field_block(i);
        g_key_list[n] = key;
        ++n;
    }
    for (int e = 0; e < EXTRA_COUNT; ++e) g_key_list[n + e] = kExtraFields[e];
    g_field_count = n;
}

/* ---------------------------------------------------------------------
 * The routines: name, arguments after the composition, library functions.
 * --------------------------------------------------------------------- */
enum Kind {
    TWO_INPUTS,        /* state (T, P), ph (P, h), ps (P, s), pq (P, q), tq (T, q) */
    SATURATION,        /* tsat (P, kind), psat (T, kind): the kind as TLVN's L */
    SATURATION_NEWTON, /* the same by Newton steps: the kind as VORN_KIND_* */
    ONE_INPUT          /* bubble (P), dew (P) */
};

typedef int32_t (*TwoInputs)(vorn_workspace*, const double*, const double*, const double*,
                             double*, int32_t*);
typedef int32_t (*Saturation)(vorn_workspace*, const double*, const double*, double*, double*,
                              int32_t*);
typedef int32_t (*OneInput)(vorn_workspace*, const double*, const double*, double*, int32_t*);
typedef int32_t (*TwoInputsBatch)(size_t, const double*, const double*, const double*, double*,
                                  int32_t*, int32_t);
typedef int32_t (*SaturationBatch)(size_t, const double*, const double*, double*, double*,
                                   int32_t*, int32_t);
typedef int32_t (*OneInputBatch)(size_t, const double*, const double*, double*, int32_t*, int32_t);
typedef int32_t (*SaturationNewton)(vorn_workspace*, const double*, const double*, int32_t,
                                    double*, int32_t*);
typedef int32_t (*SaturationNewtonBatch)(size_t, const double*, const double*, int32_t, double*,
                                         int32_t*, int32_t);
typedef int32_t (*SaturationModelBatch)(int32_t, size_t, const double*, const double*, int32_t, double*,
                                        int32_t*, int32_t);
typedef int32_t (*ModelBatch)(int32_t, size_t, const double*, const double*, const double*,
                              double*, int32_t*, int32_t);

struct Routine {
    const char* name;    /* vorn_<name> in MATLAB */
    const char* routine; /* the library routine, for messages and s.routine */
    enum Kind kind;
    const char* inputs[2]; /* argument names after the composition, in the C order */
    void (*single)(void);  /* one of the pointer types above, by kind */
    void (*batch)(void);
    const char* newton;    /* method 'newton': its library routine (NULL: no such method) */
    void (*newton_single)(void);
    void (*newton_batch)(void);
    /* a last argument 'legacy' or 'reference': these on a workspace set to
     * that model (NULL: the routine has no model argument) */
    const char* model_routine;
    void (*model_single)(void);
    void (*model_batch)(void);
    /* 'model' by name only (the last positional text is the method): the
     * batch on a given model, the one point on a workspace set to it (NULL:
     * no such argument) */
    void (*reference_batch)(void);
};

#define FN(f) ((void (*)(void))(f))
static const struct Routine kRoutines[] = {
    {"state", "HTVN", TWO_INPUTS, {"P", "T"}, FN(vorn_htvn), FN(vorn_htvn_batch), NULL, NULL, NULL,
     "vorn_state", FN(vorn_state), FN(vorn_state_batch), NULL},
    {"trho", "vorn_trho", TWO_INPUTS, {"T", "rho"}, NULL, NULL, NULL, NULL, NULL,
     "vorn_trho", FN(vorn_trho), FN(vorn_trho_batch), NULL},
    {"ph", "THVN", TWO_INPUTS, {"P", "h"}, FN(vorn_thvn), FN(vorn_thvn_batch),
     "vorn_ph", FN(vorn_ph), FN(vorn_ph_batch), NULL, NULL, NULL,
     FN(vorn_ph_batch_model)},
    {"ps", "TSVN", TWO_INPUTS, {"P", "s"}, FN(vorn_tsvn), FN(vorn_tsvn_batch),
     "vorn_ps", FN(vorn_ps), FN(vorn_ps_batch), NULL, NULL, NULL,
     FN(vorn_ps_batch_model)},
    {"tsat", "TLVN", SATURATION, {"P", "kind"}, FN(vorn_tlvn), FN(vorn_tlvn_batch),
     "vorn_tsat", FN(vorn_tsat), FN(vorn_tsat_batch), NULL, NULL, NULL,
     FN(vorn_tsat_batch_model)},
    {"psat", "PLVN", SATURATION, {"T", "kind"}, FN(vorn_plvn), FN(vorn_plvn_batch),
     "vorn_psat", FN(vorn_psat), FN(vorn_psat_batch), NULL, NULL, NULL,
     FN(vorn_psat_batch_model)},
    {"bubble", "BUBBLE", ONE_INPUT, {"P", NULL}, FN(vorn_bubble), FN(vorn_bubble_batch), NULL, NULL, NULL, NULL, NULL, NULL, NULL},
    {"dew", "DEW", ONE_INPUT, {"P", NULL}, FN(vorn_dew), FN(vorn_dew_batch), NULL, NULL, NULL, NULL, NULL, NULL, NULL},
    {"pq", "vorn_pq", TWO_INPUTS, {"P", "q"}, FN(vorn_pq), FN(vorn_pq_batch), NULL, NULL, NULL, NULL, NULL, NULL,
     FN(vorn_pq_batch_model)},
    {"tq", "vorn_tq", TWO_INPUTS, {"T", "q"}, FN(vorn_tq), FN(vorn_tq_batch), NULL, NULL, NULL, NULL, NULL, NULL,
     FN(vorn_tq_batch_model)},
};
#undef FN
enum { ROUTINE_COUNT = sizeof kRoutines / sizeof kRoutines[0] };

/* ---------------------------------------------------------------------
 * Arguments
 * --------------------------------------------------------------------- */
static void input_error(const char* function, const char* what) {
    mexErrMsgIdAndTxt("vorn32:input", "%s: %s", function, what);
}

static int is_real_double(const mxArray* a) {
    return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a);
}

/* A composition: three mole fractions (N2, Ar, O2) in a vector (single
 * point), or an n x 3 matrix (batch; a vector of three serves every point). */
static size_t composition_rows(const char* function, const mxArray* a, int batch) {
    if (!is_real_double(a)) input_error(function, "the composition must be real double values");
    const size_t rows = mxGetM(a), cols = mxGetN(a);
    if (mxGetNumberOfDimensions(a) == 2 && rows * cols == 3 && (rows == 1 || cols == 1)) return 1;
    if (batch && mxGetNumberOfDimensions(a) == 2 && cols == 3 && rows > 0) return rows;
    input_error(function, batch ? "the composition must be an n x 3 matrix (N2, Ar, O2 per row)"
                                : "the composition must be three mole fractions (N2, Ar, O2)");
    return 0;
}

/* Copies point i's composition (row i of an n x 3 matrix, or the vector). */
static void composition_of(const mxArray* a, size_t rows, size_t i, double z[3]) {
    const double* p = mxGetPr(a);
    for (int c = 0; c < 3; ++c) z[c] = rows == 1 ? p[c] : p[i + (size_t)c * rows];
}

/* Number of values of a numeric input: 1 (serves every point) or n. */
static size_t value_count(const char* function, const char* name, const mxArray* a, int batch) {
    char what[160];
    const size_t n = mxGetNumberOfElements(a);
    if (!is_real_double(a) || n == 0 || (!batch && n != 1) ||
        (mxGetM(a) != 1 && mxGetN(a) != 1)) {
        snprintf(what, sizeof what, batch ? "%s must be a real double scalar or vector"
                                          : "%s must be a real double scalar", name);
        input_error(function, what);
    }
    return n;
}

/* 'bubble' -> 1, 'dew' -> 0 (the L argument of TLVN and PLVN). */
/* Names compared in any case ('P' and 'p', 'Newton' and 'newton'). */
static int same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if ((*a | 0x20) != (*b | 0x20)) return 0;
    return *a == *b;
}

static double saturation_kind(const char* function, const mxArray* a) {
    char text[16];
    if (!a || !mxIsChar(a) || mxGetString(a, text, sizeof text) != 0 ||
        (!same_name(text, "bubble") && !same_name(text, "dew")))
        input_error(function, "kind must be 'bubble' or 'dew' (batch: or a cell array of them, one per point)");
    return same_name(text, "bubble") ? 1.0 : 0.0;
}

/* Number of kinds: 1 for a string, n for a cell array of strings (batch). */
static size_t kind_count(const char* function, const mxArray* a, int batch) {
    if (batch && mxIsCell(a) && mxGetNumberOfElements(a) > 0 && (mxGetM(a) == 1 || mxGetN(a) == 1))
        return mxGetNumberOfElements(a);
    saturation_kind(function, a);
    return 1;
}

static double kind_of(const char* function, const mxArray* a, size_t i) {
    return saturation_kind(function, mxIsCell(a) ? mxGetCell(a, mxGetNumberOfElements(a) == 1 ? 0 : i) : a);
}

/* The method argument of a routine that has one: 'legacy' -> 0, 'newton' -> 1. */
static int newton_method(const char* function, const mxArray* a) {
    char text[16];
    if (!mxIsChar(a) || mxGetString(a, text, sizeof text) != 0 ||
        (!same_name(text, "legacy") && !same_name(text, "newton")))
        input_error(function, "method must be 'legacy' or 'newton'");
    return same_name(text, "newton");
}

/* Name-value arguments after the composition, in any order and case
 * (vorn_state(z, 'T', 80, 'P', 101325); a batch also 'threads', a routine
 * with a method 'method', one with a model 'model'), put in the positional order: ordered[] gets the
 * arguments and the count is returned. Positional calls come back as they are.
 * A model that only comes by name goes to *named_model instead. */
static int name_value(const char* function, const struct Routine* r, int nrhs, const mxArray* prhs[],
                      const mxArray* ordered[8], mxArray** zero, const mxArray** named_model) {
    const int has_model = r->model_routine || r->reference_batch;
    char key[16];
    const int inputs = r->kind == ONE_INPUT ? 1 : 2;
    if (nrhs < 4 || !mxIsChar(prhs[2]) || mxGetString(prhs[2], key, sizeof key) != 0 ||
        !(same_name(key, r->inputs[0]) || (inputs == 2 && same_name(key, r->inputs[1])) ||
          same_name(key, "threads") || (r->newton && same_name(key, "method")) ||
          (has_model && same_name(key, "model")))) {
        for (int k = 0; k < nrhs && k < 8; ++k) ordered[k] = prhs[k];
        return nrhs;
    }
    const mxArray* slot[5] = {NULL, NULL, NULL, NULL, NULL}; /* the inputs, threads, method, model */
    const char* names[5] = {r->inputs[0], inputs == 2 ? r->inputs[1] : NULL, "threads",
                            r->newton ? "method" : NULL, has_model ? "model" : NULL};
    for (int k = 2; k < nrhs; k += 2) {
        char what[160];
        if (k + 1 >= nrhs || !mxIsChar(prhs[k]) || mxGetString(prhs[k], key, sizeof key) != 0)
            input_error(function, "name-value arguments come in pairs: a name, then its value");
        int at = -1;
        for (int j = 0; j < 5; ++j)
            if (names[j] && same_name(key, names[j]) && (j != 2 || strstr(function, "_batch"))) at = j;
        if (at < 0) {
            snprintf(what, sizeof what, "unknown argument name '%s' (expected %s%s%s)", key, r->inputs[0],
                     inputs == 2 ? ", " : "", inputs == 2 ? r->inputs[1] : "");
            input_error(function, what);
        }
        if (slot[at]) {
            snprintf(what, sizeof what, "%s is given twice", names[at]);
            input_error(function, what);
        }
        slot[at] = prhs[k + 1];
    }
    int n = 0;
    ordered[n++] = prhs[0];
    ordered[n++] = prhs[1];
    for (int j = 0; j < inputs; ++j) {
        if (!slot[j]) {
            char what[96];
            snprintf(what, sizeof what, "%s is missing", names[j]);
            input_error(function, what);
        }
        ordered[n++] = slot[j];
    }
    if (slot[2] || ((slot[3] || slot[4]) && strstr(function, "_batch"))) {
        if (!slot[2]) slot[2] = *zero = mxCreateDoubleScalar(0.0);
        ordered[n++] = slot[2];
    }
    if (slot[3]) ordered[n++] = slot[3];
    if (slot[4] && r->model_routine) ordered[n++] = slot[4];
    else if (slot[4]) *named_model = slot[4];
    return n;
}

/* Which argument a status 1 comes from, for the message: the first input
 * (in the C order) outside what the routine takes, else the composition. */
static void input_fault(const struct Routine* r, const double z[3], double first, double second, char* out,
                        size_t size) {
    const double values[2] = {first, second};
    for (int k = 0; k < 2; ++k) {
        const char* name = r->inputs[k];
        const double v = values[k];
        if (!name || strcmp(name, "kind") == 0) continue;
        if (strcmp(name, "P") == 0 && !(v > 0.0 && isfinite(v))) {
            snprintf(out, size, "P = %.9g Pa is not a positive pressure", v);
            return;
        }
        if (strcmp(name, "T") == 0 && !(v > vorn_temperature_low() && v < vorn_temperature_high())) {
            snprintf(out, size, "T = %.9g K lies outside the temperature window %.6g K < T < %.6g K", v,
                     vorn_temperature_low(), vorn_temperature_high());
            return;
        }
        if (strcmp(name, "q") == 0 && !(v >= 0.0 && v <= 1.0)) {
            snprintf(out, size, "q = %.9g lies outside 0..1", v);
            return;
        }
        if (!isfinite(v)) {
            snprintf(out, size, "%s = %.9g is not finite", name, v);
            return;
        }
    }
    snprintf(out, size, "the composition [%.9g %.9g %.9g] is not mole fractions >= 0 with a positive sum", z[0],
             z[1], z[2]);
}

static int32_t thread_count(const char* function, const mxArray* a) {
    if (!is_real_double(a) || mxGetNumberOfElements(a) != 1) input_error(function, "threads must be a scalar");
    const double t = mxGetScalar(a);
    if (!(t >= 0.0 && t <= 4096.0) || t != floor(t))
        input_error(function, "threads must be a whole number from 0 (all cores) to 4096");
    return (int32_t)t;
}

/* ---------------------------------------------------------------------
 * Results
 * --------------------------------------------------------------------- */
/* Whether a field holds a value for a record written by this routine: a
 * saturation point fills both phases, a state at given T and P (h, s) the
 * phases present. */
static int field_present(int32_t block, enum Kind kind, const double* rec) {
    if (kind != TWO_INPUTS || block == VORN_FIELD_BLOCK_ALWAYS) return 1;
    const double liquid_fraction = rec[VORN_FIELD_LIQUID_FRACTION];
    const int liquid = liquid_fraction != 0.0, vapour = liquid_fraction != 1.0;
    if (block == VORN_FIELD_BLOCK_LIQUID) return liquid;
    if (block == VORN_FIELD_BLOCK_VAPOUR) return vapour;
    return liquid && vapour;
}

/* Per phase, the transport value the validation report recommends (the
 * liquid's by kinetic theory, the vapour's by corresponding states):
 * s.recommended_transport.liquid_viscosity is 'liquid_viscosity_kt', ...; on
 * the reference model the corresponding-states fields of both phases, which
 * hold that model's own transport. */
static mxArray* recommended_transport(int32_t model) {
    static const char* const property[] = {"liquid_viscosity", "liquid_conductivity", "vapour_viscosity",
                                           "vapour_conductivity"};
    static const char* const field[] = {"liquid_viscosity_kt", "liquid_conductivity_kt", "vapour_viscosity_cs",
                                        "vapour_conductivity_cs"};
    static const char* const reference[] = {"liquid_viscosity_cs", "liquid_conductivity_cs",
                                            "vapour_viscosity_cs", "vapour_conductivity_cs"};
    mxArray* t = mxCreateStructMatrix(1, 1, 4, (const char**)property);
    for (int k = 0; k < 4; ++k)
        mxSetFieldByNumber(t, 0, k, mxCreateString(model == VORN_MODEL_REFERENCE ? reference[k] : field[k]));
    return t;
}

static mxArray* units_struct(void) {
    mxArray* units = mxCreateStructMatrix(1, 1, g_field_count, g_key_list);
    for (int f = 0; f < g_field_count; ++f) mxSetFieldByNumber(units, 0, f, mxCreateString(g_fields[f].unit));
    return units;
}

/* The result struct of n points: records rec (n x 80, row-major), one
 * status each. Named fields are n x 1; a value of a phase that is absent is
 * NaN (the record keeps what the library wrote). */
static mxArray* result_struct(const struct Routine* r, size_t n, const double* rec,
                              const int32_t* status, int32_t model) {
    mxArray* s = mxCreateStructMatrix(1, 1, g_field_count + EXTRA_COUNT, g_key_list);
    for (int f = 0; f < g_field_count; ++f) {
        mxArray* column = mxCreateDoubleMatrix(n, 1, mxREAL);
        double* out = mxGetPr(column);
        for (size_t i = 0; i < n; ++i) {
            const double* point = rec + i * VORN_RECORD_FIELDS;
            out[i] = field_present(g_fields[f].block, r->kind, point) ? point[g_fields[f].index] : NAN;
        }
        mxSetFieldByNumber(s, 0, f, column);
    }
    mxArray* codes = mxCreateDoubleMatrix(n, 1, mxREAL);
    mxArray* warnings = mxCreateDoubleMatrix(n, 1, mxREAL);
    mxArray* record = mxCreateDoubleMatrix(n, VORN_RECORD_FIELDS, mxREAL);
    double* code_out = mxGetPr(codes);
    double* warning_out = mxGetPr(warnings);
    double* record_out = mxGetPr(record);
    /* the K-value routines' records carry the high-pressure bit as well,
     * which the record alone cannot tell */
    const int kvalue = strcmp(r->name, "bubble") == 0 || strcmp(r->name, "dew") == 0;
    /* the legacy model's liquid-cp inaccuracy is no warning of a reference record */
    const uint32_t mask = model == VORN_MODEL_REFERENCE ? ~(uint32_t)VORN_WARNING_LIQUID_CP_INACCURATE : ~0u;
    for (size_t i = 0; i < n; ++i) {
        code_out[i] = status[i];
        warning_out[i] = (kvalue ? vorn_bubble_dew_warnings(rec + i * VORN_RECORD_FIELDS)
                                 : vorn_record_warnings(rec + i * VORN_RECORD_FIELDS)) & mask;
        for (size_t k = 0; k < VORN_RECORD_FIELDS; ++k)
            record_out[i + k * n] = rec[i * VORN_RECORD_FIELDS + k];
    }
    mxSetFieldByNumber(s, 0, g_field_count + 0, codes);
    mxSetFieldByNumber(s, 0, g_field_count + 1, warnings);
    mxSetFieldByNumber(s, 0, g_field_count + 2, record);
    mxSetFieldByNumber(s, 0, g_field_count + 3, units_struct());
    mxSetFieldByNumber(s, 0, g_field_count + 4, mxCreateString(r->routine));
    mxSetFieldByNumber(s, 0, g_field_count + 5, recommended_transport(model));
    return s;
}

/* ---------------------------------------------------------------------
 * Calls
 * --------------------------------------------------------------------- */
static vorn_workspace* g_workspace = NULL;

static void destroy_workspace(void) {
    vorn_workspace_destroy(g_workspace);
    g_workspace = NULL;
}

static vorn_workspace* workspace(void) {
    if (!g_workspace) {
        g_workspace = vorn_workspace_create();
        if (!g_workspace) mexErrMsgIdAndTxt("vorn32:memory", "vorn32: cannot allocate a workspace");
        mexAtExit(destroy_workspace);
    }
    vorn_workspace_reset(g_workspace);
    vorn_workspace_set_model(g_workspace, VORN_MODEL_LEGACY);  /* the reset keeps the model */
    return g_workspace;
}

/* A model argument: 'legacy' or 'reference' (VORN_MODEL_*), in any case. */
static int32_t model_of(const char* function, const mxArray* a) {
    char text[16];
    if (!mxIsChar(a) || mxGetString(a, text, sizeof text) != 0 ||
        (!same_name(text, "legacy") && !same_name(text, "reference")))
        input_error(function, "model must be 'legacy' or 'reference'");
    return same_name(text, "reference") ? VORN_MODEL_REFERENCE : VORN_MODEL_LEGACY;
}

/* The two numeric inputs of point i (the C order, as the functions take them). */
static void inputs_of(const struct Routine* r, const mxArray* const* in, const size_t* counts,
                      size_t i, double* first, double* second) {
    *first = mxGetPr(in[0])[counts[0] == 1 ? 0 : i];
    *second = r->kind == TWO_INPUTS ? mxGetPr(in[1])[counts[1] == 1 ? 0 : i] : 0.0;
}

/* The batch of vorn_tsat or vorn_psat takes one kind for all its points:
 * the points of each kind (second[i], 1 bubble) go through it apart, each
 * keeping its place in rec and status; model -1: the batch without one. */
static int32_t newton_saturation_batch(const struct Routine* r, int32_t model, size_t n, const double* zs,
                                       const double* first, const double* second, double* rec,
                                       int32_t* status, int32_t threads) {
    double* z_part = mxMalloc(n * 3 * sizeof *z_part);
    double* v_part = mxMalloc(n * sizeof *v_part);
    double* rec_part = mxMalloc(n * VORN_RECORD_FIELDS * sizeof *rec_part);
    int32_t* st_part = mxMalloc(n * sizeof *st_part);
    size_t* where = mxMalloc(n * sizeof *where);
    int32_t code = 0;
    for (int bubble = 0; bubble <= 1 && code == 0; ++bubble) {
        size_t m = 0;
        for (size_t i = 0; i < n; ++i) {
            if ((second[i] != 0.0) != bubble) continue;
            memcpy(z_part + 3 * m, zs + 3 * i, 3 * sizeof *zs);
            v_part[m] = first[i];
            where[m++] = i;
        }
        if (m == 0) continue;
        const int32_t kind = bubble ? VORN_KIND_BUBBLE : VORN_KIND_DEW;
        code = model < 0 ? ((SaturationNewtonBatch)r->batch)(m, z_part, v_part, kind, rec_part, st_part, threads)
                         : ((SaturationModelBatch)r->reference_batch)(model, m, z_part, v_part, kind, rec_part,
                                                                      st_part, threads);
        for (size_t k = 0; k < m && code == 0; ++k) {
            memcpy(rec + where[k] * VORN_RECORD_FIELDS, rec_part + k * VORN_RECORD_FIELDS,
                   VORN_RECORD_FIELDS * sizeof *rec);
            status[where[k]] = st_part[k];
        }
    }
    mxFree(z_part);
    mxFree(v_part);
    mxFree(rec_part);
    mxFree(st_part);
    mxFree(where);
    return code;
}

static void run(const struct Routine* given_routine, int batch, int nrhs, const mxArray* prhs[],
                mxArray** out) {
    char function[64];
    snprintf(function, sizeof function, "vorn_%s%s", given_routine->name, batch ? "_batch" : "");
    const mxArray* ordered[8];
    mxArray* zero = NULL; /* a batch's threads when only the method is named */
    const mxArray* named_model = NULL;
    nrhs = name_value(function, given_routine, nrhs, prhs, ordered, &zero, &named_model);
    prhs = ordered;
    /* a routine with a method takes it last: 'newton' runs the other routine */
    struct Routine newton = *given_routine;
    const struct Routine* r = given_routine;
    if (r->newton && nrhs >= 2 && mxIsChar(prhs[nrhs - 1]) &&
        nrhs - 2 > (r->kind == ONE_INPUT ? 1 : 2)) {
        if (newton_method(function, prhs[nrhs - 1])) {
            newton.routine = r->newton;
            newton.single = r->newton_single;
            newton.batch = r->newton_batch;
            if (r->kind == SATURATION) newton.kind = SATURATION_NEWTON;
            r = &newton;
        }
        --nrhs;
    }
    /* a routine with a model takes it last: then the model's routines */
    struct Routine modelled = *r;
    int32_t model = -1;
    if (r->model_routine && nrhs >= 2 && mxIsChar(prhs[nrhs - 1])) {
        model = model_of(function, prhs[nrhs - 1]);
        --nrhs;
    }
    if (r->model_routine && (model >= 0 || !r->single)) {
        if (model < 0) model = VORN_MODEL_LEGACY;
        modelled.routine = r->model_routine;
        r = &modelled;
    }
    /* 'model' by name: the legacy model is the routines' own; the reference
     * model only with the Newton method (TLVN, PLVN, THVN, TSVN are the
     * legacy model's) */
    if (named_model && model_of(function, named_model) == VORN_MODEL_REFERENCE) {
        if (given_routine->newton && r == given_routine)
            input_error(function, "'model', 'reference' cannot go with 'method', 'legacy' (the legacy "
                                  "method runs the legacy model): use 'method', 'newton'");
        model = VORN_MODEL_REFERENCE;
    }
    const int inputs = r->kind == ONE_INPUT ? 1 : 2;
    const int given = nrhs - 1; /* after the routine name */
    if (given != 1 + inputs && !(batch && given == 2 + inputs)) {
        char what[160];
        snprintf(what, sizeof what, "expected %d arguments (composition, %s%s%s%s%s)", 1 + inputs,
                 r->inputs[0], inputs == 2 ? ", " : "", inputs == 2 ? r->inputs[1] : "",
                 batch ? "[, threads]" : "", r->newton ? "[, method]" : "");
        input_error(function, what);
    }
    const mxArray* z = prhs[1];
    const mxArray* const* values = prhs + 2;
    const size_t rows = composition_rows(function, z, batch);
    size_t counts[2] = {value_count(function, r->inputs[0], values[0], batch), 1};
    if (r->kind == TWO_INPUTS) counts[1] = value_count(function, r->inputs[1], values[1], batch);
    if (r->kind == SATURATION || r->kind == SATURATION_NEWTON)
        counts[1] = kind_count(function, values[1], batch);
    const int32_t threads = given == 2 + inputs ? thread_count(function, prhs[nrhs - 1]) : 0;

    size_t n = rows;
    for (int k = 0; k < 2; ++k) if (counts[k] > n) n = counts[k];
    if ((rows != 1 && rows != n) || (counts[0] != 1 && counts[0] != n) ||
        (counts[1] != 1 && counts[1] != n))
        input_error(function, "the composition rows and the input vectors must have the same length "
                              "(or one, for a value that serves every point)");

    double* zs = mxMalloc(n * 3 * sizeof *zs);
    double* first = mxMalloc(n * sizeof *first);
    double* second = mxMalloc(n * sizeof *second);
    double* rec = mxMalloc(n * VORN_RECORD_FIELDS * sizeof *rec);
    int32_t* status = mxMalloc(n * sizeof *status);
    for (size_t i = 0; i < n; ++i) {
        composition_of(z, rows, i, zs + 3 * i);
        inputs_of(r, values, counts, i, &first[i], &second[i]);
        if (r->kind == SATURATION || r->kind == SATURATION_NEWTON)
            second[i] = kind_of(function, values[1], i);
        for (size_t k = 0; k < VORN_RECORD_FIELDS; ++k) rec[i * VORN_RECORD_FIELDS + k] = NAN;
        status[i] = 0;
    }

    if (batch && model >= 0) {
        const int32_t code =
            r->kind == SATURATION_NEWTON
                ? newton_saturation_batch(r, model, n, zs, first, second, rec, status, threads)
                : ((ModelBatch)(r->model_routine ? r->model_batch : r->reference_batch))(
                      model, n, zs, first, second, rec, status, threads);
        if (code != 0) mexErrMsgIdAndTxt("vorn32:batch", "%s: the batch routine returned %d", function, (int)code);
    } else if (batch) {
        int32_t code = 0;
        switch (r->kind) {
            case TWO_INPUTS: code = ((TwoInputsBatch)r->batch)(n, zs, first, second, rec, status, threads); break;
            case SATURATION: code = ((SaturationBatch)r->batch)(n, zs, first, second, rec, status, threads); break;
            case SATURATION_NEWTON:
                code = newton_saturation_batch(r, -1, n, zs, first, second, rec, status, threads);
                break;
            case ONE_INPUT: code = ((OneInputBatch)r->batch)(n, zs, first, rec, status, threads); break;
        }
        if (code != 0) mexErrMsgIdAndTxt("vorn32:batch", "%s: the batch routine returned %d", function, (int)code);
    } else {
        vorn_workspace* ws = workspace();
        if (model >= 0) vorn_workspace_set_model(ws, model);
        if (model >= 0 && r->model_routine) {
            ((TwoInputs)r->model_single)(ws, zs, first, second, rec, status);
        } else switch (r->kind) {
            case TWO_INPUTS: ((TwoInputs)r->single)(ws, zs, first, second, rec, status); break;
            case SATURATION: ((Saturation)r->single)(ws, zs, first, second, rec, status); break;
            case SATURATION_NEWTON:
                ((SaturationNewton)r->single)(ws, zs, first,
                                              second[0] != 0.0 ? VORN_KIND_BUBBLE : VORN_KIND_DEW,
                                              rec, status);
                break;
            case ONE_INPUT: ((OneInput)r->single)(ws, zs, first, rec, status); break;
        }
        if (status[0] == VORN_INVALID_INPUT) {
            char fault[200];
            input_fault(r, zs, first[0], second[0], fault, sizeof fault);
            mexErrMsgIdAndTxt("vorn32:status1", "%s (%s): status 1: %s (the arguments are z, %s%s%s)", function,
                              r->routine, fault, r->inputs[0], r->inputs[1] ? ", " : "",
                              r->inputs[1] ? r->inputs[1] : "");
        }
        if (status[0] != VORN_OK) {
            char id[32];
            snprintf(id, sizeof id, "vorn32:status%d", (int)status[0]);
            mexErrMsgIdAndTxt(id, "%s (%s): status %d: %s", function, r->routine, (int)status[0],
                              vorn_status_message(status[0]));
        }
    }
    *out = result_struct(r, n, rec, status, model);
    if (zero) mxDestroyArray(zero);
    mxFree(zs);
    mxFree(first);
    mxFree(second);
    mxFree(rec);
    mxFree(status);
}

/* d = vorn32_mex('derived', records, model): the derived properties of the
 * one-phase states of an n x 80 matrix of records (s.record) on a model, a
 * struct of n x 1 columns named by the library (NaN for a point that is not
 * one phase) with their status and units. */
static void derived(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const char* function = "vorn_derived";
    (void)nlhs;
    if (nrhs != 3 || !is_real_double(prhs[1]) || mxGetN(prhs[1]) != VORN_RECORD_FIELDS)
        input_error(function, "expected the n x 80 records (s.record) and the model");
    const int32_t model = model_of(function, prhs[2]);
    const size_t n = mxGetM(prhs[1]);
    const double* records = mxGetPr(prhs[1]);
    const char* keys[VORN_DERIVED_FIELDS + 2];
    int index[VORN_DERIVED_FIELDS];
    const char* units[VORN_DERIVED_FIELDS];
    int count = 0;
    for (int k = 0; k < VORN_DERIVED_FIELDS; ++k) {
        const char *key = NULL, *unit = NULL;
        if (vorn_field_info(VORN_DERIVED_FIELD_BASE + k, &key, NULL, &unit) != VORN_OK) continue;
        keys[count] = key;
        units[count] = unit;
        index[count++] = k;
    }
    keys[count] = "status";
    keys[count + 1] = "units";
    mxArray* s = mxCreateStructMatrix(1, 1, count + 2, keys);
    mxArray* u = mxCreateStructMatrix(1, 1, count, keys);
    double* columns[VORN_DERIVED_FIELDS];
    for (int f = 0; f < count; ++f) {
        mxArray* column = mxCreateDoubleMatrix(n, 1, mxREAL);
        columns[f] = mxGetPr(column);
        mxSetFieldByNumber(s, 0, f, column);
        mxSetFieldByNumber(u, 0, f, mxCreateString(units[f]));
    }
    mxArray* codes = mxCreateDoubleMatrix(n, 1, mxREAL);
    vorn_workspace* ws = workspace();
    vorn_workspace_set_model(ws, model);
    for (size_t i = 0; i < n; ++i) {
        double rec[VORN_RECORD_FIELDS], values[VORN_DERIVED_FIELDS];
        int32_t status = 0;
        for (int k = 0; k < VORN_RECORD_FIELDS; ++k) rec[k] = records[i + (size_t)k * n];
        vorn_derived(ws, rec, values, &status);
        mxGetPr(codes)[i] = status;
        for (int f = 0; f < count; ++f) columns[f][i] = status == VORN_OK ? values[index[f]] : NAN;
    }
    mxSetFieldByNumber(s, 0, count, codes);
    mxSetFieldByNumber(s, 0, count + 1, u);
    plhs[0] = s;
}

/* The identifiers and texts of the warning bits set in bits (s.warnings). */
static void warning_names(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs != 2 || !is_real_double(prhs[1]) || mxGetNumberOfElements(prhs[1]) != 1 ||
        !(mxGetScalar(prhs[1]) >= 0.0 && mxGetScalar(prhs[1]) < 4294967296.0) ||
        mxGetScalar(prhs[1]) != floor(mxGetScalar(prhs[1])))
        input_error("vorn_warnings", "bits must be one whole number from 0 to 2^32 - 1 (s.warnings)");
    const uint32_t bits = (uint32_t)mxGetScalar(prhs[1]);
    int count = 0;
    for (int b = 0; b < 32; ++b) count += (bits >> b) & 1u;
    mxArray* names = mxCreateCellMatrix(1, (size_t)count);
    mxArray* messages = mxCreateCellMatrix(1, (size_t)count);
    int k = 0;
    for (int b = 0; b < 32; ++b) {
        const uint32_t bit = 1u << b;
        if (!(bits & bit)) continue;
        const char* name = vorn_warning_name(bit);
        mxSetCell(names, (size_t)k, mxCreateString(name ? name : "unknown"));
        mxSetCell(messages, (size_t)k, mxCreateString(vorn_warning_message(bit)));
        ++k;
    }
    plhs[0] = names;
    if (nlhs > 1) plhs[1] = messages;
    else mxDestroyArray(messages);
}

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    char name[32];
    if (nrhs >= 1 && mxIsChar(prhs[0]) && mxGetString(prhs[0], name, sizeof name) == 0 &&
        strcmp(name, "warnings") == 0) {
        if (nlhs > 2) input_error("vorn_warnings", "two outputs at most");
        warning_names(nlhs, plhs, nrhs, prhs);
        return;
    }
    if (nlhs > 1) input_error("vorn32_mex", "one output");
    if (nrhs < 1 || !mxIsChar(prhs[0]) || mxGetString(prhs[0], name, sizeof name) != 0)
        input_error("vorn32_mex", "the first argument names the routine");
    read_fields();
    if (strcmp(name, "derived") == 0) {
        derived(nlhs, plhs, nrhs, prhs);
        return;
    }
    if (strcmp(name, "fields") == 0) { /* the named fields and their units */
        plhs[0] = units_struct();
        return;
    }
    if (strcmp(name, "version") == 0) { /* the library's version */
        plhs[0] = mxCreateString(vorn_version());
        return;
    }
    if (strcmp(name, "limits") == 0) { /* the temperature window and the triple points */
        static const char* keys[] = {"temperature_low", "temperature_high", "triple_point"};
        mxArray* l = mxCreateStructMatrix(1, 1, 3, keys);
        mxArray* triple = mxCreateDoubleMatrix(1, 3, mxREAL);
        for (int i = 0; i < 3; ++i) mxGetPr(triple)[i] = vorn_triple_point(i);
        mxSetFieldByNumber(l, 0, 0, mxCreateDoubleScalar(vorn_temperature_low()));
        mxSetFieldByNumber(l, 0, 1, mxCreateDoubleScalar(vorn_temperature_high()));
        mxSetFieldByNumber(l, 0, 2, triple);
        plhs[0] = l;
        return;
    }
    const char* suffix = strstr(name, "_batch");
    const int batch = suffix != NULL && suffix[6] == '\0';
    if (batch) name[suffix - name] = '\0';
    for (int k = 0; k < ROUTINE_COUNT; ++k) {
        if (strcmp(name, kRoutines[k].name) == 0) {
            run(&kRoutines[k], batch, nrhs, prhs, &plhs[0]);
            return;
        }
    }
    input_error("vorn32_mex", "unknown routine (state, ph, ps, tsat, psat, bubble, dew, pq, tq, trho, "
                              "with or without _batch, or derived)");
}
