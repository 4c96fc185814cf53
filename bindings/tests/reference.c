/* The C results the bindings' tests compare against, bit for bit.
 *
 *   vorn_binding_reference CASES SECTION...
 *
 * reads the cases (one state a line: name, routine, three mole fractions,
 * two inputs; see readme_states.txt), evaluates all of them once per section
 * and writes one line per case to standard output:
 *
 *   SECTION NAME status CODE L HEX rec HEX*80
 *
 * HEX being the 16 hexadecimal digits of a double's bits. Sections:
 *   legacy     the seven legacy routines, the cases in file order
 *   workspace  the vorn_* routines on one workspace, in file order
 *   batch      the vorn_*_batch routines, all cases of a routine in one call
 * Before every call every field of the record is NaN (math.h's NAN, the
 * bits 7FF8000000000000) and the status 0, so a record a failed call left
 * alone reads as NaN; the legacy BUBBLE and DEW have no status and give 0. */
#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vorn32.h"

enum { MAX_CASES = 256, NAME_LENGTH = 64 };

struct Case {
    char name[NAME_LENGTH];
    char routine[NAME_LENGTH];
    double z[3];
    double first, second;
};

struct Result {
    int32_t status;
    double L;
    double rec[VORN_RECORD_FIELDS];
};

static int read_cases(const char* path, struct Case* cases) {
    FILE* f = fopen(path, "r");
    if (!f) {
        fprintf(stderr, "cannot open %s\n", path);
        exit(2);
    }
    char line[512];
    int n = 0;
    while (fgets(line, sizeof line, f)) {
        char* start = line + strspn(line, " \t");
        if (*start == '#' || *start == '\n' || *start == '\0') continue;
        struct Case* c = &cases[n];
        char z0[64], z1[64], z2[64], a[64], b[64];
        if (n == MAX_CASES ||
            sscanf(start, "%63s %63s %63s %63s %63s %63s %63s", c->name, c->routine, z0, z1, z2, a,
                   b) != 7) {
            fprintf(stderr, "%s: bad line or too many cases: %s", path, start);
            exit(2);
        }
        c->z[0] = strtod(z0, NULL);
        c->z[1] = strtod(z1, NULL);
        c->z[2] = strtod(z2, NULL);
        c->first = strtod(a, NULL);
        c->second = strtod(b, NULL);
        ++n;
    }
    fclose(f);
    return n;
}

static uint64_t bits(double v) {
    uint64_t u;
    memcpy(&u, &v, sizeof u);
    return u;
}

static void print_result(const char* section, const struct Case* c, const struct Result* r) {
    printf("%s %s status %d L %016" PRIX64 " rec", section, c->name, (int)r->status, bits(r->L));
    for (int i = 0; i < VORN_RECORD_FIELDS; ++i) printf(" %016" PRIX64, bits(r->rec[i]));
    printf("\n");
}

static void clear_record(double* rec) {
    for (int i = 0; i < VORN_RECORD_FIELDS; ++i) rec[i] = NAN;
}

static void clear(struct Result* r, const struct Case* c) {
    r->status = 0;
    r->L = c->second;
    clear_record(r->rec);
}

static void legacy(const struct Case* c, struct Result* r) {
    const char* n = c->routine;
    if (!strcmp(n, "HTVN")) HTVN(c->z, &c->first, &c->second, r->rec, &r->status);
    else if (!strcmp(n, "THVN")) THVN(c->z, &c->first, &c->second, r->rec, &r->status);
    else if (!strcmp(n, "TSVN")) TSVN(c->z, &c->first, &c->second, r->rec, &r->status);
    else if (!strcmp(n, "TLVN")) TLVN(c->z, &c->first, &r->L, r->rec, &r->status);
    else if (!strcmp(n, "PLVN")) PLVN(c->z, &c->first, &r->L, r->rec, &r->status);
    else if (!strcmp(n, "BUBBLE")) BUBBLE(c->z, &c->first, r->rec);
    else if (!strcmp(n, "DEW")) DEW(c->z, &c->first, r->rec);
}

static void with_workspace(vorn_workspace* ws, const struct Case* c, struct Result* r) {
    const char* n = c->routine;
    if (!strcmp(n, "HTVN")) vorn_htvn(ws, c->z, &c->first, &c->second, r->rec, &r->status);
    else if (!strcmp(n, "THVN")) vorn_thvn(ws, c->z, &c->first, &c->second, r->rec, &r->status);
    else if (!strcmp(n, "TSVN")) vorn_tsvn(ws, c->z, &c->first, &c->second, r->rec, &r->status);
    else if (!strcmp(n, "TLVN")) vorn_tlvn(ws, c->z, &c->first, &r->L, r->rec, &r->status);
    else if (!strcmp(n, "PLVN")) vorn_plvn(ws, c->z, &c->first, &r->L, r->rec, &r->status);
    else if (!strcmp(n, "BUBBLE")) vorn_bubble(ws, c->z, &c->first, r->rec, &r->status);
    else if (!strcmp(n, "DEW")) vorn_dew(ws, c->z, &c->first, r->rec, &r->status);
}

/* On a workspace set to the reference model: the T,P cases through
 * vorn_state, every other routine as the workspace section calls it (the
 * legacy-named routines refuse that model: status 1, record untouched). */
static void on_reference_model(vorn_workspace* ws, const struct Case* c, struct Result* r) {
    if (!strcmp(c->routine, "HTVN")) vorn_state(ws, c->z, &c->first, &c->second, r->rec, &r->status);
    else with_workspace(ws, c, r);
}

/* All cases of each routine in one batch call, results back in file order. */
static void batch(const struct Case* cases, int n, struct Result* results) {
    static const char* routines[] = {"HTVN", "THVN", "TSVN", "TLVN", "PLVN", "BUBBLE", "DEW"};
    static double z[MAX_CASES][3], first[MAX_CASES], L[MAX_CASES], rec[MAX_CASES][VORN_RECORD_FIELDS];
    static int32_t status[MAX_CASES];
    int index[MAX_CASES];
    for (size_t k = 0; k < sizeof routines / sizeof routines[0]; ++k) {
        size_t m = 0;
        for (int i = 0; i < n; ++i) {
            if (strcmp(cases[i].routine, routines[k])) continue;
            memcpy(z[m], cases[i].z, sizeof z[m]);
            first[m] = cases[i].first;
            L[m] = cases[i].second;
            clear_record(rec[m]);
            status[m] = 0;
            index[m++] = i;
        }
        if (m == 0) continue;
        const double* zp = &z[0][0];
        double* rp = &rec[0][0];
        switch (k) {
            case 0: vorn_htvn_batch(m, zp, first, L, rp, status, 0); break;
            case 1: vorn_thvn_batch(m, zp, first, L, rp, status, 0); break;
            case 2: vorn_tsvn_batch(m, zp, first, L, rp, status, 0); break;
            case 3: vorn_tlvn_batch(m, zp, first, L, rp, status, 0); break;
            case 4: vorn_plvn_batch(m, zp, first, L, rp, status, 0); break;
            case 5: vorn_bubble_batch(m, zp, first, rp, status, 0); break;
            case 6: vorn_dew_batch(m, zp, first, rp, status, 0); break;
        }
        for (size_t j = 0; j < m; ++j) {
            struct Result* r = &results[index[j]];
            r->status = status[j];
            r->L = (k == 3 || k == 4) ? L[j] : cases[index[j]].second;
            memcpy(r->rec, rec[j], sizeof r->rec);
        }
    }
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s CASES SECTION... (legacy, workspace, batch, models)\n", argv[0]);
        return 2;
    }
    static struct Case cases[MAX_CASES];
    static struct Result results[MAX_CASES];
    const int n = read_cases(argv[1], cases);
    for (int s = 2; s < argc; ++s) {
        const char* section = argv[s];
        vorn_workspace* ws = vorn_workspace_create();
        if (!ws) return 2;
        if (!strcmp(section, "models")) vorn_workspace_set_model(ws, VORN_MODEL_REFERENCE);
        if (!strcmp(section, "batch")) {
            batch(cases, n, results);
        } else {
            for (int i = 0; i < n; ++i) {
                clear(&results[i], &cases[i]);
                if (!strcmp(section, "legacy")) {
                    legacy(&cases[i], &results[i]);
                } else if (!strcmp(section, "workspace")) {
                    with_workspace(ws, &cases[i], &results[i]);
                } else if (!strcmp(section, "models")) {
                    on_reference_model(ws, &cases[i], &results[i]);
                } else {
                    fprintf(stderr, "unknown section %s\n", section);
                    return 2;
                }
            }
        }
        vorn_workspace_destroy(ws);
        for (int i = 0; i < n; ++i) print_result(section, &cases[i], &results[i]);
    }
    return 0;
}
