#include "models/reference/helmholtz.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn {
namespace reference {

void delta_powers(double delta, DeltaPowers& out) {
    out.delta = delta;
    out.p[0] = 1;
    for (int k = 1; k <= 11; ++k) out.p[k] = out.p[k - 1] * delta;
    out.e[0] = 1;
    for (int l = 1; l <= 4; ++l) out.e[l] = std::exp(-out.p[l]);
}

void tau_powers(double tau, TauPowers& out) {
    out.tau = tau;
    out.log_tau = std::log(tau);
    const double eighth = std::sqrt(std::sqrt(std::sqrt(tau)));
    const double inv = 1 / eighth;
    out.low[0] = out.inverse_low[0] = 1;
    for (int k = 1; k < 16; ++k) {
        out.low[k] = out.low[k - 1] * eighth;
        out.inverse_low[k] = out.inverse_low[k - 1] * inv;
    }
    const double square = tau * tau, inv_square = 1 / square;
    out.high[0] = out.inverse_high[0] = 1;
    for (int m = 1; m < 16; ++m) {
        out.high[m] = out.high[m - 1] * square;
        out.inverse_high[m] = out.inverse_high[m - 1] * inv_square;
    }
}

TauNeeds tau_needs(const Fluid& f) {
    TauNeeds n;
    if (!f.power.eighths) return n;   // every power through ln tau: the defaults
    int max8 = 0;
    bool negative = false;
    for (int k = 0; k < f.power.count; ++k) {
        max8 = std::max(max8, f.power.t8[k]);
        negative = negative || f.power.t8[k] < 0;
    }
    bool integers = true;
    for (int k = 0; k < f.gaussian.count; ++k) {
        const double t = f.gaussian.t[k];
        const int i = static_cast<int>(t);
        if (i != t || i < 0 || i >= 32) integers = false;
        else max8 = std::max(max8, 8 * i);
    }
    n.log = !integers;
    n.inverse = negative;
    n.high = std::min(16, (max8 >> 4) + 1);
    return n;
}

void tau_powers(double tau, const TauNeeds& needs, TauPowers& out) {
    // what needs leaves out is NaN, not whatever the storage held: the
    // equation's terms never read it (t8 <= t8_max, so high[t8 / 16] is
    // formed; the inverse tables and ln tau where its terms have them)
    constexpr double kUnformed = std::numeric_limits<double>::quiet_NaN();
    out.tau = tau;
    out.log_tau = needs.log ? std::log(tau) : kUnformed;
    const double eighth = std::sqrt(std::sqrt(std::sqrt(tau)));
    out.low[0] = 1;
    for (int k = 1; k < 16; ++k) out.low[k] = out.low[k - 1] * eighth;
    const double square = tau * tau;
    out.high[0] = 1;
    for (int m = 1; m < needs.high; ++m) out.high[m] = out.high[m - 1] * square;
    for (int m = std::max(needs.high, 1); m < 16; ++m) out.high[m] = kUnformed;
    if (!needs.inverse) {
        for (int k = 0; k < 16; ++k) out.inverse_low[k] = out.inverse_high[k] = kUnformed;
        return;
    }
    const double inv = 1 / eighth, inv_square = 1 / square;
    out.inverse_low[0] = out.inverse_high[0] = 1;
    for (int k = 1; k < 16; ++k) out.inverse_low[k] = out.inverse_low[k - 1] * inv;
    for (int m = 1; m < 16; ++m) out.inverse_high[m] = out.inverse_high[m - 1] * inv_square;
}

namespace {

inline double tau_power(const PowerTerms& terms, int k, const TauPowers& tp) {
    if (!terms.eighths) return std::exp(terms.t[k] * tp.log_tau);
    const int t8 = terms.t8[k];
    if (t8 >= 0) return tp.low[t8 & 15] * tp.high[t8 >> 4];
    return tp.inverse_low[(-t8) & 15] * tp.inverse_high[(-t8) >> 4];
}

// tau^t of a gaussian term: every t of these equations is a small
// non-negative integer (a product of the table), otherwise a power.
inline double gaussian_tau_power(double t, const TauPowers& tp) {
    const int k = static_cast<int>(t);
    if (k == t && k >= 0 && k < 32) return tp.low[(8 * k) & 15] * tp.high[(8 * k) >> 4];
    return std::pow(tp.tau, t);
}

// The terms of a block share exp(-delta^l) and l delta^l with every term of
// the same l: per run of equal l the sums S0 = sum u, S1 = sum u d,
// S2 = sum u d^2 (u = n delta^d tau^t) and their tau counterparts are formed,
// then combined with the run's E = exp(-delta^l), L = l delta^l:
//   a = E S0, delta a_d = E (S1 - L S0),
//   delta^2 a_dd = E (S2 - (2L + 1) S1 + (L^2 - (l - 1) L) S0),
//   tau a_t = E T1, tau^2 a_tt = E T2, delta tau a_dt = E (T1d - L T1).
// kOrder: what Order it forms (pressure: a, d1, d2; first: a, d1, t1; all);
// tau_of(k): term k's power of tau (kept from tau_terms, or formed here).
//
// With kThird (and Order::all) also the third derivatives in u = ln tau and
// v = ln delta: with w = d - L per term, D_v (u E) = w u E, D_u (u E) = t u E
// and D_v L = l L, so
//   D_uuv = E (S21 - L S20),
//   D_uvv = E (S12 - 2L S11 + (L^2 - l L) S10),
//   D_vvv = E (S03 - 3L S02 + (3L^2 - 3l L) S01 - (L^3 - 3l L^2 + l^2 L) S00),
// S_ab = sum u t^a d^b (S00 = S0, S01 = S1, S02 = S2, S10 = T1, S11 = T1d).
template <Order kOrder, bool kThird = false, class TauOf>
void power_terms(const PowerTerms& terms, TauOf tau_of, const DeltaPowers& dp, Reduced& acc,
                 ReducedThird* third = nullptr) {
    constexpr bool kSecond = kOrder != Order::first, kTau = kOrder != Order::pressure;
    static_assert(!kThird || kOrder == Order::all, "the third derivatives with all the others");
    int k = 0;
    while (k < terms.count) {
        const int l = terms.l[k];
        double S0 = 0, S1 = 0, S2 = 0, T1 = 0, T2 = 0, T1d = 0;
        double S03 = 0, S12 = 0, S20 = 0, S21 = 0;
        for (; k < terms.count && terms.l[k] == l; ++k) {
            const int d = terms.d[k];
            const double dd = d;
            const double u = terms.n[k] * dp.p[d] * tau_of(k);
            const double ud = u * dd;
            S0 += u;
            S1 += ud;
            if (kSecond) S2 += ud * dd;
            if (!kTau) continue;
            const double t = terms.t[k];
            T1 += u * t;
            if (kOrder != Order::all) continue;
            T2 += u * t * (t - 1);
            T1d += ud * t;
            if (!kThird) continue;
            const double ut2 = u * t * t;
            S20 += ut2;
            S21 += ut2 * dd;
            S12 += ud * dd * t;
            S03 += ud * dd * dd;
        }
        const double E = dp.e[l];
        const double L = l > 0 ? l * dp.p[l] : 0.0;
        acc.a += E * S0;
        acc.d1 += E * (S1 - L * S0);
        if (kSecond) acc.d2 += E * (S2 - (2 * L + 1) * S1 + (L * L - (l - 1) * L) * S0);
        if (!kTau) continue;
        acc.t1 += E * T1;
        if (kOrder != Order::all) continue;
        acc.t2 += E * T2;
        acc.dt += E * (T1d - L * T1);
        if (!kThird) continue;
        const double lL = l * L;
        third->uuv += E * (S21 - L * S20);
        third->uvv += E * (S12 - 2 * L * T1d + (L * L - lL) * T1);
        third->vvv += E * (S03 - 3 * L * S2 + (3 * L * L - 3 * lL) * S1 -
                           (L * L * L - 3 * lL * L + l * lL) * S0);
    }
}

// kSkip: the terms of negligible exponential left out (skip_negligible).
// With kThird (and Order::all) also the third derivatives in u = ln tau and
// v = ln delta: with gd = D_v f / f, gt = D_u f / f,
//   D_uuv = gd (D_u gt + gt^2) f,  D_uvv = gt (D_v gd + gd^2) f,
//   D_vvv = (D_vv gd + 3 gd D_v gd + gd^3) f,
// D_v gd = -2 eta delta (2 delta - epsilon), D_vv gd = -2 eta delta (4 delta - epsilon),
// D_u gt = -2 beta tau (2 tau - gamma).
template <Order kOrder, bool kSkip = false, bool kThird = false, class TauOf>
void gaussian_terms(const GaussianTerms& terms, TauOf tau_of, const TauPowers& tp,
                    const DeltaPowers& dp, Reduced& acc, ReducedThird* third = nullptr) {
    constexpr bool kSecond = kOrder != Order::first, kTau = kOrder != Order::pressure;
    static_assert(!kThird || kOrder == Order::all, "the third derivatives with all the others");
    const double delta = dp.delta, tau = tp.tau;
    for (int k = 0; k < terms.count; ++k) {
        const int d = terms.d[k];
        const double t = terms.t[k];
        const double eta = terms.eta[k], beta = terms.beta[k];
        const double dd = delta - terms.epsilon[k], dtau = tau - terms.gamma[k];
        const double exponent = -eta * dd * dd - beta * dtau * dtau;
        if (kSkip && exponent < -kNegligibleExponent) continue;
        const double f = terms.n[k] * dp.p[d] * tau_of(k) * std::exp(exponent);
        const double gd = d - 2 * eta * delta * dd;
        acc.a += f;
        acc.d1 += f * gd;
        if (kSecond) acc.d2 += f * (gd * gd - d - 2 * eta * delta * delta);
        if (!kTau) continue;
        const double gt = t - 2 * beta * tau * dtau;
        acc.t1 += f * gt;
        if (kOrder != Order::all) continue;
        acc.t2 += f * (gt * gt - t - 2 * beta * tau * tau);
        acc.dt += f * gd * gt;
        if (!kThird) continue;
        const double eps = terms.epsilon[k], gam = terms.gamma[k];
        const double v_gd = -2 * eta * delta * (2 * delta - eps);
        const double vv_gd = -2 * eta * delta * (4 * delta - eps);
        const double u_gt = -2 * beta * tau * (2 * tau - gam);
        third->uuv += f * gd * (u_gt + gt * gt);
        third->uvv += f * gt * (v_gd + gd * gd);
        third->vvv += f * (vv_gd + 3 * gd * v_gd + gd * gd * gd);
    }
}

}  // namespace

void tau_terms(const PowerTerms& terms, const TauPowers& tp, TauTerms& out) {
    out.count = terms.count;
    for (int k = 0; k < terms.count; ++k) out.power[k] = tau_power(terms, k, tp);
}

void tau_terms(const GaussianTerms& terms, const TauPowers& tp, TauTerms& out) {
    out.count = terms.count;
    for (int k = 0; k < terms.count; ++k) out.power[k] = gaussian_tau_power(terms.t[k], tp);
}

namespace {

template <class TauOf>
void power_terms(const PowerTerms& terms, TauOf tau_of, const DeltaPowers& dp, Reduced& acc,
                 Order order) {
    switch (order) {
        case Order::pressure: power_terms<Order::pressure>(terms, tau_of, dp, acc); break;
        case Order::first: power_terms<Order::first>(terms, tau_of, dp, acc); break;
        case Order::all: power_terms<Order::all>(terms, tau_of, dp, acc); break;
    }
}

template <bool kSkip, class TauOf>
void gaussian_terms(const GaussianTerms& terms, TauOf tau_of, const TauPowers& tp,
                    const DeltaPowers& dp, Reduced& acc, Order order) {
    switch (order) {
        case Order::pressure:
            gaussian_terms<Order::pressure, kSkip>(terms, tau_of, tp, dp, acc);
            break;
        case Order::first: gaussian_terms<Order::first, kSkip>(terms, tau_of, tp, dp, acc); break;
        case Order::all: gaussian_terms<Order::all, kSkip>(terms, tau_of, tp, dp, acc); break;
    }
}

// A power term's and a gaussian term's tau^t formed from the powers of tau.
struct PowerTau {
    const PowerTerms& terms;
    const TauPowers& tp;
    double operator()(int k) const { return tau_power(terms, k, tp); }
};
struct GaussianTau {
    const GaussianTerms& terms;
    const TauPowers& tp;
    double operator()(int k) const { return gaussian_tau_power(terms.t[k], tp); }
};
// The same kept from tau_terms.
struct KeptTau {
    const TauTerms& tt;
    double operator()(int k) const { return tt.power[k]; }
};

}  // namespace

void add_power_terms(const PowerTerms& terms, const TauTerms& tt, const DeltaPowers& dp,
                     Reduced& acc, Order order) {
    power_terms(terms, KeptTau{tt}, dp, acc, order);
}

void add_gaussian_terms(const GaussianTerms& terms, const TauTerms& tt, const TauPowers& tp,
                        const DeltaPowers& dp, Reduced& acc, Order order) {
    gaussian_terms<false>(terms, KeptTau{tt}, tp, dp, acc, order);
}

void add_power_terms(const PowerTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                     Reduced& acc, bool full) {
    add_power_terms(terms, tp, dp, acc, full ? Order::all : Order::pressure);
}

void add_power_terms(const PowerTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                     Reduced& acc, Order order) {
    power_terms(terms, PowerTau{terms, tp}, dp, acc, order);
}

void add_gaussian_terms(const GaussianTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                        Reduced& acc, bool full, bool skip_negligible) {
    const Order order = full ? Order::all : Order::pressure;
    if (skip_negligible)
        gaussian_terms<true>(terms, GaussianTau{terms, tp}, tp, dp, acc, order);
    else
        gaussian_terms<false>(terms, GaussianTau{terms, tp}, tp, dp, acc, order);
}

void add_gaussian_terms(const GaussianTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                        Reduced& acc, Order order) {
    gaussian_terms<false>(terms, GaussianTau{terms, tp}, tp, dp, acc, order);
}

void add_density_polynomial(const PowerTerms& terms, const TauTerms& tt, double weight,
                            DensityPolynomial& out) {
    for (int k = 0; k < terms.count; ++k) {
        const int l = terms.l[k], d = terms.d[k];
        out.c[l][d] += weight * terms.n[k] * tt.power[k];
        out.used[l] |= 1u << d;
        if (d > out.max_d) out.max_d = d;
    }
}

void add_density_polynomial(const GaussianTerms& terms, const TauTerms& tt, const TauPowers& tp,
                            double weight, DensityPolynomial& out) {
    const double tau = tp.tau;
    for (int k = 0; k < terms.count; ++k) {
        const double dtau = tau - terms.gamma[k];
        const double g = weight * terms.n[k] * tt.power[k] * std::exp(-terms.beta[k] * dtau * dtau);
        int j = 0;
        while (j < out.gaussian_count &&
               !(out.g_d[j] == terms.d[k] && out.g_eta[j] == terms.eta[k] &&
                 out.g_epsilon[j] == terms.epsilon[k]))
            ++j;
        if (j == out.gaussian_count) {
            // the tables hold at most kMaxGaussianTerms per fluid, three fluids
            static_assert(DensityPolynomial::kGaussian >= 3 * kMaxGaussianTerms, "room");
            out.g_d[j] = terms.d[k];
            out.g_eta[j] = terms.eta[k];
            out.g_epsilon[j] = terms.epsilon[k];
            out.g[j] = 0;
            int first = 0;
            while (!(out.g_eta[first] == out.g_eta[j] && out.g_epsilon[first] == out.g_epsilon[j]))
                ++first;
            out.g_first[j] = first;
            ++out.gaussian_count;
        }
        out.g[j] += g;
        if (terms.d[k] > out.max_d) out.max_d = terms.d[k];
    }
}

void clear_density_polynomial(DensityPolynomial& poly) {
    for (auto& row : poly.c)
        for (double& v : row) v = 0;
    for (unsigned& u : poly.used) u = 0;
    poly.max_d = poly.gaussian_count = 0;
}

namespace {

// p[k] = delta^k (k <= max(poly.max_d, 4)); e[l] = exp(-delta^l) where
// given (l 1..4), else formed here.
// One run of equal l of a density polynomial, its sums S0 = sum c p[d],
// S1 = sum c d p[d], S2 = sum c d^2 p[d] formed, added with E = exp(-delta^l)
// and L = l delta^l as in power_terms.
inline void add_density_run(int l, double E, double L, double S0, double S1, double S2,
                            double& a, double& d1, double& d2) {
    a += E * S0;
    d1 += E * (S1 - L * S0);
    d2 += E * (S2 - (2 * L + 1) * S1 + (L * L - (l - 1) * L) * S0);
}

// One gaussian entry g delta^d exp(-eta (delta - epsilon)^2), its exponential ex.
inline void add_density_gaussian(double g, int d, double eta, double delta, double dd,
                                 double p_d, double ex, double& a, double& d1, double& d2) {
    const double f = g * p_d * ex;
    const double gd = d - 2 * eta * delta * dd;
    a += f;
    d1 += f * gd;
    d2 += f * (gd * gd - d - 2 * eta * delta * delta);
}

void density_polynomial_at(const DensityPolynomial& poly, double delta, const double* p,
                           const double* e, double& a, double& d1, double& d2) {
    a = d1 = d2 = 0;
    // per l, as in power_terms: S0 = sum c p[d], S1 = sum c d p[d], S2 = sum c d^2 p[d]
    // (the d without terms add exact zeros)
    for (int l = 0; l < DensityPolynomial::kL; ++l) {
        if (!poly.used[l]) continue;
        double S0 = 0, S1 = 0, S2 = 0;
        for (int d = 0; d <= poly.max_d; ++d) {
            const double u = poly.c[l][d] * p[d], dd = d;
            S0 += u;
            S1 += u * dd;
            S2 += u * dd * dd;
        }
        const double E = l == 0 ? 1.0 : e ? e[l] : std::exp(-p[l]);
        const double L = l > 0 ? l * p[l] : 0.0;
        add_density_run(l, E, L, S0, S1, S2, a, d1, d2);
    }
    double ex[DensityPolynomial::kGaussian];
    for (int k = 0; k < poly.gaussian_count; ++k) {
        const double eta = poly.g_eta[k], dd = delta - poly.g_epsilon[k];
        // the exponential of the first entry with the same eta, epsilon
        const int j = poly.g_first[k];
        ex[k] = j < k ? ex[j] : std::exp(-eta * dd * dd);
        const int d = poly.g_d[k];
        add_density_gaussian(poly.g[k], d, eta, delta, dd, p[d], ex[k], a, d1, d2);
    }
}

}  // namespace

void evaluate_density_polynomial(const DensityPolynomial& poly, double delta, double& a,
                                 double& d1, double& d2) {
    double p[DensityPolynomial::kD];
    p[0] = 1;
    for (int k = 1; k <= poly.max_d || k <= 4; ++k) p[k] = p[k - 1] * delta;
    density_polynomial_at(poly, delta, p, nullptr, a, d1, d2);
}

void evaluate_density_polynomial(const DensityPolynomial& poly, const DeltaPowers& dp, double& a,
                                 double& d1, double& d2) {
    density_polynomial_at(poly, dp.delta, dp.p, dp.e, a, d1, d2);
}

bool density_cells(const DensityPolynomial* polys, int count, DensityCells& out) {
    out = DensityCells();
    if (count > DensityCells::kSources) return false;
    for (int l = 0; l < DensityPolynomial::kL; ++l)
        for (int d = 0; d < DensityPolynomial::kD; ++d) {
            bool used = false;
            for (int s = 0; s < count; ++s) used = used || polys[s].c[l][d] != 0;
            if (!used) continue;
            const int k = out.cells++;
            out.l[k] = l;
            out.d[k] = d;
            for (int s = 0; s < count; ++s) out.c[s][k] = polys[s].c[l][d];
        }
    for (int s = 0; s < count; ++s)
        for (int e = 0; e < polys[s].gaussian_count; ++e) {
            const DensityPolynomial& p = polys[s];
            int j = 0;
            while (j < out.gaussian_count &&
                   !(out.g_d[j] == p.g_d[e] && out.g_eta[j] == p.g_eta[e] &&
                     out.g_epsilon[j] == p.g_epsilon[e]))
                ++j;
            if (j == out.gaussian_count) {
                if (j == DensityCells::kGaussian) return false;
                out.g_d[j] = p.g_d[e];
                out.g_eta[j] = p.g_eta[e];
                out.g_epsilon[j] = p.g_epsilon[e];
                int first = 0;   // the first entry with the same exponential
                while (!(out.g_eta[first] == p.g_eta[e] && out.g_epsilon[first] == p.g_epsilon[e]))
                    ++first;
                out.g_same[j] = first;
                ++out.gaussian_count;
            }
            out.g[s][j] += p.g[e];
        }
    return true;
}

void evaluate_density_cells(const DensityCells& cells, const double* w, const DeltaPowers& dp,
                            double& a, double& d1, double& d2) {
    static_assert(DensityCells::kSources == 4, "four weights");
    a = d1 = d2 = 0;
    int k = 0;
    while (k < cells.cells) {
        const int l = cells.l[k];
        double S0 = 0, S1 = 0, S2 = 0;
        for (; k < cells.cells && cells.l[k] == l; ++k) {
            const double c = w[0] * cells.c[0][k] + w[1] * cells.c[1][k] + w[2] * cells.c[2][k] +
                             w[3] * cells.c[3][k];
            const double dd = cells.d[k];
            const double u = c * dp.p[cells.d[k]];
            S0 += u;
            S1 += u * dd;
            S2 += u * dd * dd;
        }
        const double L = l > 0 ? l * dp.p[l] : 0.0;
        add_density_run(l, dp.e[l], L, S0, S1, S2, a, d1, d2);
    }
    const double delta = dp.delta;
    double ex[DensityCells::kGaussian];
    for (int j = 0; j < cells.gaussian_count; ++j) {
        const double eta = cells.g_eta[j], dd = delta - cells.g_epsilon[j];
        const int same = cells.g_same[j];
        ex[j] = same < j ? ex[same] : std::exp(-eta * dd * dd);
        const double g = w[0] * cells.g[0][j] + w[1] * cells.g[1][j] + w[2] * cells.g[2][j] +
                         w[3] * cells.g[3][j];
        const int d = cells.g_d[j];
        add_density_gaussian(g, d, eta, delta, dd, dp.p[d], ex[j], a, d1, d2);
    }
}

Reduced residual(const Fluid& f, const TauPowers& tp, const DeltaPowers& dp, bool full,
                 bool skip_negligible) {
    Reduced r;
    add_power_terms(f.power, tp, dp, r, full);
    add_gaussian_terms(f.gaussian, tp, dp, r, full, skip_negligible);
    return r;
}

Reduced residual(const Fluid& f, const TauPowers& tp, const DeltaPowers& dp, Order order) {
    Reduced r;
    add_power_terms(f.power, tp, dp, r, order);
    add_gaussian_terms(f.gaussian, tp, dp, r, order);
    return r;
}

Reduced residual(const Fluid& f, const TauTerms& power, const TauTerms& gaussian,
                 const TauPowers& tp, const DeltaPowers& dp, Order order) {
    Reduced r;
    add_power_terms(f.power, power, dp, r, order);
    add_gaussian_terms(f.gaussian, gaussian, tp, dp, r, order);
    return r;
}

Reduced residual(const Fluid& f, const TauPowers& tp, const DeltaPowers& dp, ReducedThird& third,
                 bool skip_negligible) {
    Reduced r;
    third = ReducedThird();
    power_terms<Order::all, true>(f.power, PowerTau{f.power, tp}, dp, r, &third);
    if (skip_negligible)
        gaussian_terms<Order::all, true, true>(f.gaussian, GaussianTau{f.gaussian, tp}, tp, dp, r,
                                               &third);
    else
        gaussian_terms<Order::all, false, true>(f.gaussian, GaussianTau{f.gaussian, tp}, tp, dp, r,
                                                &third);
    return r;
}

Reduced ideal(const Fluid& f, double tau, double delta) {
    const IdealTerms& id = f.ideal;
    Reduced r;
    r.a = std::log(delta) + id.a1 + id.a2 * tau + id.a_log * std::log(tau) + id.offset_a1 +
          id.offset_a2 * tau;
    r.t1 = id.a2 * tau + id.a_log + id.offset_a2 * tau;
    r.t2 = -id.a_log;
    r.d1 = 1;
    r.d2 = -1;
    for (int k = 0; k < id.power_count; ++k) {
        const double t = id.power_t[k];
        const double v = id.power_n[k] * std::pow(tau, t);
        r.a += v;
        r.t1 += v * t;
        r.t2 += v * t * (t - 1);
    }
    for (int k = 0; k < id.planck_count; ++k) {
        const double bt = id.planck_b[k] * tau;
        const double e = std::exp(-bt);
        const double n = id.planck_n[k];
        r.a += n * std::log1p(-e);
        r.t1 += n * bt * e / (1 - e);
        r.t2 -= n * bt * bt * e / ((1 - e) * (1 - e));
    }
    for (int k = 0; k < id.general_count; ++k) {
        const double th = id.general_theta[k] * tau;
        const double c = id.general_c[k], d = id.general_d[k], n = id.general_n[k];
        const double e = d * std::exp(th);
        const double s = c + e;
        r.a += n * std::log(s);
        r.t1 += n * th * e / s;
        r.t2 += n * th * th * c * e / (s * s);
    }
    return r;
}

}  // namespace reference
}  // namespace vorn
