#include "models/reference/helmholtz.h"

#include <cmath>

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
// kOrder: what Order it forms (pressure: d1, d2; first: a, d1, t1; all);
// tau_of(k): term k's power of tau (kept from tau_terms, or formed here).
template <Order kOrder, class TauOf>
void power_terms(const PowerTerms& terms, TauOf tau_of, const DeltaPowers& dp, Reduced& acc) {
    constexpr bool kSecond = kOrder != Order::first, kTau = kOrder != Order::pressure;
    int k = 0;
    while (k < terms.count) {
        const int l = terms.l[k];
        double S0 = 0, S1 = 0, S2 = 0, T1 = 0, T2 = 0, T1d = 0;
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
        }
        const double E = dp.e[l];
        const double L = l > 0 ? l * dp.p[l] : 0.0;
        acc.d1 += E * (S1 - L * S0);
        if (kSecond) acc.d2 += E * (S2 - (2 * L + 1) * S1 + (L * L - (l - 1) * L) * S0);
        if (!kTau) continue;
        acc.a += E * S0;
        acc.t1 += E * T1;
        if (kOrder != Order::all) continue;
        acc.t2 += E * T2;
        acc.dt += E * (T1d - L * T1);
    }
}

template <Order kOrder, class TauOf>
void gaussian_terms(const GaussianTerms& terms, TauOf tau_of, const TauPowers& tp,
                    const DeltaPowers& dp, Reduced& acc) {
    constexpr bool kSecond = kOrder != Order::first, kTau = kOrder != Order::pressure;
    const double delta = dp.delta, tau = tp.tau;
    for (int k = 0; k < terms.count; ++k) {
        const int d = terms.d[k];
        const double t = terms.t[k];
        const double eta = terms.eta[k], beta = terms.beta[k];
        const double dd = delta - terms.epsilon[k], dtau = tau - terms.gamma[k];
        const double f = terms.n[k] * dp.p[d] * tau_of(k) *
                         std::exp(-eta * dd * dd - beta * dtau * dtau);
        const double gd = d - 2 * eta * delta * dd;
        acc.d1 += f * gd;
        if (kSecond) acc.d2 += f * (gd * gd - d - 2 * eta * delta * delta);
        if (!kTau) continue;
        const double gt = t - 2 * beta * tau * dtau;
        acc.a += f;
        acc.t1 += f * gt;
        if (kOrder != Order::all) continue;
        acc.t2 += f * (gt * gt - t - 2 * beta * tau * tau);
        acc.dt += f * gd * gt;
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

template <class TauOf>
void gaussian_terms(const GaussianTerms& terms, TauOf tau_of, const TauPowers& tp,
                    const DeltaPowers& dp, Reduced& acc, Order order) {
    switch (order) {
        case Order::pressure: gaussian_terms<Order::pressure>(terms, tau_of, tp, dp, acc); break;
        case Order::first: gaussian_terms<Order::first>(terms, tau_of, tp, dp, acc); break;
        case Order::all: gaussian_terms<Order::all>(terms, tau_of, tp, dp, acc); break;
    }
}

}  // namespace

void add_power_terms(const PowerTerms& terms, const TauTerms& tt, const DeltaPowers& dp,
                     Reduced& acc, Order order) {
    power_terms(terms, [&](int k) { return tt.power[k]; }, dp, acc, order);
}

void add_gaussian_terms(const GaussianTerms& terms, const TauTerms& tt, const TauPowers& tp,
                        const DeltaPowers& dp, Reduced& acc, Order order) {
    gaussian_terms(terms, [&](int k) { return tt.power[k]; }, tp, dp, acc, order);
}

void add_power_terms(const PowerTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                     Reduced& acc, bool full) {
    add_power_terms(terms, tp, dp, acc, full ? Order::all : Order::pressure);
}

void add_power_terms(const PowerTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                     Reduced& acc, Order order) {
    power_terms(terms, [&](int k) { return tau_power(terms, k, tp); }, dp, acc, order);
}

void add_gaussian_terms(const GaussianTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                        Reduced& acc, bool full) {
    add_gaussian_terms(terms, tp, dp, acc, full ? Order::all : Order::pressure);
}

void add_gaussian_terms(const GaussianTerms& terms, const TauPowers& tp, const DeltaPowers& dp,
                        Reduced& acc, Order order) {
    gaussian_terms(terms, [&](int k) { return gaussian_tau_power(terms.t[k], tp); }, tp, dp, acc,
                   order);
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

void evaluate_density_polynomial(const DensityPolynomial& poly, double delta, double& a,
                                 double& d1, double& d2) {
    double p[DensityPolynomial::kD];
    p[0] = 1;
    for (int k = 1; k <= poly.max_d || k <= 4; ++k) p[k] = p[k - 1] * delta;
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
        const double E = l > 0 ? std::exp(-p[l]) : 1.0;
        const double L = l > 0 ? l * p[l] : 0.0;
        a += E * S0;
        d1 += E * (S1 - L * S0);
        d2 += E * (S2 - (2 * L + 1) * S1 + (L * L - (l - 1) * L) * S0);
    }
    double ex[DensityPolynomial::kGaussian];
    for (int k = 0; k < poly.gaussian_count; ++k) {
        const double eta = poly.g_eta[k], dd = delta - poly.g_epsilon[k];
        // the exponential of the first entry with the same eta, epsilon
        const int j = poly.g_first[k];
        ex[k] = j < k ? ex[j] : std::exp(-eta * dd * dd);
        const int d = poly.g_d[k];
        const double f = poly.g[k] * p[d] * ex[k];
        const double gd = d - 2 * eta * delta * dd;
        a += f;
        d1 += f * gd;
        d2 += f * (gd * gd - d - 2 * eta * delta * delta);
    }
}

Reduced residual(const Fluid& f, const TauPowers& tp, const DeltaPowers& dp, bool full) {
    return residual(f, tp, dp, full ? Order::all : Order::pressure);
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
