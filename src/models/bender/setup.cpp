// Pure-fluid constants of the Bender equation and the temperature set-up.
#include <cmath>
#include <cstring>
#include <limits>

#include "models/bender/eos.h"
#include "models/bender/constants.h"

namespace vorn {

// a1 ... a20 of nitrogen, argon, oxygen (rows in that order).
const double kBenderConstants[3][20] = {
    // nitrogen
    {0.37713681, 118.0815, -2045.9519, 1003911.2, -23100097.0, 0.0082438827, -1.1154107,
     318.74442, 0.00088741591, -0.14864235, 4.9951582e-06, -0.00047638192, 0.00017421249,
     -44150.312, 9511215.5, -363025520.0, -174.95594, 81455.788, -2073023.1, 0.0078475058},
    // argon
    {0.31639051, 130.4332, -2837.0046, 1315078.8, -50534111.0, -0.0028179523, 3.9628356,
     72.951535, 0.0012172661, -0.50030773, -2.1947285e-05, 0.016831369, -0.0001143739,
     5261.4785, -583563.78, -116923620.0, -344.45957, 158025.57, -6865110.0, 0.0055854495},
    // oxygen
    {0.35643862, 144.07294, -2566.1301, 1032252.3, -19530479.0, -0.00013149946, 2.1353195,
     359.16916, 0.0007309741, -0.27513075, 6.4203761e-06, 0.00098687798, 8.4733604e-05,
     -63010.952, 15107048.0, -1308484300.0, -190.18424, 45774.043, 3085664.0, 0.0055291853},
};

int eos_table_index(int code) {
    if (code == kCodeNitrogen) return 0;
    if (code == kCodeArgon) return 1;
    if (code == kCodeOxygen) return 2;
    return -1;
}

double eos_bt(const double* a, double T) {
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    return a[2] / T2 + a[3] / T3 + a[4] / T4;
}

double eos_c(const double* a, double T) {
    const double T2 = T * T;
    return a[5] + a[6] / T + a[7] / T2;
}

namespace {

// Two lanes of doubles: each operation on them is the operation on each lane
// alone (an IEEE operation per lane, so every lane's result is the bits the
// scalar expression gives). The set-up's divisions, its cost, run two at a
// time.
typedef double Lanes __attribute__((vector_size(16)));

struct Powers {
    double T, T2, T3, T4, T5, T6, T7;
};

Powers powers_of(double T) {
    const double T2 = T * T;
    const double T3 = T2 * T, T4 = T3 * T, T5 = T4 * T, T6 = T5 * T, T7 = T6 * T;
    return {T, T2, T3, T4, T5, T6, T7};
}

inline Lanes splat(double v) { return Lanes{v, v}; }

// Lane 0 of v to position p of field, lane 1 to position q (q is p + 1, or
// p itself for a lone last position).
inline void put(double* field, const Lanes& v, int p, int q) {
    if (q == p + 1)
        std::memcpy(field + p, &v, sizeof v);
    else
        field[p] = v[0];
}

// The temperature functions of positions p and q (q == p for a lone last
// position), each value by the expression of one position:
//   BT = a3/T^2 + a4/T^3 + a5/T^4, C = a6 + a7/T + a8/T^2, D = a9 + a10/T,
//   E = a11 + a12/T, F = a13/T, G = a14/T^3 + a15/T^4 + a16/T^5,
//   H = a17/T^3 + a18/T^4 + a19/T^5,
// their first temperature derivatives, the roots the mixing rules take and
// the per-position summands of the mixture's first derivatives.
void temperature_functions(EOSWRK& w, int p, int q, const Powers& t) {
    const double* ap = w.a[p];
    const double* aq = w.a[q];
    const auto a = [&](int j) { return Lanes{ap[j], aq[j]}; };
    const Lanes T = splat(t.T), T2 = splat(t.T2), T3 = splat(t.T3), T4 = splat(t.T4),
                T5 = splat(t.T5), T6 = splat(t.T6);
    const Lanes c2 = splat(2.0), c3 = splat(3.0), c4 = splat(4.0), c5 = splat(5.0),
                m2 = splat(-2.0), m3 = splat(-3.0), one = splat(1.0);

    const Lanes BT = a(2) / T2 + a(3) / T3 + a(4) / T4;  // eos_bt
    const Lanes C = a(5) + a(6) / T + a(7) / T2;         // eos_c
    const Lanes D = a(8) + a(9) / T;
    const Lanes E = a(10) + a(11) / T;
    const Lanes F = a(12) / T;
    const Lanes G = a(13) / T3 + a(14) / T4 + a(15) / T5;
    const Lanes H = a(16) / T3 + a(17) / T4 + a(18) / T5;

    const Lanes dBT = m2 * a(2) / T3 - c3 * a(3) / T4 - c4 * a(4) / T5;
    const Lanes dC = -a(6) / T2 - c2 * a(7) / T3;
    const Lanes dG = m3 * a(13) / T4 - c4 * a(14) / T5 - c5 * a(15) / T6;
    const Lanes dH = m3 * a(16) / T4 - c4 * a(17) / T5 - c5 * a(18) / T6;

    const Lanes sqrtBT = {eos_checked_sqrt(BT[0]), eos_checked_sqrt(BT[1])};
    const Lanes cbrtC = {eos_checked_cbrt(C[0]), eos_checked_cbrt(C[1])};
    // C_i^(-2/3) from the cube root
    const Lanes cm23 = one / (cbrtC * cbrtC);
    const Lanes dBTterm = dBT / sqrtBT;
    const Lanes dCterm = dC * cm23;

    put(w.BT, BT, p, q), put(w.C, C, p, q), put(w.D, D, p, q), put(w.E, E, p, q);
    put(w.F, F, p, q), put(w.G, G, p, q), put(w.H, H, p, q), put(w.dBT, dBT, p, q);
    put(w.dC, dC, p, q), put(w.dG, dG, p, q), put(w.dH, dH, p, q);
    put(w.sqrtBT, sqrtBT, p, q), put(w.cbrtC, cbrtC, p, q);
    put(w.dBTterm, dBTterm, p, q), put(w.dCterm, dCterm, p, q);
    const int pos[2] = {p, q};
    for (const int i : pos) {
        w.sqrtA2[i] = eos_checked_sqrt(w.a[i][1]);
        w.sqrtA20[i] = eos_checked_sqrt(w.a[i][19]);
    }
}

// The second temperature derivatives of positions p and q and the summands
// of the mixture's second derivatives, from the values temperature_functions
// stored (the same expressions on the same numbers as when they were formed
// together).
void second_derivatives(const EOSWRK& w, int p, int q, const Powers& t) {
    const double* ap = w.a[p];
    const double* aq = w.a[q];
    const auto a = [&](int j) { return Lanes{ap[j], aq[j]}; };
    const auto at = [&](const double* v) { return Lanes{v[p], v[q]}; };
    const Lanes T3 = splat(t.T3), T4 = splat(t.T4), T5 = splat(t.T5), T6 = splat(t.T6),
                T7 = splat(t.T7);
    const Lanes c2 = splat(2.0), c6 = splat(6.0), c12 = splat(12.0), c20 = splat(20.0),
                c30 = splat(30.0), half = splat(0.5), two_thirds = splat(2.0 / 3.0),
                one = splat(1.0);

    const Lanes d2BT = c6 * a(2) / T4 + c12 * a(3) / T5 + c20 * a(4) / T6;
    const Lanes d2C = c2 * a(6) / T3 + c6 * a(7) / T4;
    const Lanes d2G = c12 * a(13) / T5 + c20 * a(14) / T6 + c30 * a(15) / T7;
    const Lanes d2H = c12 * a(16) / T5 + c20 * a(17) / T6 + c30 * a(18) / T7;

    const Lanes BT = at(w.BT), C = at(w.C), dBT = at(w.dBT), dC = at(w.dC);
    const Lanes sqrtBT = at(w.sqrtBT), cbrtC = at(w.cbrtC);
    const Lanes cm23 = one / (cbrtC * cbrtC);
    const Lanes d2BTterm = (d2BT - half * dBT * dBT / BT) / sqrtBT;
    const Lanes d2Cterm = cm23 * (d2C - two_thirds * dC * dC / C);

    put(w.d2BT, d2BT, p, q), put(w.d2C, d2C, p, q), put(w.d2G, d2G, p, q);
    put(w.d2H, d2H, p, q), put(w.d2BTterm, d2BTterm, p, q), put(w.d2Cterm, d2Cterm, p, q);
}

}  // namespace

void EOSSET_SECOND(const EOSWRK& w) {
    if (w.second_derivatives_ready) return;
    ++w.counts.second_setups;
    const Powers t = powers_of(w.T);
    for (int p = 0; p < w.n; p += 2) second_derivatives(w, p, p + 1 < w.n ? p + 1 : p, t);
    w.second_derivatives_ready = 1;
}

void EOSSET_AT(EOSWRK& w, const int* codes, int n, double T) {
    bool same = w.n == n && std::memcmp(&w.T, &T, sizeof T) == 0;
    for (int p = 0; same && p < n; ++p) same = w.index[p] == eos_table_index(codes[p]);
    if (!same) EOSSET(w, codes, n, T);
}

void EOSSET(EOSWRK& w, const int* codes, int n, double T) {
    ++w.counts.setups;
    w.n = n;
    w.T = T;

    // Pair values in the order nitrogen-argon, nitrogen-oxygen, argon-oxygen.
    const double tau = 100.0 / T;
    const double tau2 = tau * tau;
    const double tau4 = tau2 * tau2;
    const double tau6 = tau4 * tau2;
    const double tau8 = tau4 * tau4;
    const double T2 = T * T;
    const double pk[3] = {0.007 - 0.0072 * tau6, 0.0057 * tau8, 0.004 + 0.0095 * tau4};
    const double pdk[3] = {0.0432 * tau6 / T, -0.0456 * tau8 / T, -0.038 * tau4 / T};
    const double pd2k[3] = {-0.3024 * tau6 / T2, 0.4104 * tau8 / T2, 0.19 * tau4 / T2};

    for (int p = 0; p < n; ++p) {
        const int idx = eos_table_index(codes[p]);
        w.index[p] = idx;
        for (int j = 0; j < 20; ++j) w.a[p][j] = idx >= 0 ? kBenderConstants[idx][j] : 0.0;
    }

    for (int q = 0; q < 3; ++q)
        for (int p = 0; p < 3; ++p) w.KX[q][p] = w.KD[q][p] = w.KDD[q][p] = 0.0;

    for (int p = 0; p < n; ++p) {
        for (int q = p + 1; q < n; ++q) {
            const int ip = w.index[p], iq = w.index[q];
            if (ip < 0 || iq < 0 || ip == iq) continue;  // no self-interaction
            const int lo = ip < iq ? ip : iq, hi = ip < iq ? iq : ip;
            const int pair = lo == 0 ? (hi == 1 ? 0 : 1) : 2;
            w.KX[q][p] = pk[pair];
            w.KD[q][p] = pdk[pair];
            w.KDD[q][p] = pd2k[pair];
        }
    }

    const Powers t = powers_of(T);
    // Two positions at a time; a lone last position is paired with itself.
    // The second derivatives wait for their first use (EOSDER with flag 1).
    for (int p = 0; p < n; p += 2) temperature_functions(w, p, p + 1 < n ? p + 1 : p, t);
    w.second_derivatives_ready = 0;
    int inside = 1;
    for (int p = 0; p < n; ++p)
        if (!(w.BT[p] > 0.0) || !(w.C[p] > 0.0)) inside = 0;
    for (int p = n; p < 3; ++p) {
        w.index[p] = 0;
        for (int j = 0; j < 20; ++j) w.a[p][j] = 0.0;
        w.BT[p] = w.C[p] = w.D[p] = w.E[p] = w.F[p] = w.G[p] = w.H[p] = 0.0;
        w.dBT[p] = w.d2BT[p] = w.dC[p] = w.d2C[p] = 0.0;
        w.dG[p] = w.d2G[p] = w.dH[p] = w.d2H[p] = 0.0;
        w.sqrtBT[p] = w.cbrtC[p] = w.sqrtA2[p] = w.sqrtA20[p] = 0.0;
        w.dBTterm[p] = w.d2BTterm[p] = w.dCterm[p] = w.d2Cterm[p] = 0.0;
    }
    w.in_window = inside;
}

}  // namespace vorn
