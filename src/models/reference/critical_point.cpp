// The critical point of a mixture: M_ij = d ln f_i/dn_j at T, V singular,
// and the cubic form d/ds (dn' M(n + s dn) dn) at s = 0 zero along its null
// vector dn. ln f_i = ln x_i + ln phi_i + ln P; the ideal parts of M and of
// the cubic form are exact, the rest by central differences.
#include <cmath>

#include "models/reference/mixture.h"
#include "models/reference/saturation.h"
#include "models/reference/vle.h"

namespace vorn {
namespace reference {

namespace {

struct Critical {
    const PairSetTable* set;
    int np;
    int comp[kN];
    double z[kN];
};

// ln phi_i + ln P at (T, V, n) (n not normalised).
bool residual_lnf(const Critical& k, double T, double V, const double* n, double* out) {
    double sum = 0, x[kN] = {0, 0, 0};
    for (int a = 0; a < k.np; ++a) sum += n[k.comp[a]];
    for (int a = 0; a < k.np; ++a) x[k.comp[a]] = n[k.comp[a]] / sum;
    PhaseState ph;
    evaluate_phase(x, *k.set, T, sum / V, ph);
    if (!(ph.P > 0)) return false;
    for (int a = 0; a < k.np; ++a) out[a] = ph.ln_phi[k.comp[a]] + std::log(ph.P);
    return std::isfinite(out[0]);
}

// d(ln phi_i + ln P)/dn_j at T, V: the residual part of M (and the ln N of ln P).
bool matrix(const Critical& k, double T, double V, const double* n, double (*M)[kN]) {
    double sum = 0;
    for (int a = 0; a < k.np; ++a) sum += n[k.comp[a]];
    for (int j = 0; j < k.np; ++j) {
        double np_[kN] = {n[0], n[1], n[2]}, nm[kN] = {n[0], n[1], n[2]};
        const int c = k.comp[j];
        const double h = 1e-5 * sum;
        np_[c] += h;
        nm[c] -= h;
        double fp[kN], fm[kN];
        if (!residual_lnf(k, T, V, np_, fp) || !residual_lnf(k, T, V, nm, fm)) return false;
        for (int i = 0; i < k.np; ++i) M[i][j] = (fp[i] - fm[i]) / (2 * h);
    }
    return true;
}

// The scaled determinant of M and the cubic form along M's null vector.
bool conditions(const Critical& k, double T, double V, double& F1, double& F2) {
    double M[kN][kN];
    if (!matrix(k, T, V, k.z, M)) return false;
    // the ideal part, exact: d ln x_i/dn_j = delta_ij/n_i - 1/N (N = 1)
    for (int i = 0; i < k.np; ++i) {
        for (int j = 0; j < k.np; ++j) M[i][j] -= 1;
        M[i][i] += 1 / k.z[k.comp[i]];
    }
    double dn[kN] = {0, 0, 0}, d[kN] = {0, 0, 0};
    double scale = 1;
    for (int a = 0; a < k.np; ++a) scale *= k.z[k.comp[a]];
    if (k.np == 2) {
        F1 = (M[0][0] * M[1][1] - M[0][1] * M[1][0]) * scale;
        d[0] = M[0][1];
        d[1] = -M[0][0];
    } else {
        F1 = (M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
              M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
              M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0])) *
             scale;
        d[0] = M[0][1] * M[1][2] - M[0][2] * M[1][1];
        d[1] = M[0][2] * M[1][0] - M[0][0] * M[1][2];
        d[2] = M[0][0] * M[1][1] - M[0][1] * M[1][0];
    }
    double norm = 0;
    for (int a = 0; a < k.np; ++a) norm += d[a] * d[a];
    norm = std::sqrt(norm);
    if (!(norm > 0)) return false;
    for (int a = 0; a < k.np; ++a) dn[k.comp[a]] = d[a] / norm;
    // the cubic form: its ideal part exact, -sum dn_i^3/n_i^2 + (sum dn_i)^3,
    // the residual part by differences of the quadratic form at n +- s dn
    // (smooth in n: s need not follow the smallest mole fraction)
    double smallest = 1, ideal = 0, sum_dn = 0;
    for (int a = 0; a < k.np; ++a) {
        const int c = k.comp[a];
        smallest = std::fmin(smallest, k.z[c]);
        ideal -= dn[c] * dn[c] * dn[c] / (k.z[c] * k.z[c]);
        sum_dn += dn[c];
    }
    ideal += sum_dn * sum_dn * sum_dn;
    const double s = std::fmin(1e-3, 0.25 * smallest);
    double q[2];
    for (int side = 0; side < 2; ++side) {
        double n[kN];
        for (int c = 0; c < kN; ++c) n[c] = k.z[c] + (side ? -s : s) * dn[c];
        double Ms[kN][kN];
        if (!matrix(k, T, V, n, Ms)) return false;
        double v = 0;
        for (int i = 0; i < k.np; ++i)
            for (int j = 0; j < k.np; ++j) v += dn[k.comp[i]] * Ms[i][j] * dn[k.comp[j]];
        q[side] = v;
    }
    F2 = ((q[0] - q[1]) / (2 * s) + ideal) * smallest * smallest;
    return std::isfinite(F1) && std::isfinite(F2);
}

}  // namespace

int critical_point(const double* z, double T, double rho, double& T_c, double& rho_c, double& P_c,
                   PairSet pairs) {
    EquilibriumSystem sys;
    if (!setup_system(z, pair_table(pairs), sys) || sys.present < 2 || !(T > 0) || !(rho > 0))
        return kInvalid;
    Critical k;
    k.set = sys.set;
    k.np = sys.present;
    for (int c = 0; c < kN; ++c) {
        k.comp[c] = sys.comp[c];
        k.z[c] = sys.z[c];
    }
    // Newton in (ln T, ln V), the Jacobian by differences
    double lt = std::log(T), lv = -std::log(rho);
    for (int it = 0; it < 40; ++it) {
        double F1, F2;
        if (!conditions(k, std::exp(lt), std::exp(lv), F1, F2)) return kNotConverged;
        const double h = 1e-5;
        double a1, a2, b1, b2;
        if (!conditions(k, std::exp(lt + h), std::exp(lv), a1, a2) ||
            !conditions(k, std::exp(lt), std::exp(lv + h), b1, b2))
            return kNotConverged;
        const double J11 = (a1 - F1) / h, J21 = (a2 - F2) / h;
        const double J12 = (b1 - F1) / h, J22 = (b2 - F2) / h;
        const double det = J11 * J22 - J12 * J21;
        if (!(std::fabs(det) > 0)) return kNotConverged;
        double st = -(F1 * J22 - J12 * F2) / det, sv = -(J11 * F2 - J21 * F1) / det;
        const double lim = 0.05;
        const double big = std::fmax(std::fabs(st) / lim, std::fabs(sv) / (4 * lim));
        if (big > 1) {
            st /= big;
            sv /= big;
        }
        lt += st;
        lv += sv;
        // the conditions are differences of differences: their noise bounds
        // T to about 1e-8 and V to about 1e-6 (P, flat in V there, follows T)
        if (std::fabs(st) < 1e-8 && std::fabs(sv) < 1e-6) {
            T_c = std::exp(lt);
            rho_c = std::exp(-lv);
            PhaseState ph;
            evaluate_phase(k.z, *k.set, T_c, rho_c, ph);
            P_c = ph.P;
            return kOk;
        }
    }
    return kNotConverged;
}

}  // namespace reference
}  // namespace vorn
