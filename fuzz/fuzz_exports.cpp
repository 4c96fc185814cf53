// libFuzzer target over all seven routines: whatever the input, the call
// returns and the safety invariant of tests/invariant.h holds.
//
// Input layout: byte 0 picks the routine (low 3 bits) and the mode (bit 3).
// Raw mode reads up to five doubles as they are (composition, a, b): NaN,
// infinities, negatives, anything. Structured mode reads five 16-bit numbers
// and maps them onto the physical domain (compositions, 1 kPa to 30 MPa,
// 40 K to 400 K, enthalpies, entropies, liquid fractions), so that most
// inputs are valid states and the solvers themselves are exercised.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "invariant.h"

namespace {

double unit(const uint8_t* p) { return (p[0] | (p[1] << 8)) / 65535.0; }

vorn_test::Input decode(const uint8_t* data, size_t size) {
    using vorn_test::Routine;
    vorn_test::Input in{};
    in.routine = static_cast<Routine>((data[0] & 7) % static_cast<int>(Routine::count));
    if (data[0] & 8) {
        uint8_t b[10] = {0};
        std::memcpy(b, data + 1, size - 1 < 10 ? size - 1 : 10);
        double u[5];
        for (int i = 0; i < 5; ++i) u[i] = unit(b + 2 * i);
        // composition: three fractions, zeros kept (pure fluids and binaries)
        double c[3] = {u[0] < 0.05 ? 0.0 : u[0], u[1] < 0.5 ? 0.0 : u[1] - 0.5,
                       u[2] < 0.05 ? 0.0 : u[2]};
        const double sum = c[0] + c[1] + c[2];
        for (int i = 0; i < 3; ++i) in.comp[i] = sum > 0 ? c[i] / sum : (i == 0 ? 1.0 : 0.0);
        const double P = std::pow(10.0, 3.0 + 4.5 * u[3]);  // Pa
        const double T = 40.0 + 360.0 * u[3];
        in.a = in.routine == Routine::plvn ? T : P;
        switch (in.routine) {
            case Routine::htvn: in.b = 40.0 + 360.0 * u[4]; break;
            case Routine::thvn: in.b = -8000.0 + 24000.0 * u[4]; break;
            case Routine::tsvn: in.b = -120.0 + 200.0 * u[4]; break;
            case Routine::tlvn:
            case Routine::plvn: in.b = u[4] < 0.4 ? 0.0 : (u[4] < 0.8 ? 1.0 : u[4] - 0.5); break;
            default: break;
        }
        return in;
    }
    double v[5] = {0.7812, 0.0093, 0.2095, 101325.0, 80.0};
    const size_t n = (size - 1) / sizeof(double);
    std::memcpy(v, data + 1, (n < 5 ? n : 5) * sizeof(double));
    std::memcpy(in.comp, v, sizeof in.comp);
    in.a = v[3];
    in.b = v[4];
    return in;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const vorn_test::Input in = decode(data, size);
    static vorn_workspace* ws = vorn_workspace_create();
    vorn_workspace_reset(ws);
    const std::string err = vorn_test::check_invariant(ws, in);
    if (!err.empty()) {
        std::fprintf(stderr,
                     "invariant broken: %s\n  {Routine::%s, {%.17g, %.17g, %.17g}, %.17g, %.17g}\n",
                     err.c_str(), vorn_test::routine_name(in.routine), in.comp[0], in.comp[1],
                     in.comp[2], in.a, in.b);
        std::abort();
    }
    return 0;
}
