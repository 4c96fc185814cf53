/*
 * VORN32 - thermodynamic and transport properties of nitrogen-argon-oxygen
 * mixtures.  Public C interface.
 *
 * Conventions
 *   - Compositions are arrays of three mole fractions in the order nitrogen,
 *     argon, oxygen.  They are used as passed (not normalised).
 *   - Every argument is passed by reference.  Inputs are never written except
 *     the liquid-fraction argument of TLVN (and of PLVN for the dew point).
 *   - Units at the interface: pressure Pa, temperature K, molar enthalpy
 *     J/mol, molar entropy J/(mol K).
 *   - Results come back in a caller-owned record of VORN_RECORD_FIELDS (80)
 *     doubles; see the VORN_FIELD_* indexes below for the layout.
 *   - The legacy routines (HTVN ... DEW) return 0; success or failure is
 *     read from the status argument.  A routine that fails leaves the
 *     record exactly as the caller passed it.
 *   - NULL pointers: a routine with a status argument writes
 *     VORN_INVALID_INPUT there and returns (the record and every other
 *     argument untouched) when any other pointer argument is NULL, the
 *     workspace included; when the status pointer itself is NULL it touches
 *     nothing and returns VORN_INVALID_INPUT.  BUBBLE and DEW ignore a NULL
 *     record and write NaN into all 80 fields for a NULL x or P, as for
 *     invalid input (vorn_bubble, vorn_dew: the same, with status 1).
 *   - The legacy routines share one static workspace: calls must not overlap.
 *     The vorn_* workspace API below is re-entrant: one workspace per thread.
 *   - No routine allocates memory (except vorn_workspace_create and the
 *     batch routines, see there), prints, or touches files.
 */
#ifndef VORN32_H
#define VORN32_H

#include <stddef.h>
#include <stdint.h>

/* The version of this header. vorn_version() gives the library's, which a
 * program can compare with VORN32_VERSION_STRING at run time. The numbers
 * follow CMakeLists.txt's project(VERSION); the build checks that they do. */
#define VORN32_VERSION_MAJOR 0
#define VORN32_VERSION_MINOR 1
#define VORN32_VERSION_PATCH 0
#define VORN32_VERSION_STRING "0.1.0"

#if defined(_WIN32) && !defined(_WIN64)
#define VORN_CALL __stdcall
#else
#define VORN_CALL
#endif

#if defined(_WIN32)
#if defined(VORN32_BUILDING)
#define VORN_API __declspec(dllexport)
#else
#define VORN_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define VORN_API __attribute__((visibility("default")))
#else
#define VORN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------
 * Status codes
 * ------------------------------------------------------------------------ */
enum {
    VORN_OK = 0,                    /* success */
    VORN_INVALID_INPUT = 1,         /* an argument is not finite or outside its domain */
    VORN_NOT_BRACKETED = 2,         /* THVN/TSVN: target h or s not bracketed by 63.15..373.15 K */
    VORN_EVALUATION_LIMIT = 3,      /* THVN/TSVN: evaluation limit reached (120 / 60) */
    VORN_TSAT_ESTIMATE = 4,         /* TLVN: first temperature estimate did not settle in 100 iterations */
    VORN_TSAT_BRACKETING = 5,       /* TLVN: 20 bracketing passes without success */
    VORN_SAT_NOT_CONVERGED = 6,     /* vorn_bubble/vorn_dew: 100 bisections without meeting the
                                       tolerance (no saturation point of the model inside
                                       64.15..373.15 K, or one it could not resolve); the
                                       incipient composition may then be NaN */
    VORN_SAT_TRIVIAL = 7,           /* vorn_bubble/vorn_dew: the two phases came out identical
                                       (as for 65), or the vapour denser (kg/m3) than the liquid (no
                                       saturation state, e.g. above the critical region) */
    VORN_NOT_FINITE = 8,            /* the result would contain a non-finite number (a state at
                                       the edge of double precision, e.g. P = 1e-200 Pa): the
                                       record is left unchanged; vorn_bubble/vorn_dew: some
                                       fields are NaN (record written) */
    VORN_TARGET_NOT_MET = 9,        /* THVN/TSVN: target not met: the state found has a system
                                       enthalpy (field 25) further than 1e-5 max(|h|, R T) from
                                       the h asked for (entropy, field 26: 1e-5 max(|s|, R));
                                       the record is left unchanged */
    VORN_FRACTION_NOT_BRACKETED = 11, /* vorn_pq/vorn_tq: neither the Newton saturation solver
                                       (as vorn_tsat/vorn_psat) nor TLVN/PLVN found the bubble
                                       or the dew point, or the flash did not take the vapour
                                       fraction asked for within the widened bracket
                                       (63.15..373.15 K for a temperature) */
    VORN_FRACTION_NOT_CONVERGED = 12, /* vorn_pq/vorn_tq: no state with the vapour fraction
                                       asked for (within 1e-10) in 200 evaluations */
    VORN_FRACTION_JUMP = 13,        /* vorn_pq/vorn_tq: the flash's vapour fraction of a mixture
                                       jumps across the one asked for (by more than 1e-7 within
                                       1e-9 K, or 1e-9 relative in pressure) at the bracket
                                       the search closed on, and the rest of the bracket,
                                       searched, holds no state with it. Seen at the flash's
                                       bubble and dew boundaries and where its pass count
                                       changes (docs/routines.md) */
    VORN_MODEL_NOT_AVAILABLE = 14,  /* the routine is not available on the model asked for
                                       (vorn_envelope on the legacy model) */
    VORN_MODEL_NOT_CONVERGED = 15,  /* vorn_state/vorn_trho on the reference model: no density
                                       root of a phase, or the phase equilibrium did not
                                       settle; vorn_trho: no pressure with the density asked
                                       for within 200 evaluations (or, on the legacy model, the
                                       flash's overall density jumps across it) */
    VORN_TWO_PHASE = 16,            /* vorn_derived: the record holds two phases; the derived
                                       properties are those of one phase */
    VORN_NO_LIQUID_ROOT = 56,       /* liquid density search found no root */
    VORN_NO_VAPOUR_ROOT = 57,       /* vapour density search found no root */
    VORN_FLASH_NOT_CONVERGED = 58,  /* isothermal flash: 20 passes without convergence */
    VORN_TSAT_REFINEMENT = 65,      /* TLVN: refinement 200 passes without convergence,
                                       or a trivial solution (identical phases: molar
                                       densities within 2e-2 relative) */
    VORN_PSAT_FAILED = 66,          /* PLVN: pass limits reached, flash failed, a trivial
                                       solution (as for 65), or no dew pressure within
                                       300 kPa of the ideal one */
    VORN_NEWTON_NOT_CONVERGED = 80, /* vorn_tsat/vorn_psat/vorn_ph/vorn_ps: 100 Newton
                                       steps without residuals of 1e-12 (or a singular
                                       system; vorn_ph/vorn_ps: a closed bracket with no
                                       phase split to make; vorn_envelope: the line's
                                       tracing stopped short, the points so far written) */
    VORN_NEWTON_OUTSIDE_RANGE = 81, /* vorn_tsat: the saturation temperature lies outside the
                                       equation of state's window; vorn_psat: the saturation
                                       pressure outside 1 Pa .. 20 MPa; vorn_ph/vorn_ps:
                                       the target outside 63.15..373.15 K at that P */
    VORN_NEWTON_TRIVIAL = 82        /* vorn_tsat/vorn_psat: the point found has two identical
                                       phases (as for 65) or a vapour denser than the liquid:
                                       no saturation state there (above the critical region) */
};

/* ------------------------------------------------------------------------
 * Record layout.  VORN_FIELD_* are ZERO-BASED ARRAY INDEXES into the record
 * (field number minus one): rec[VORN_FIELD_TEMPERATURE] is field 2.
 * "L" fields belong to the liquid block, "V" fields to the vapour block;
 * a block is 0.0 when its phase is absent (except for TLVN, PLVN, BUBBLE and
 * DEW, which always fill both blocks).  Unused fields are 0.0.
 * ------------------------------------------------------------------------ */
#define VORN_RECORD_FIELDS 80

enum {
    VORN_FIELD_PRESSURE = 0,               /*  1 pressure, Pa */
    VORN_FIELD_TEMPERATURE = 1,            /*  2 temperature, K */
    VORN_FIELD_LIQUID_FRACTION = 2,        /*  3 liquid molar fraction, mol/mol */
    VORN_FIELD_VAPOUR_FRACTION = 3,        /*  4 vapour molar fraction, mol/mol */
    VORN_FIELD_LIQUID_ENTHALPY = 4,        /*  5 J/mol */
    VORN_FIELD_VAPOUR_ENTHALPY = 5,        /*  6 J/mol */
    VORN_FIELD_LIQUID_ENTROPY = 6,         /*  7 J/(mol K) */
    VORN_FIELD_VAPOUR_ENTROPY = 7,         /*  8 J/(mol K) */
    VORN_FIELD_LIQUID_MASS_DENSITY = 8,    /*  9 kg/m3 */
    VORN_FIELD_VAPOUR_MASS_DENSITY = 9,    /* 10 kg/m3 */
    VORN_FIELD_LIQUID_MOLAR_VOLUME = 10,   /* 11 dm3/mol */
    VORN_FIELD_VAPOUR_MOLAR_VOLUME = 11,   /* 12 dm3/mol */
    VORN_FIELD_LIQUID_MOLAR_DENSITY = 12,  /* 13 mol/dm3 */
    VORN_FIELD_VAPOUR_MOLAR_DENSITY = 13,  /* 14 mol/dm3 */
    VORN_FIELD_LIQUID_CP_COPY = 14,        /* 15 liquid cp (same value as field 17), J/(mol K) */
    VORN_FIELD_VAPOUR_CV = 15,             /* 16 vapour cv, J/(mol K) */
    VORN_FIELD_LIQUID_CP = 16,             /* 17 J/(mol K) */
    VORN_FIELD_VAPOUR_CP = 17,             /* 18 J/(mol K) */
    VORN_FIELD_LIQUID_Z = 18,              /* 19 compressibility factor */
    VORN_FIELD_VAPOUR_Z = 19,              /* 20 compressibility factor */
    VORN_FIELD_LIQUID_VISCOSITY_CS = 20,   /* 21 Pa s, corresponding states */
    VORN_FIELD_VAPOUR_VISCOSITY_CS = 21,   /* 22 Pa s */
    VORN_FIELD_LIQUID_CONDUCTIVITY_CS = 22,/* 23 W/(m K), corresponding states */
    VORN_FIELD_VAPOUR_CONDUCTIVITY_CS = 23,/* 24 W/(m K) */
    VORN_FIELD_MIXTURE_ENTHALPY = 24,      /* 25 J/mol */
    VORN_FIELD_MIXTURE_ENTROPY = 25,       /* 26 J/(mol K) */
    VORN_FIELD_MIXTURE_MASS_DENSITY = 26,  /* 27 kg/m3 */
    VORN_FIELD_MIXTURE_VISCOSITY_CS = 27,  /* 28 Pa s */
    VORN_FIELD_MIXTURE_MOLAR_MASS = 28,    /* 29 kg/mol */
    VORN_FIELD_SURFACE_TENSION = 29,       /* 30 N/m */
    VORN_FIELD_LIQUID_MOLAR_MASS = 30,     /* 31 kg/mol */
    VORN_FIELD_VAPOUR_MOLAR_MASS = 31,     /* 32 kg/mol */
    VORN_FIELD_LIQUID_VOLUME_FRACTION = 32,/* 33 m3/m3 */
    VORN_FIELD_LIQUID_VISCOSITY_KT = 34,   /* 35 Pa s, kinetic theory */
    VORN_FIELD_VAPOUR_VISCOSITY_KT = 35,   /* 36 Pa s */
    VORN_FIELD_LIQUID_CONDUCTIVITY_KT = 36,/* 37 W/(m K), kinetic theory */
    VORN_FIELD_VAPOUR_CONDUCTIVITY_KT = 37,/* 38 W/(m K) */
    VORN_FIELD_MIXTURE_VISCOSITY_KT = 38,  /* 39 Pa s */
    VORN_FIELD_LIQUID_X_N2 = 39,           /* 40 liquid mole fraction nitrogen */
    VORN_FIELD_LIQUID_X_AR = 40,           /* 41 liquid mole fraction argon */
    VORN_FIELD_LIQUID_X_O2 = 41,           /* 42 liquid mole fraction oxygen */
    VORN_FIELD_VAPOUR_Y_N2 = 59,           /* 60 vapour mole fraction nitrogen */
    VORN_FIELD_VAPOUR_Y_AR = 60,           /* 61 vapour mole fraction argon */
    VORN_FIELD_VAPOUR_Y_O2 = 61            /* 62 vapour mole fraction oxygen */
};

/* When a field is written (vorn_field_block): by every routine that
 * succeeds; in the liquid block (liquid fraction not 0, or a saturation
 * routine); in the vapour block (liquid fraction not 1, or a saturation
 * routine); the surface tension (two phases, or a saturation routine).
 * Positions that hold no field are always 0 in a written record. */
enum {
    VORN_FIELD_BLOCK_ALWAYS = 0,
    VORN_FIELD_BLOCK_LIQUID = 1,
    VORN_FIELD_BLOCK_VAPOUR = 2,
    VORN_FIELD_BLOCK_SURFACE_TENSION = 3
};

/* ------------------------------------------------------------------------
 * Legacy routines (one shared static workspace; not re-entrant)
 * ------------------------------------------------------------------------ */

/* Equilibrium state at temperature T [K] and pressure P [Pa]. */
VORN_API int32_t VORN_CALL HTVN(const double* z, const double* P, const double* T, double* rec,
                                int32_t* status);
/* Temperature and state at pressure P [Pa] and molar enthalpy h [J/mol].
 * A state that misses h (see VORN_TARGET_NOT_MET) is not returned. */
VORN_API int32_t VORN_CALL THVN(const double* z, const double* P, const double* h, double* rec,
                                int32_t* status);
/* Temperature and state at pressure P [Pa] and molar entropy s [J/(mol K)].
 * A state that misses s (see VORN_TARGET_NOT_MET) is not returned. */
VORN_API int32_t VORN_CALL TSVN(const double* z, const double* P, const double* s, double* rec,
                                int32_t* status);
/* Saturation temperature at P [Pa]; *L == 0 dew point, else bubble point;
 * on success *L holds 0 or 1. */
VORN_API int32_t VORN_CALL TLVN(const double* x, const double* P, double* L, double* rec,
                                int32_t* status);
/* Saturation pressure at T [K]; *L == 0 dew point (set to 0), else bubble
 * point with liquid fraction *L (unchanged); *L outside [0, 1] is invalid
 * input (VORN_INVALID_INPUT). */
VORN_API int32_t VORN_CALL PLVN(const double* x, const double* T, double* L, double* rec,
                                int32_t* status);
/* Bubble point at P [Pa] by the K-value model; always writes rec (there is no
 * status).  Both phases are completed with equation-of-state properties at
 * the compositions found.  Fields that cannot be computed are NaN, never a
 * number: when a density search of the completion fails, that phase's density
 * is NaN and so is every value formed from it (molar volume, densities, h, s,
 * cv, cp, Z, the density-dependent transport values, the surface tension and
 * the mixture values formed from them), while compositions, molar masses, P,
 * T and the phase fractions stay as found; an infinite field is written as
 * NaN; invalid input (see VORN_INVALID_INPUT) gives NaN in all 80 fields.
 * A saturation temperature outside 64.15..373.15 K ends silently at the
 * bracket limit; vorn_bubble reports it. */
VORN_API int32_t VORN_CALL BUBBLE(const double* x, const double* P, double* rec);
/* Dew point at P [Pa] by the K-value model; as BUBBLE. */
VORN_API int32_t VORN_CALL DEW(const double* y, const double* P, double* rec);


/* ------------------------------------------------------------------------
 * Re-entrant workspace API.  A workspace holds all working storage of one
 * caller; results for a given call history are bit-for-bit those of the
 * legacy routines.  Use one workspace per thread.
 * ------------------------------------------------------------------------ */
typedef struct vorn_workspace vorn_workspace;

/* Bytes needed for a workspace (memory must be aligned to 16 bytes). */
VORN_API size_t vorn_workspace_size(void);
/* Initialise caller-owned memory of vorn_workspace_size() bytes to the
 * at-load state; returns it as a workspace (NULL if memory is NULL or
 * misaligned). */
VORN_API vorn_workspace* vorn_workspace_init(void* memory);
/* Allocate and initialise a workspace (NULL when out of memory). */
VORN_API vorn_workspace* vorn_workspace_create(void);
/* Free a workspace made by vorn_workspace_create.  NULL, and a workspace set
 * up by vorn_workspace_init on the caller's memory (which stays the caller's
 * to free), are left alone: a no-op.  A workspace must not be used or
 * destroyed again after it has been destroyed. */
VORN_API void vorn_workspace_destroy(vorn_workspace* ws);
/* Back to the at-load state (all working storage zero). The model chosen
 * by vorn_workspace_set_model is kept. */
VORN_API void vorn_workspace_reset(vorn_workspace* ws);

/* ------------------------------------------------------------------------
 * Models.  A workspace evaluates one model, the legacy one unless set
 * otherwise (a new or initialised workspace, and every point of a batch
 * without a model argument, is on the legacy model).
 *   VORN_MODEL_LEGACY     the library's equation of state, K-value model and
 *                         transport correlations: every routine below.
 *   VORN_MODEL_REFERENCE  the reference multiparameter equations of state of
 *                         nitrogen, argon and oxygen and their mixture model
 *                         (reducing functions and departure functions): the
 *                         T,P state (vorn_state), the T,rho state (vorn_trho),
 *                         the derived properties (vorn_derived), saturation
 *                         points (vorn_tsat, vorn_psat), T at given h or s
 *                         (vorn_ph, vorn_ps) and states at a vapour fraction
 *                         (vorn_pq, vorn_tq).
 * The routines named after the legacy ones (HTVN ... DEW, vorn_htvn ...
 * vorn_dew and vorn_htvn_batch ... vorn_dew_batch) are the legacy model's:
 * on a workspace set to another model they return status VORN_INVALID_INPUT
 * with the record (and L) untouched.  vorn_tsat, vorn_psat, vorn_ph,
 * vorn_ps, vorn_pq and vorn_tq run the workspace's model: on the legacy model
 * exactly as described below; on the reference model its own equilibrium
 * (equal fugacities to 1e-12, the h or s target to 1e-12 relative), the
 * record built as the legacy ones are (a saturation point and a state at a
 * vapour fraction with both phases and the surface tension, liquid fraction
 * 1 - q), with the reference model's field sources (see vorn_state).  Their
 * failures there: VORN_INVALID_INPUT, VORN_NEWTON_OUTSIDE_RANGE (no such
 * point in the model's range: beyond a critical point, say),
 * VORN_NEWTON_TRIVIAL (the two phases came out identical: the critical
 * region), VORN_MODEL_NOT_CONVERGED; the record untouched.
 * VORN_MODEL_NOT_AVAILABLE: a routine the model does not offer
 * (vorn_envelope on the legacy model).
 * ------------------------------------------------------------------------ */
enum { VORN_MODEL_LEGACY = 0, VORN_MODEL_REFERENCE = 1 };

/* Chooses the workspace's model: 0, or VORN_INVALID_INPUT for a NULL
 * workspace or an unknown model (nothing changed).  The working storage is
 * left as it is; the legacy model's results for a given history of legacy
 * calls are the same whatever models the workspace was set to in between. */
VORN_API int32_t vorn_workspace_set_model(vorn_workspace* ws, int32_t model);
/* The workspace's model (VORN_MODEL_*), -1 for a NULL workspace. */
VORN_API int32_t vorn_workspace_model(const vorn_workspace* ws);

VORN_API int32_t vorn_htvn(vorn_workspace* ws, const double* z, const double* P, const double* T,
                           double* rec, int32_t* status);
VORN_API int32_t vorn_thvn(vorn_workspace* ws, const double* z, const double* P, const double* h,
                           double* rec, int32_t* status);
VORN_API int32_t vorn_tsvn(vorn_workspace* ws, const double* z, const double* P, const double* s,
                           double* rec, int32_t* status);
VORN_API int32_t vorn_tlvn(vorn_workspace* ws, const double* x, const double* P, double* L,
                           double* rec, int32_t* status);
VORN_API int32_t vorn_plvn(vorn_workspace* ws, const double* x, const double* T, double* L,
                           double* rec, int32_t* status);
/* As BUBBLE/DEW, plus a status: VORN_SAT_NOT_CONVERGED or VORN_SAT_TRIVIAL
 * (the record is still written as the legacy routine writes it). */
VORN_API int32_t vorn_bubble(vorn_workspace* ws, const double* x, const double* P, double* rec,
                             int32_t* status);
VORN_API int32_t vorn_dew(vorn_workspace* ws, const double* y, const double* P, double* rec,
                          int32_t* status);

/* States at a given molar vapour fraction q, 0 <= q <= 1 (field 4 of the
 * record): vorn_pq the temperature at pressure P [Pa], vorn_tq the pressure at
 * temperature T [K] at which HTVN's isothermal flash splits the feed z with
 * vapour fraction q. The record is HTVN's at the state found (field 2 the
 * temperature, field 1 the pressure found): HTVN there on a freshly reset
 * workspace gives the same record bit for bit, and its field 4 lies within
 * 1e-10 of q.
 *   - The search starts from the bubble and dew point of the Newton
 *     saturation solver (vorn_tsat/vorn_psat; TLVN's or PLVN's where it finds
 *     none): for a mixture and 0 < q < 1 at the split-q balance between the
 *     two points' K-values, then Newton and secant steps on the flash's
 *     vapour fraction; where they do not bracket q, from the two points, each
 *     moved outwards until the flash lies on its side of q. Inside a bracket
 *     it closes in by regula falsi (Illinois) with bisection. Each trial is an
 *     HTVN state on a reset workspace: the result does not depend on what the
 *     workspace held, and the workspace holds the working storage of the last
 *     trial afterwards. It stops when field 4 is within 1e-10 of q or the
 *     bracket is narrower than 1e-9 K (1e-9 relative to the pressure); a
 *     bracket closed on a jump of the fraction across q is followed by a
 *     search of the rest of the bracket for another crossing of q.
 *   - q = 0 and q = 1 give the flash's own bubble and dew boundary: the
 *     all-liquid (all-vapour) HTVN state within 1e-9 K (1e-9 relative) of
 *     where its vapour fraction leaves 0 (reaches 1). This is not TLVN's or
 *     PLVN's point bit for bit (docs/routines.md says how they differ).
 *   - A single-component feed, whose vapour fraction jumps from 0 to 1,
 *     gives for 0 < q < 1 the state at the jump with the lever split q: the
 *     liquid block of the all-liquid HTVN state on the cold (high-pressure)
 *     side of a bracket narrower than the tolerance, the vapour block of the
 *     all-vapour state on its other side, the temperature and pressure those
 *     of the all-liquid state.
 *   - q not finite or outside [0, 1], and the other arguments as for HTVN (T
 *     as for PLVN): VORN_INVALID_INPUT. VORN_FRACTION_NOT_BRACKETED,
 *     VORN_FRACTION_NOT_CONVERGED, VORN_FRACTION_JUMP (the flash's vapour
 *     fraction is not continuous: at 1 atm air's jumps from 0 to 5.1e-6 at
 *     its bubble boundary and from 0.999896 to 1 at its dew boundary), or
 *     the flash's code (56, 57, 58) when a trial failed; the record is then
 *     unchanged. A state found with a
 *     density warning (56, 57) is written. */
VORN_API int32_t vorn_pq(vorn_workspace* ws, const double* z, const double* P, const double* q,
                         double* rec, int32_t* status);
VORN_API int32_t vorn_tq(vorn_workspace* ws, const double* z, const double* T, const double* q,
                         double* rec, int32_t* status);

/* ------------------------------------------------------------------------
 * Saturation points by Newton steps (new code path, not the legacy
 * algorithms).  The same model as TLVN/PLVN: the K-value correlation below
 * 1500 kPa, its linear blend with equation-of-state K-values up to 2500 kPa,
 * the equation of state above.  Solved as one Newton system in T (or ln P)
 * and the incipient-phase composition, to residuals of 1e-12 in the
 * equations y_k = K_k x_k and sum(incipient) = 1.  The record is filled as
 * TLVN/PLVN fill theirs (both phase blocks, the surface tension), liquid
 * fraction 1 for a bubble point, 0 for a dew point; the incipient phase sums
 * to 1 within 1e-12.  The results agree with TLVN/PLVN within those
 * routines' own tolerances but are not bit-for-bit theirs: call the legacy
 * routines to reproduce stored results.  kind is VORN_KIND_BUBBLE (x is the
 * liquid) or VORN_KIND_DEW (x is the vapour); anything else is invalid input.
 * On failure the record is untouched and status is one of
 * VORN_NEWTON_NOT_CONVERGED, VORN_NEWTON_OUTSIDE_RANGE, VORN_NEWTON_TRIVIAL,
 * VORN_NO_LIQUID_ROOT, VORN_NO_VAPOUR_ROOT, VORN_NOT_FINITE.
 * ------------------------------------------------------------------------ */
enum { VORN_KIND_DEW = 0, VORN_KIND_BUBBLE = 1 };

/* Saturation temperature at P [Pa]. */
VORN_API int32_t vorn_tsat(vorn_workspace* ws, const double* x, const double* P, int32_t kind,
                           double* rec, int32_t* status);
/* Saturation pressure at T [K] (inside the equation of state's window). */
VORN_API int32_t vorn_psat(vorn_workspace* ws, const double* x, const double* T, int32_t kind,
                           double* rec, int32_t* status);

/* ------------------------------------------------------------------------
 * Temperature from enthalpy h [J/mol] (vorn_ph) or entropy s [J/(mol K)]
 * (vorn_ps) at P [Pa] in 63.15..373.15 K on the model's own state: two
 * phases in equilibrium by the same K-value rule as the flash to 1e-12, both
 * densities solved to full precision, |h(T) - h| <= 1e-12 max(|h|, R T)
 * (|s(T) - s| <= 1e-12 max(|s|, R)); one phase below the model's bubble point
 * or above its dew point; a one-component feed split by the lever rule at
 * its saturation temperature.  Where the Newton paths end without a state
 * (next to the critical region) a bracketed search on the isothermal flash
 * (on its own memory: the workspace's flash memory is left alone) finds the
 * temperature, and the model's state is solved from there; only where that
 * does not settle is the flash's state returned (target met to 1e-12, phase
 * equilibrium within the flash's tolerance; a split at a jump of the flash
 * that misses 1e-12 is VORN_TARGET_NOT_MET).  The record is filled by the
 * record builder as vorn_htvn fills its own.  The results agree with
 * THVN/TSVN within those routines' tolerance (1e-6) but are not bit-for-bit
 * theirs.  A success is accepted when the record's mixture value, formed
 * again from its phases, is within 1.1e-12 of the same scale (the 1e-12 and
 * its rounding); otherwise VORN_TARGET_NOT_MET.  On failure the record is
 * untouched and status is
 * VORN_NEWTON_OUTSIDE_RANGE (the target lies outside the temperature range),
 * VORN_NEWTON_NOT_CONVERGED, VORN_NEWTON_TRIVIAL, VORN_TARGET_NOT_MET, the
 * flash's code or VORN_NOT_FINITE.
 * ------------------------------------------------------------------------ */
VORN_API int32_t vorn_ph(vorn_workspace* ws, const double* z, const double* P, const double* h,
                         double* rec, int32_t* status);
VORN_API int32_t vorn_ps(vorn_workspace* ws, const double* z, const double* P, const double* s,
                         double* rec, int32_t* status);

/* ------------------------------------------------------------------------
 * States on the workspace's model.  The record is the 80-field record above,
 * its fields meaning the same on both models; where a field's source differs
 * on the reference model:
 *   - h and s (fields 5-8, 25, 26) are the reference equations' own, whose
 *     zero is not the legacy model's: compare differences, not values;
 *   - molar masses (29, 31, 32) and the mass densities use the reference
 *     equations' molar masses;
 *   - of each transport pair the corresponding-states fields (21-24, and the
 *     system viscosity 28 mixed from them) are the reference model's own
 *     transport: the pure fluids' and air's correlations, extended
 *     corresponding states for other mixtures; the kinetic-theory fields
 *     (35-39) are the legacy method evaluated at the reference state (its
 *     temperature, molar volumes and compositions);
 *   - the surface tension (30) of a split is the reference model's own, on
 *     its two saturated phases;
 *   - field 1 is the pressure passed (vorn_state) or found (vorn_trho) as it
 *     is, not formed again from kPa.
 * The cv slot conventions are those of every record: field 15 holds the
 * liquid's cp, field 16 the vapour's cv.
 *
 * vorn_state: the equilibrium state at temperature T [K] and pressure P [Pa].
 * On the legacy model exactly vorn_htvn: its record, status and return bit
 * for bit, on the same working storage.  On the reference model one phase
 * (the stable density root: liquid block for a liquid-like root, vapour
 * block otherwise) or two phases in equilibrium (equal fugacities to
 * 1e-12), after a tangent-plane stability test.  Inputs on the reference
 * model: a composition as for HTVN, the reference model's temperature range
 * and 0 < P <= its upper pressure limit (otherwise VORN_INVALID_INPUT).
 * Failures there: VORN_MODEL_NOT_CONVERGED, VORN_NOT_FINITE; the record is
 * then untouched.  The reference model starts its solvers from what the
 * workspace kept of its last states: a result on a kept workspace agrees
 * with a freshly reset one's within the solvers' tolerances, not bit for bit
 * (the batches reset every point's workspace).
 *
 * vorn_trho: the state at temperature T [K] and overall molar density rho
 * [mol/m3].  Where the feed at that density is one stable phase, that phase
 * at exactly rho (its pressure from the model's equation of state); where it
 * lies inside the two-phase region, the T,P state (as vorn_state) at the
 * pressure whose split has that overall density, 1/rho = L/rho_L + V/rho_V
 * within 1e-10 relative (within 1e-6 where the bracket closed to 1e-13
 * relative first: next to a bubble point, where the overall density is
 * steeper in P than the split's convergence resolves; a one-component feed:
 * the lever split at the saturation pressure, bracketed to 1e-13 relative).
 * A trial the model cannot evaluate is stepped over (at most 8).  rho must be finite and
 * positive.  On the legacy model each trial is a vorn_htvn state on the
 * reset workspace (as vorn_pq's), T inside the window of vorn_htvn.  Failures:
 * VORN_MODEL_NOT_CONVERGED, the flash's code (56, 57, 58), VORN_NOT_FINITE;
 * the record is then untouched.
 * ------------------------------------------------------------------------ */
VORN_API int32_t vorn_state(vorn_workspace* ws, const double* z, const double* P, const double* T,
                            double* rec, int32_t* status);
VORN_API int32_t vorn_trho(vorn_workspace* ws, const double* z, const double* T, const double* rho,
                           double* rec, int32_t* status);

/* ------------------------------------------------------------------------
 * Properties beyond the record, of a one-phase state, in a second array of
 * VORN_DERIVED_FIELDS doubles.  vorn_field_info and vorn_field_block describe
 * derived field k at index VORN_DERIVED_FIELD_BASE + k (block
 * VORN_FIELD_BLOCK_ALWAYS; the indexes between the record's last and 100 hold
 * no field); positions that hold no field are written 0.0.
 * ------------------------------------------------------------------------ */
#define VORN_DERIVED_FIELDS 8
#define VORN_DERIVED_FIELD_BASE 100

enum {
    VORN_DERIVED_SPEED_OF_SOUND = 0,              /* m/s */
    VORN_DERIVED_JOULE_THOMSON = 1,               /* (dT/dP) at constant h, K/Pa */
    VORN_DERIVED_ISOTHERMAL_COMPRESSIBILITY = 2,  /* (1/rho)(drho/dP) at constant T, 1/Pa */
    VORN_DERIVED_ISOBARIC_EXPANSIVITY = 3,        /* -(1/rho)(drho/dT) at constant P, 1/K */
    VORN_DERIVED_CP = 4,                          /* isobaric heat capacity, J/(mol K) */
    VORN_DERIVED_CV = 5                           /* isochoric heat capacity, J/(mol K) */
};

/* The derived properties of the one-phase state a record describes (from any
 * routine, of either model), on the workspace's model, at the record's
 * temperature (field 2) and its phase's molar density and composition (the
 * liquid block when field 3 is 1, the vapour block when it is 0).  On the
 * legacy model from its own equation of state (cp and cv are then the
 * record's, bit for bit, when the record is the legacy model's).  A record of
 * two phases (field 3 strictly between 0 and 1): VORN_TWO_PHASE, nothing
 * written.  A record whose temperature, density or composition is not
 * finite, not positive (a composition: negative, or summing to 0) or outside
 * the model's range: VORN_INVALID_INPUT, nothing written; VORN_NOT_FINITE
 * when a value would not be finite. */
VORN_API int32_t vorn_derived(vorn_workspace* ws, const double* rec, double* derived,
                              int32_t* status);

/* ------------------------------------------------------------------------
 * Batch routines.  Arrays: compositions count x 3 contiguous, scalars count,
 * rec count x 80, status count.  Each point is evaluated as on a freshly
 * reset workspace, so results depend neither on the order of the points nor
 * on the number of threads.
 *
 * Threads: threads = 0 (or negative) asks for one per core; the batch runs on
 * at most as many threads as it has points, the hardware has cores
 * (std::thread::hardware_concurrency) and the worker pool has threads,
 * whatever is asked for, and on fewer when its work is too short to keep
 * them busy: when a worker it could take is asleep or not started, the
 * calling thread times the batch's first points (2 microseconds of them),
 * and a worker is taken only while its share of the batch would last at
 * least as long as it takes to join (about 50 microseconds from sleep or
 * from its start, one when it is still awake after the last batch).
 * threads = 1 (or one point) runs on the calling thread alone, without the
 * pool.
 *
 * Worker pool: the threads besides the calling one are persistent.  A batch
 * starts the ones it takes that are not running yet (up to one per core,
 * less one for the calling thread), and they wait between batches: for up
 * to 50 microseconds after a batch they took part in they keep running (so
 * that a batch called right after finds them awake), then they sleep and
 * take no processor time until the next batch that needs them.  vorn_pool_start and
 * vorn_pool_stop start and stop them explicitly.  Batches from several host
 * threads at once are safe: they take turns on the pool.  After fork() the
 * child has no pool of its own until a batch on more than one thread starts
 * one.  The pool is stopped and its threads joined when the library is
 * unloaded (dlclose, end of the process); under Windows call vorn_pool_stop
 * before FreeLibrary, since the threads cannot be joined while the DLL is
 * unloaded.
 *
 * Memory: the pool allocates the lists of its threads and their handles
 * when it is made, and each worker thread (with the system's default stack)
 * and its workspace (vorn_workspace_size() bytes, kept until the pool stops)
 * when it is started; a batch holds one more workspace on the calling
 * thread's stack.  A batch whose workers are running allocates nothing,
 * nothing per point either.
 * When threads or the pool cannot be created the calling thread evaluates
 * the remaining points (same results).
 *
 * The arrays must not overlap one another.  Overlaps of an array the batch
 * writes (rec, status, L) with any other array are detected: then, as when an
 * array is NULL, every status[i] is set to VORN_INVALID_INPUT, no record is
 * written and the batch returns VORN_INVALID_INPUT.  When status itself is
 * NULL or overlaps another array, the batch touches nothing and returns
 * VORN_INVALID_INPUT.  Otherwise it returns 0 (count = 0: nothing to do).
 * ------------------------------------------------------------------------ */
VORN_API int32_t vorn_htvn_batch(size_t count, const double* z, const double* P, const double* T,
                                 double* rec, int32_t* status, int32_t threads);
VORN_API int32_t vorn_thvn_batch(size_t count, const double* z, const double* P, const double* h,
                                 double* rec, int32_t* status, int32_t threads);
VORN_API int32_t vorn_tsvn_batch(size_t count, const double* z, const double* P, const double* s,
                                 double* rec, int32_t* status, int32_t threads);
/* L is read and written back per point, as TLVN does. */
VORN_API int32_t vorn_tlvn_batch(size_t count, const double* x, const double* P, double* L,
                                 double* rec, int32_t* status, int32_t threads);
VORN_API int32_t vorn_plvn_batch(size_t count, const double* x, const double* T, double* L,
                                 double* rec, int32_t* status, int32_t threads);
VORN_API int32_t vorn_bubble_batch(size_t count, const double* x, const double* P, double* rec,
                                   int32_t* status, int32_t threads);
VORN_API int32_t vorn_dew_batch(size_t count, const double* y, const double* P, double* rec,
                                int32_t* status, int32_t threads);

/* q: one vapour fraction per point; P (vorn_pq_batch) or T (vorn_tq_batch) one per point. */
VORN_API int32_t vorn_pq_batch(size_t count, const double* z, const double* P, const double* q,
                               double* rec, int32_t* status, int32_t threads);
VORN_API int32_t vorn_tq_batch(size_t count, const double* z, const double* T, const double* q,
                               double* rec, int32_t* status, int32_t threads);
/* vorn_ph/vorn_ps for many points. */
VORN_API int32_t vorn_ph_batch(size_t count, const double* z, const double* P, const double* h,
                               double* rec, int32_t* status, int32_t threads);
VORN_API int32_t vorn_ps_batch(size_t count, const double* z, const double* P, const double* s,
                               double* rec, int32_t* status, int32_t threads);
/* vorn_tsat/vorn_psat for many points, one kind for the whole batch. */
VORN_API int32_t vorn_tsat_batch(size_t count, const double* x, const double* P, int32_t kind,
                                 double* rec, int32_t* status, int32_t threads);
VORN_API int32_t vorn_psat_batch(size_t count, const double* x, const double* T, int32_t kind,
                                 double* rec, int32_t* status, int32_t threads);

/* vorn_state, vorn_trho and vorn_derived for many points on the model given
 * (VORN_MODEL_*; an unknown model is treated as a NULL array: every status
 * VORN_INVALID_INPUT, nothing written). rho one per point in mol/m3;
 * vorn_derived_batch: rec count x 80 (read), derived count x
 * VORN_DERIVED_FIELDS. */
VORN_API int32_t vorn_state_batch(int32_t model, size_t count, const double* z, const double* P,
                                  const double* T, double* rec, int32_t* status, int32_t threads);
VORN_API int32_t vorn_trho_batch(int32_t model, size_t count, const double* z, const double* T,
                                 const double* rho, double* rec, int32_t* status, int32_t threads);
VORN_API int32_t vorn_derived_batch(int32_t model, size_t count, const double* rec,
                                    double* derived, int32_t* status, int32_t threads);
/* vorn_tsat_batch ... vorn_tq_batch on the model given (VORN_MODEL_*, an
 * unknown one as for vorn_state_batch): on VORN_MODEL_LEGACY exactly the
 * batches above, on VORN_MODEL_REFERENCE the reference model's routines. */
VORN_API int32_t vorn_tsat_batch_model(int32_t model, size_t count, const double* x, const double* P,
                                       int32_t kind, double* rec, int32_t* status, int32_t threads);
VORN_API int32_t vorn_psat_batch_model(int32_t model, size_t count, const double* x, const double* T,
                                       int32_t kind, double* rec, int32_t* status, int32_t threads);
VORN_API int32_t vorn_ph_batch_model(int32_t model, size_t count, const double* z, const double* P,
                                     const double* h, double* rec, int32_t* status, int32_t threads);
VORN_API int32_t vorn_ps_batch_model(int32_t model, size_t count, const double* z, const double* P,
                                     const double* s, double* rec, int32_t* status, int32_t threads);
VORN_API int32_t vorn_pq_batch_model(int32_t model, size_t count, const double* z, const double* P,
                                     const double* q, double* rec, int32_t* status, int32_t threads);
VORN_API int32_t vorn_tq_batch_model(int32_t model, size_t count, const double* z, const double* T,
                                     const double* q, double* rec, int32_t* status, int32_t threads);

/* Starts the batch routines' worker pool with threads in all, the calling
 * thread of a batch counted (threads - 1 workers; 0: one thread per core; at
 * most one per core).  A running pool of another size is stopped first (as by
 * vorn_pool_stop).  Returns VORN_OK, or VORN_INVALID_INPUT for threads < 0. */
VORN_API int32_t vorn_pool_start(int32_t threads);
/* Stops the worker pool: waits for the batch it runs, ends and joins every
 * worker thread and frees their workspaces.  No pool thread runs when it
 * returns; a later batch on more than one thread starts a new pool. */
VORN_API void vorn_pool_stop(void);

/* ------------------------------------------------------------------------
 * Phase envelope.  The saturation line of a mixture z in the P-T plane on a
 * model (0: the legacy model, 1: the reference model; the VORN_MODEL_*
 * numbering), traced by continuation from the bubble point at 1e5 Pa up
 * through the critical point and down the dew side to the dew point at
 * 1e5 Pa, each step specifying the unknown (ln K_i, ln T or ln P) that
 * changes fastest along the line.  ws holds the working storage.
 *
 * Point i (0 <= i < *count, in the order traced): T[i] [K], P[i] [Pa], the
 * molar densities of the two phases rho_liquid[i] and rho_vapour[i]
 * [mol/m3], dew[i] 0 on the bubble side (the feed is the liquid), 1 on the
 * dew side (the feed is the vapour).  capacity is the length of each of
 * the five arrays; VORN_ENVELOPE_POINTS always suffices.
 * critical[0..2]: the critical point T [K], P [Pa], rho [mol/m3], solved
 * from the conditions of criticality (not interpolated); cricondenbar[0..1]
 * and cricondentherm[0..1]: T [K], P [Pa] of the line's largest pressure
 * and largest temperature.
 *
 * Status: 0 the line traced from the bubble to the dew side and its three
 * points found.  VORN_NEWTON_NOT_CONVERGED: the tracing stopped short; the
 * points traced so far are written (every one an equilibrium), with the
 * critical point when it was found next to where the line stopped and NaN
 * in every other special point.  VORN_INVALID_INPUT, nothing written but
 * *status (and *count for a line longer than capacity, the points it
 * needs): a NULL argument, a composition with a negative or non-finite
 * fraction or summing to 0, a pure fluid (it has no envelope: its
 * saturation line is vorn_tsat/vorn_psat's), capacity < 1 or an unknown
 * model.  VORN_MODEL_NOT_AVAILABLE, nothing written: the legacy model (whose
 * envelope the front ends trace point by point with PLVN; no envelope
 * routine of its own).  VORN_MODEL_NOT_CONVERGED, nothing written: the
 * tracing found no first point.  Returns 0, or
 * VORN_INVALID_INPUT for a NULL status (nothing touched).
 * ------------------------------------------------------------------------ */
#define VORN_ENVELOPE_POINTS 400

VORN_API int32_t vorn_envelope(vorn_workspace* ws, int32_t model, const double* z,
                               int32_t capacity, double* T, double* P, double* rho_liquid,
                               double* rho_vapour, int32_t* dew, int32_t* count,
                               double* critical, double* cricondenbar, double* cricondentherm,
                               int32_t* status);

/* Constant English text for a status code ("unknown status" otherwise). */
VORN_API const char* vorn_status_message(int32_t code);
/* The name of a status code as in this header (*name "VORN_NOT_BRACKETED")
 * and its text (*message, as vorn_status_message gives it), constant
 * strings, for bindings that read the codes instead of copying them.
 * Returns 0 for a status code of the library, 1 otherwise (outputs
 * untouched). A NULL output is skipped. */
VORN_API int32_t vorn_status_info(int32_t code, const char** name, const char** message);

/* Description of the record field at zero-based index (a VORN_FIELD_*
 * value): *key its name in files ("liquid_enthalpy"), *quantity what it is
 * ("molar enthalpy"), *unit its SI unit in ASCII ("J/mol"; "1" when
 * dimensionless), all constant strings.  Returns VORN_OK, or
 * VORN_INVALID_INPUT for an index that holds no field (outputs untouched).
 * A NULL output is skipped. */
VORN_API int32_t vorn_field_info(int32_t index, const char** key, const char** quantity,
                                 const char** unit);
/* The block of the field at index (VORN_FIELD_BLOCK_*), or -1 when it holds none. */
VORN_API int32_t vorn_field_block(int32_t index);
/* Where the value of the field at index (a record field or a derived value)
 * comes from on a model (VORN_MODEL_*), a constant English phrase: "legacy
 * model" for every field on the legacy model; on the reference model
 * "reference equations of state", or where the source differs, e.g. "legacy
 * correlation at the reference state" for the transport fields. NULL for an
 * index that holds no field or an unknown model. */
VORN_API const char* vorn_field_source(int32_t model, int32_t index);

/* ------------------------------------------------------------------------
 * Physical-validity warnings.  A record that a routine returned with success
 * can still describe a state that is not physical: the legacy routines keep
 * their statuses and records exactly, and this opt-in check says what is
 * wrong with a record.  It reads the record alone (no workspace, no
 * allocation, a few comparisons) and works on the record of any routine.
 * A block counts as written when its molar density is not 0.0; a field that
 * is NaN (not computed) raises no warning.
 * ------------------------------------------------------------------------ */
enum {
    /* A written phase has cp <= 0 (field 17 or 18), or the vapour cv <= 0
     * (field 16) or cp < cv.  Thermodynamically impossible: typically a state
     * far below the freezing line (air at 55 K and 2 bar: liquid cp -116
     * J/(mol K)) where the equation of state is extrapolated outside its data.
     * Do not use the caloric values (h, s, cp) of such a state. */
    VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY = 1u,
    /* The liquid block is written and the temperature lies below the lowest
     * triple point of the components in the liquid (mole fraction > 0):
     * N2 63.15 K, Ar 83.81 K, O2 54.36 K.  The liquid would be solid; its
     * values are an extrapolation. */
    VORN_WARNING_BELOW_TRIPLE_POINT = 2u,
    /* A mole fraction of a written phase lies outside [-1e-9, 1 + 1e-9]
     * (TLVN dew of pure argon at 1 atm: x_Ar = 1.00308; any state of a feed
     * that does not sum to 1).  The compositions are not a physical mixture. */
    VORN_WARNING_COMPOSITION = 4u,
    /* Both blocks are written and the molar densities (fields 13, 14) agree
     * within 5 % relative: close to a critical point, where the phase split
     * and the properties are poorly determined. */
    VORN_WARNING_NEAR_CRITICAL = 8u,
    /* Both blocks are written and the vapour's mass density (field 10)
     * exceeds the liquid's (field 9): not a physical vapour-liquid pair. */
    VORN_WARNING_INVERTED_PHASES = 16u,
    /* The incipient phase of a saturation point (written, phase fraction 0)
     * has mole fractions whose sum differs from 1 by more than 1e-6: the
     * residual of the search (TLVN and PLVN dew points by the K-value model
     * typically 1e-5 to 1e-4).  Normalise that composition before using it
     * as a feed; the point itself is sound. */
    VORN_WARNING_INCIPIENT_NOT_NORMALISED = 32u,
    /* Not a physical fault but a known inaccuracy: the liquid block is
     * written (the incipient liquid of a dew point too) and the temperature
     * lies below the limit at the liquid's composition where the model's
     * liquid cp is more than 10 % from the reference equations of the
     * validation report: 88.7 K for O2, 91.0 K for Ar, 68.0 K for N2, 79.6 K
     * for air-like liquids (x_O2 0.2), interpolated over the composition
     * (docs/routines.md, "Warnings").  The liquid cp and the cold liquid's enthalpy and
     * entropy differences (subcooling duties) are off by that much: O2 +35 %
     * at 80 K, Ar +20 % at its normal boiling point, air -11 % at 78.8 K.
     * Use the reference model (VORN_MODEL_REFERENCE) for them. */
    VORN_WARNING_LIQUID_CP_INACCURATE = 64u,
    /* Set by vorn_bubble_dew_warnings only (the record does not tell which
     * routine wrote it): a point of BUBBLE, DEW, vorn_bubble or vorn_dew above
     * 1.9 MPa.  These use the K-value correlation alone, which the
     * equation-of-state routines (TLVN, PLVN, vorn_tsat, vorn_psat) blend
     * away above 1500 kPa; beyond 1.9 MPa the temperatures depart from
     * vorn_tsat's by more than 0.1 K (air's bubble point 0.39 K low at 3 MPa)
     * and vorn_dew can fail (status 6).  Use vorn_tsat or vorn_psat. */
    VORN_WARNING_KVALUE_PRESSURE = 128u
};

/* The VORN_WARNING_* bits that apply to a record of VORN_RECORD_FIELDS
 * doubles (0 when none does, or rec is NULL), any routine's: every bit but
 * VORN_WARNING_KVALUE_PRESSURE. */
VORN_API uint32_t vorn_record_warnings(const double* rec);
/* The same for a record of BUBBLE, DEW, vorn_bubble or vorn_dew (and their
 * batches): vorn_record_warnings's bits and VORN_WARNING_KVALUE_PRESSURE. */
VORN_API uint32_t vorn_bubble_dew_warnings(const double* rec);
/* Stable identifier of one warning bit ("impossible_heat_capacity",
 * "below_triple_point", "composition_out_of_range", "near_critical",
 * "inverted_phases", "incipient_not_normalised", "liquid_cp_inaccurate",
 * "kvalue_high_pressure"), for programs and output
 * files; NULL for anything that is not exactly one known bit. */
VORN_API const char* vorn_warning_name(uint32_t bit);
/* Constant English text for one warning bit ("unknown warning" otherwise). */
VORN_API const char* vorn_warning_message(uint32_t bit);

/* Temperature window (K, open interval) in which the equation of state is
 * defined; HTVN and PLVN reject temperatures outside it. */
VORN_API double vorn_temperature_low(void);
VORN_API double vorn_temperature_high(void);

/* Triple-point temperature (K) of a component, by its index in a composition
 * (0 nitrogen 63.15, 1 argon 83.81, 2 oxygen 54.36: the values of
 * VORN_WARNING_BELOW_TRIPLE_POINT); NaN for any other index. */
VORN_API double vorn_triple_point(int32_t component);

/* The library's version, "MAJOR.MINOR.PATCH" (a static string). */
VORN_API const char* vorn_version(void);

#ifdef __cplusplus
}
#endif

#endif /* VORN32_H */
