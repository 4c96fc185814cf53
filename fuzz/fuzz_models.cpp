// libFuzzer target over the model routines: vorn_state and vorn_trho on the
// legacy and the reference model, and vorn_derived of what they return, on
// a workspace kept across inputs (reset every kHistoryLength inputs) and on
// a fresh one. Whatever the input, every call returns and:
//   - a success is a record of finite numbers with a liquid fraction in
//     [0, 1], vorn_trho's with the overall density asked for (within 1e-6
//     on the reference model, the routine's bound next to a bubble point);
//   - a failure is one of the routines' documented statuses, the record
//     exactly as it was passed;
//   - vorn_derived of a success fills a finite array, or reports
//     VORN_TWO_PHASE or a documented status and writes nothing.
//
// Input layout. Byte 0: bit 0 the model, bit 1 vorn_trho instead of
// vorn_state, bit 2 the number mode. Raw mode reads five doubles as they are
// (composition, then P or rho, then T): NaN, infinities, negatives,
// anything. Structured mode reads five 16-bit numbers mapped onto the
// physical domain (compositions with zeros kept, 100 Pa to 100 MPa, 1e-2 to
// 1e5 mol/m3, 40 K to 1000 K), so that most inputs are states the solvers
// work on.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vorn32.h"

namespace {

constexpr int kHistoryLength = 256;
constexpr double kSentinel = -4321.25;

void broken(const char* what, int32_t model, bool at_density, const double* z, double x, double T,
            int32_t status) {
    std::fprintf(stderr,
                 "invariant broken: %s\n  call %s on model %d: z {%.17g, %.17g, %.17g} %s %.17g T %.17g "
                 "status %d\n",
                 what, at_density ? "vorn_trho" : "vorn_state", model, z[0], z[1], z[2],
                 at_density ? "rho" : "P", x, T, status);
    std::abort();
}

bool documented(int32_t st) {
    switch (st) {
        case VORN_INVALID_INPUT:
        case VORN_NOT_FINITE:
        case VORN_MODEL_NOT_CONVERGED:
        case VORN_NO_LIQUID_ROOT:
        case VORN_NO_VAPOUR_ROOT:
        case VORN_FLASH_NOT_CONVERGED: return true;
        default: return false;
    }
}

double unit(const uint8_t* p) { return (p[0] | (p[1] << 8)) / 65535.0; }

void check(vorn_workspace* ws, int32_t model, bool at_density, const double* z, double x, double T) {
    vorn_workspace_set_model(ws, model);
    double rec[VORN_RECORD_FIELDS];
    for (double& v : rec) v = kSentinel;
    int32_t st = -77;
    const int32_t r = at_density ? vorn_trho(ws, z, &T, &x, rec, &st) : vorn_state(ws, z, &x, &T, rec, &st);
    if (r != 0) broken("returned non-zero with a status", model, at_density, z, x, T, st);
    if (st != VORN_OK) {
        if (!documented(st)) broken("undocumented status", model, at_density, z, x, T, st);
        for (double v : rec)
            if (!(v == kSentinel)) broken("a failure wrote the record", model, at_density, z, x, T, st);
        return;
    }
    for (double v : rec)
        if (!std::isfinite(v)) broken("a success holds a number that is not finite", model, at_density, z, x, T, st);
    const double L = rec[VORN_FIELD_LIQUID_FRACTION];
    if (!(L >= 0.0 && L <= 1.0)) broken("liquid fraction outside [0, 1]", model, at_density, z, x, T, st);
    if (at_density && model == VORN_MODEL_REFERENCE) {
        double v = 0.0;
        if (L > 0.0) v += L * rec[VORN_FIELD_LIQUID_MOLAR_VOLUME];
        if (L < 1.0) v += (1.0 - L) * rec[VORN_FIELD_VAPOUR_MOLAR_VOLUME];
        if (!(std::fabs(1000.0 / v / x - 1.0) <= 1e-6))
            broken("vorn_trho's state misses the density", model, at_density, z, x, T, st);
    }
    double d[VORN_DERIVED_FIELDS];
    for (double& v : d) v = kSentinel;
    int32_t sd = -77;
    vorn_derived(ws, rec, d, &sd);
    if (sd == VORN_OK) {
        for (double v : d)
            if (!std::isfinite(v)) broken("vorn_derived wrote a number that is not finite", model, at_density, z, x, T, sd);
    } else {
        if (sd != VORN_TWO_PHASE && !documented(sd))
            broken("vorn_derived: undocumented status", model, at_density, z, x, T, sd);
        for (double v : d)
            if (!(v == kSentinel)) broken("vorn_derived failed and wrote", model, at_density, z, x, T, sd);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vorn_workspace* kept = vorn_workspace_create();
    static vorn_workspace* fresh = vorn_workspace_create();
    static int inputs = 0;
    if (size < 1) return 0;
    if (++inputs % kHistoryLength == 0) vorn_workspace_reset(kept);
    const uint8_t head = data[0];
    const int32_t model = (head & 1) ? VORN_MODEL_REFERENCE : VORN_MODEL_LEGACY;
    const bool at_density = (head & 2) != 0;
    double z[3], x, T;
    if (head & 4) {
        uint8_t b[10] = {0};
        std::memcpy(b, data + 1, size - 1 < sizeof b ? size - 1 : sizeof b);
        double u[5];
        for (int i = 0; i < 5; ++i) u[i] = unit(b + 2 * i);
        const double c[3] = {u[0] < 0.05 ? 0.0 : u[0], u[1] < 0.5 ? 0.0 : u[1] - 0.5, u[2] < 0.05 ? 0.0 : u[2]};
        const double sum = c[0] + c[1] + c[2];
        for (int i = 0; i < 3; ++i) z[i] = sum > 0 ? c[i] / sum : (i == 0 ? 1.0 : 0.0);
        x = at_density ? std::pow(10.0, -2.0 + 7.0 * u[3]) : std::pow(10.0, 2.0 + 6.0 * u[3]);
        T = 40.0 + 960.0 * u[4];
    } else {
        double v[5] = {0, 0, 0, 0, 0};
        std::memcpy(v, data + 1, size - 1 < sizeof v ? size - 1 : sizeof v);
        z[0] = v[0], z[1] = v[1], z[2] = v[2], x = v[3], T = v[4];
    }
    check(kept, model, at_density, z, x, T);
    vorn_workspace_reset(fresh);
    check(fresh, model, at_density, z, x, T);
    return 0;
}
