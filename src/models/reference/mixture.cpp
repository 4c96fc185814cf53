/*
 * Evaluates one homogeneous mixture from its pure fluids' equations: reducing temperature and
 * density from the composition, then the residual Helmholtz energy, then pressure, fugacities or
 * the full set of phase properties. The residual part is taken at tau = T_r/T and delta =
 * rho/rho_r, summed over the fluids by mole fraction, and a pairwise departure term is added. A
 * density search is prepared once for a given T and x; its powers of tau then serve many
 * densities, and the fugacities and properties at the roots. A Reducing, TauPowers or
 * DensitySearch passed in must therefore come from the same x, pair set and T as the call.
 */
#include "models/reference/mixture.h"

#include <cfloat>
#include <cmath>

namespace vorn {
namespace reference {

// Any value other than gerg2008 selects table 0. The reference points into kPairSets itself, which
// table_constants relies on when it compares addresses.
const PairSetTable& pair_table(PairSet pairs) {
    return kPairSets[pairs == PairSet::gerg2008 ? 1 : 0];
}

// The fluids' own R values are averaged by mole fraction, so R depends slightly on composition
// where they differ. The sum is not divided by sum x, so x must be normalised.
double gas_constant(const double* x) {
    double R = 0;
    for (int i = 0; i < kN; ++i) R += x[i] * kFluids[i].R;
    return R;
}

double molar_mass(const double* x) {
    double M = 0;
    for (int i = 0; i < kN; ++i) M += x[i] * kFluids[i].M;
    return M;
}

namespace {

// g = x_i x_j (x_i + x_j)/(beta^2 x_i + x_j) and its derivatives in x_i, x_j.
struct PairShape {
    double g, gi, gj, gii, gjj, gij;
};

PairShape pair_shape(double xi, double xj, double beta) {
    const double b2 = beta * beta;
    const double D = b2 * xi + xj, S = xi + xj;
    // These values stand when both fractions are zero, where S/D would be 0/0; g and its first
    // derivatives then come out as 0.
    double f = 1, fi = 0, fj = 0, fii = 0, fjj = 0, fij = 0;
    // beta = 1 (the 2000 model's pairs): f = 1 and its derivatives vanish
    if (D > 0 && b2 != 1) {
        // f = S/D; its derivatives vanish for beta = 1
        f = S / D;
        const double D2 = D * D, D3 = D2 * D, c = 1 - b2;
        fi = xj * c / D2;
        fj = -xi * c / D2;
        fii = -2 * b2 * xj * c / D3;
        fjj = 2 * xi * c / D3;
        fij = c * (D - 2 * xj) / D3;
    }
    PairShape p;
    p.g = xi * xj * f;
    p.gi = xj * f + xi * xj * fi;
    p.gj = xi * f + xi * xj * fj;
    // x_i x_j is linear in x_i, so its own second derivative is zero and no term in f alone
    // appears here; the mixed derivative below does have one.
    p.gii = 2 * xj * fi + xi * xj * fii;
    p.gjj = 2 * xi * fj + xi * xj * fjj;
    p.gij = f + xj * fj + xi * fi + xi * xj * fij;
    return p;
}

// Y = sum x_i^2 Y_i + sum_{i<j} 2 x_i x_j beta gamma (x_i + x_j)/(beta^2 x_i + x_j) Y_ij;
// the value alone (the same bits as general_form's).
double general_form_value(const double* x, const double* Y, const double (*c)[kN],
                          const double (*beta)[kN]) {
    double value = 0;
    for (int i = 0; i < kN; ++i) value += x[i] * x[i] * Y[i];
    for (int i = 0; i < kN; ++i)
        for (int j = i + 1; j < kN; ++j) {
            const double b2 = beta[i][j] * beta[i][j];
            const double D = b2 * x[i] + x[j], S = x[i] + x[j];
            // No branch for beta = 1 is needed here: D then equals S exactly and the quotient is
            // exactly 1, as in pair_shape.
            const double f = D > 0 ? S / D : 1;
            // The parentheses keep the order of operations of k * p.g in general_form; regrouping
            // the product could change the last bits and make the two results differ.
            value += 2 * c[i][j] * (x[i] * x[j] * f);
        }
    return value;
}

// The same with its derivatives in x.
void general_form(const double* x, const double* Y, const double (*c)[kN], const double (*beta)[kN],
                  double& value, double* dx, double (*dxx)[kN]) {
    // The derivatives treat the x as independent variables, without the constraint sum x = 1;
    // mole_number_derivatives brings that in later. The outputs are reset here, so the caller need
    // not clear them.
    value = 0;
    for (int i = 0; i < kN; ++i) {
        value += x[i] * x[i] * Y[i];
        dx[i] = 2 * x[i] * Y[i];
        for (int j = 0; j < kN; ++j) dxx[i][j] = 0;
        dxx[i][i] = 2 * Y[i];
    }
    for (int i = 0; i < kN; ++i)
        for (int j = i + 1; j < kN; ++j) {
            const PairShape p = pair_shape(x[i], x[j], beta[i][j]);
            const double k = 2 * c[i][j];
            value += k * p.g;
            dx[i] += k * p.gi;
            dx[j] += k * p.gj;
            dxx[i][i] += k * p.gii;
            dxx[j][j] += k * p.gjj;
            dxx[i][j] += k * p.gij;
            dxx[j][i] += k * p.gij;
        }
}

// The composition-independent factors of the general form for one pair set.
struct ReducingConstants {
    // The matrices are filled for i < j, the one half the general form reads; the other entries
    // stay zero. beta enters twice: as a factor inside cT and cv, and by its square in the
    // denominator through bT and bv.
    double Tc[kN], vc[kN], cT[kN][kN] = {}, cv[kN][kN] = {}, bT[kN][kN] = {}, bv[kN][kN] = {};
};

ReducingConstants reducing_constants(const PairSetTable& set) {
    ReducingConstants k;
    for (int i = 0; i < kN; ++i) {
        k.Tc[i] = kFluids[i].T_red;
        k.vc[i] = 1 / kFluids[i].rho_red;
    }
    for (int i = 0; i < kN; ++i)
        for (int j = i + 1; j < kN; ++j) {
            const PairParameters& p = set.pair[pair_index(i, j)];
            // The pair volume is the cube of the mean of the two cube roots, hence s^3/8. Volumes
            // 1 and 8 give s = 1 + 2 = 3 and 27/8 = 3.375, before beta and gamma.
            const double s = std::cbrt(k.vc[i]) + std::cbrt(k.vc[j]);
            k.cT[i][j] = p.beta_T * p.gamma_T * std::sqrt(k.Tc[i] * k.Tc[j]);
            k.cv[i][j] = p.beta_v * p.gamma_v * s * s * s / 8;
            k.bT[i][j] = p.beta_T;
            k.bv[i][j] = p.beta_v;
        }
    return k;
}

}  // namespace

namespace {

// Formed once per pair set of the tables (constants, initialised
// thread-safely on first use); nullptr for any other table.
const ReducingConstants* table_constants(const PairSetTable& set) {
    static const ReducingConstants kTables[2] = {reducing_constants(kPairSets[0]),
                                                 reducing_constants(kPairSets[1])};
    // The match is by address, not by content: a copy of one of the two tables returns nullptr and
    // has its constants formed again at each call.
    return &set == &kPairSets[0] ? &kTables[0] : &set == &kPairSets[1] ? &kTables[1] : nullptr;
}

// The tables' constants, or those of any other table formed in own.
const ReducingConstants& constants_of(const PairSetTable& set, ReducingConstants& own) {
    // For a foreign table the returned reference is to own, so own must outlive the use of the
    // result.
    const ReducingConstants* k = table_constants(set);
    return k ? *k : (own = reducing_constants(set), own);
}

}  // namespace

// Values alone, without derivatives, for callers that need just tau and delta. The general form is
// applied to the volume, and the density is its reciprocal.
void reducing_state(const double* x, const PairSetTable& set, double& T, double& rho) {
    const auto of = [&](const ReducingConstants& k) {
        T = general_form_value(x, k.Tc, k.cT, k.bT);
        rho = 1 / general_form_value(x, k.vc, k.cv, k.bv);
    };
    if (const ReducingConstants* k = table_constants(set))
        of(*k);
    else
        of(reducing_constants(set));
}

void reducing(const double* x, const PairSetTable& set, Reducing& out) {
    ReducingConstants own;
    const ReducingConstants* k = &constants_of(set, own);
    general_form(x, k->Tc, k->cT, k->bT, out.T, out.T_x, out.T_xx);
    double v, v_x[kN], v_xx[kN][kN];
    general_form(x, k->vc, k->cv, k->bv, v, v_x, v_xx);
    out.rho = 1 / v;
    const double r2 = out.rho * out.rho, r3 = r2 * out.rho;
    for (int i = 0; i < kN; ++i) {
        // Chain rule on rho = 1/v. With v = 0.5 and v_x = 0.1, rho = 2 and rho_x = -0.1 * 4 =
        // -0.4.
        out.rho_x[i] = -v_x[i] * r2;
        for (int j = 0; j < kN; ++j) out.rho_xx[i][j] = 2 * v_x[i] * v_x[j] * r3 - v_xx[i][j] * r2;
    }
}

void mixture_residual(const double* x, const PairSetTable& set, double tau, double delta,
                      bool composition, Residual& out, bool full) {
    TauPowers tp;
    tau_powers(tau, tp);
    mixture_residual(x, set, tp, delta, composition, out, full);
}

void mixture_residual(const double* x, const PairSetTable& set, const TauPowers& tp,
                      double delta, bool composition, Residual& out, bool full) {
    DeltaPowers dp;
    delta_powers(delta, dp);
    mixture_residual(x, set, tp, dp, composition, out, full);
}

void mixture_residual(const double* x, const PairSetTable& set, const TauPowers& tp,
                      const DeltaPowers& dp, bool composition, Residual& out, bool full,
                      Reduced* pure_out, bool skip_negligible) {
    // With pure_out the caller keeps the fluids' separate residual parts, so the array must have
    // room for kN entries; otherwise a local array serves.
    Reduced own[kN];
    Reduced* pure = pure_out ? pure_out : own;
    for (int i = 0; i < kN; ++i) {
        // A caller's array may hold an earlier evaluation; without this reset a skipped fluid
        // would keep its old values.
        pure[i] = Reduced();
        // An absent fluid adds nothing to the sums, but its own a is the slope of the mixture's a
        // in x_i, so it is still needed when composition is set.
        if (!composition && x[i] == 0) continue;
        pure[i] = residual(kFluids[i], tp, dp, full, skip_negligible);
    }
    mixture_residual(x, set, tp, dp, pure, composition, out, full);
}

namespace {

// Which pairs the departure function adds to: without the composition
// derivatives a pair with an absent member adds nothing (with them, its
// slopes in x are there all the same). False when there is none.
bool departure_pairs(const double* x, const PairSetTable& set, bool composition,
                     bool (*used)[kN]) {
    bool any = false;
    // Cleared before the early return, because combine reads this table whatever is returned.
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) used[i][j] = false;
    if (set.departure.count == 0) return false;
    for (int i = 0; i < kN; ++i)
        for (int j = i + 1; j < kN; ++j) {
            used[i][j] = set.pair[pair_index(i, j)].F != 0 &&
                         (composition || (x[i] != 0 && x[j] != 0));
            any = any || used[i][j];
        }
    return any;
}

// The mixture's residual part from its fluids' (pure[i], for every present
// fluid and, with composition, every fluid) and the departure function's
// (dep, read for the pairs in used).
void combine(const double* x, const PairSetTable& set, const Reduced* pure, const Reduced& dep,
             const bool (*used)[kN], bool composition, Residual& out) {
    out = Residual();
    for (int i = 0; i < kN; ++i) {
        if (!composition && x[i] == 0) continue;
        const double w = x[i];
        out.r.a += w * pure[i].a;
        out.r.d1 += w * pure[i].d1;
        out.r.t1 += w * pure[i].t1;
        out.r.d2 += w * pure[i].d2;
        out.r.t2 += w * pure[i].t2;
        out.r.dt += w * pure[i].dt;
        // The fluids' part is linear in x, so these are its slopes at constant tau and delta. The
        // departure terms are added to them below, but not without composition; ax, dx and tx are
        // then incomplete and must not be read as derivatives.
        out.ax[i] = pure[i].a;
        out.dx[i] = pure[i].d1;
        out.tx[i] = pure[i].t1;
    }
    for (int i = 0; i < kN; ++i)
        for (int j = i + 1; j < kN; ++j) {
            if (!used[i][j]) continue;
            const double F = set.pair[pair_index(i, j)].F;
            // For x_i = 0.6, x_j = 0.4 and F = 0.5 the weight is 0.12, and the slopes in x_i and
            // x_j get 0.2 and 0.3 times the departure part.
            const double w = x[i] * x[j] * F;
            out.r.a += w * dep.a;
            out.r.d1 += w * dep.d1;
            out.r.t1 += w * dep.t1;
            out.r.d2 += w * dep.d2;
            out.r.t2 += w * dep.t2;
            out.r.dt += w * dep.dt;
            if (!composition) continue;
            out.ax[i] += x[j] * F * dep.a;
            out.ax[j] += x[i] * F * dep.a;
            out.dx[i] += x[j] * F * dep.d1;
            out.dx[j] += x[i] * F * dep.d1;
            out.tx[i] += x[j] * F * dep.t1;
            out.tx[j] += x[i] * F * dep.t1;
            // The product x_i x_j gives the sole second derivatives in composition; the diagonal
            // stays zero because neither part has a square of a fraction.
            out.axx[i][j] = out.axx[j][i] = F * dep.a;
        }
}

}  // namespace

void mixture_residual(const double* x, const PairSetTable& set, const TauPowers& tp,
                      const DeltaPowers& dp, const Reduced* pure, bool composition,
                      Residual& out, bool full) {
    bool used[kN][kN];
    Reduced dep;
    // When no pair is used, dep stays zero and combine never reads it, so the cost of the
    // departure terms is saved.
    if (departure_pairs(x, set, composition, used)) add_power_terms(set.departure, tp, dp, dep, full);
    combine(x, set, pure, dep, used, composition, out);
}

void mixture_residual(const double* x, const PairSetTable& set, const TauPowers& tp,
                      double delta, bool composition, Residual& out, Order order) {
    DeltaPowers dp;
    delta_powers(delta, dp);
    Reduced pure[kN];
    for (int i = 0; i < kN; ++i)
        if (composition || x[i] != 0) pure[i] = residual(kFluids[i], tp, dp, order);
    bool used[kN][kN];
    Reduced dep;
    if (departure_pairs(x, set, composition, used)) add_power_terms(set.departure, tp, dp, dep, order);
    combine(x, set, pure, dep, used, composition, out);
}

void mixture_residual(const double* x, const PairSetTable& set, const DensitySearch& search,
                      double delta, bool composition, Residual& out, Order order) {
    // The search then lacks the absent fluids' powers of tau, which the composition slopes need.
    // Its tp is complete enough to form the terms afresh, so the result is reached the slower way
    // instead of from unset entries.
    if (!search.every_fluid && composition) {
        mixture_residual(x, set, search.tp, delta, composition, out, order);
        return;
    }
    DeltaPowers dp;
    delta_powers(delta, dp);
    Reduced pure[kN];
    for (int i = 0; i < kN; ++i)
        if (composition || x[i] != 0)
            pure[i] = residual(kFluids[i], search.terms[i], search.gaussian[i], search.tp, dp,
                               order);
    bool used[kN][kN];
    Reduced dep;
    if (departure_pairs(x, set, composition, used))
        add_power_terms(set.departure, search.terms[kN], dp, dep, order);
    // The slot after the last fluid, index kN, holds the departure function's powers of tau.
    // density_search fills it when the pair set has departure terms, so set must be the one the
    // search was made with.
    combine(x, set, pure, dep, used, composition, out);
}

Pressure pressure(const double* x, const PairSetTable& set, const Reducing& red, double T,
                  double rho, bool with_alphar) {
    TauPowers tp;
    tau_powers(red.T / T, tp);
    DeltaPowers dp;
    delta_powers(rho / red.rho, dp);
    return pressure(x, set, tp, dp, T, rho, with_alphar);
}

Pressure pressure(const double* x, const PairSetTable& set, const TauPowers& tp,
                  const DeltaPowers& dp, double T, double rho, bool with_alphar) {
    Residual res;
    mixture_residual(x, set, tp, dp, false, res, with_alphar);
    const double RT = gas_constant(x) * T;
    Pressure p;
    p.Z = 1 + res.r.d1;
    p.P = rho * RT * p.Z;
    // From P = rho R T (1 + d1), with delta proportional to rho: the slope gains d1 from the
    // product and d1 + d2 from differentiating d1. As rho goes to 0 both vanish and the slope is R
    // T.
    p.dP_drho = RT * (1 + 2 * res.r.d1 + res.r.d2);
    p.alphar = res.r.a;
    return p;
}

void density_search(const double* x, const PairSetTable& set, const Reducing& red, double T,
                    DensitySearch& out, bool every_fluid) {
    // (the tau factors are written where they are formed, read nowhere else)
    TauPowers& tp = out.tp;
    // Must come first: the tau_terms calls below read these powers, and out keeps them for later
    // fugacity calls.
    tau_powers(red.T / T, tp);
    out.RT = gas_constant(x) * T;
    out.rho_r = red.rho;
    // The blocks below are added to the polynomial, so a reused search would otherwise carry over
    // the sums of its previous state.
    clear_density_polynomial(out.poly);
    out.every_fluid = every_fluid;
    for (int i = 0; i < kN; ++i) {
        // The skipped fluid's entries are left as they were, unset or from earlier use;
        // every_fluid records whether they may be read.
        if (x[i] == 0 && !every_fluid) continue;
        tau_terms(kFluids[i].power, tp, out.terms[i]);
        tau_terms(kFluids[i].gaussian, tp, out.gaussian[i]);
        if (x[i] == 0) continue;
        add_density_polynomial(kFluids[i].power, out.terms[i], x[i], out.poly);
        add_density_polynomial(kFluids[i].gaussian, out.gaussian[i], tp, x[i], out.poly);
    }
    if (set.departure.count > 0) {
        // one departure function for every pair: its weight sum x_i x_j F_ij
        double w = 0;
        for (int i = 0; i < kN; ++i)
            for (int j = i + 1; j < kN; ++j) w += x[i] * x[j] * set.pair[pair_index(i, j)].F;
        // Formed even when w is 0: for a pure fluid the departure part vanishes, but its slope in
        // the absent partner's fraction, x_i F dep, does not.
        tau_terms(set.departure, tp, out.terms[kN]);
        if (w != 0) add_density_polynomial(set.departure, out.terms[kN], w, out.poly);
    }
}

// T and x are fixed in the search, so a call costs one evaluation of the polynomial in delta, and
// P and its slope follow as in the overloads above.
Pressure pressure(const DensitySearch& search, double rho) {
    double a, d1, d2;
    evaluate_density_polynomial(search.poly, rho / search.rho_r, a, d1, d2);
    Pressure p;
    p.Z = 1 + d1;
    p.P = rho * search.RT * p.Z;
    p.dP_drho = search.RT * (1 + 2 * d1 + d2);
    p.alphar = a;
    return p;
}

namespace {

// P_j P_i Y / Y: the second mole-number derivative n d/dn_j (n dY/dn_i) of a
// function of composition alone, divided by Y.
void mole_number_derivatives(const double* x, double Y, const double* Y_x, const double (*Y_xx)[kN],
                             double* hat, double (*hat2)[kN]) {
    // hat[i] is n dY/dn_i over Y, with sx removing the change of the other fractions. For x =
    // (0.5, 0.5), Y = 15 and Y_x = (10, 20): sx = 15 and hat = (-1/3, 1/3). The product hat[i] *
    // hat[j] comes from differentiating the divisor Y, so hat2[i][j] is n d hat[i]/dn_j, as the
    // second-order terms in fugacity_from need it.
    double sx = 0, sxx = 0, sxi[kN];
    for (int k = 0; k < kN; ++k) sx += x[k] * Y_x[k];
    for (int i = 0; i < kN; ++i) {
        sxi[i] = 0;
        for (int k = 0; k < kN; ++k) sxi[i] += x[k] * Y_xx[i][k];
        sxx += x[i] * sxi[i];
    }
    for (int i = 0; i < kN; ++i) hat[i] = (Y_x[i] - sx) / Y;
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j)
            hat2[i][j] = (Y_xx[i][j] - sxi[i] - Y_x[j] - sxi[j] + sx + sxx) / Y - hat[i] * hat[j];
}

// n d alphar/dn_i at T, V (G) and ln phi_i = alphar + G_i - ln Z, with the
// mole-number derivatives of T_r and rho_r they are formed from.
void first_order(const double* x, const Reducing& red, const Residual& res, double* Th,
                 double (*Tn)[kN], double* Rh, double (*Rn)[kN], double* G, double* ln_phi) {
    mole_number_derivatives(x, red.T, red.T_x, red.T_xx, Th, Tn);
    mole_number_derivatives(x, red.rho, red.rho_x, red.rho_xx, Rh, Rn);
    double sa = 0;
    for (int k = 0; k < kN; ++k) sa += x[k] * res.ax[k];
    // Z must be positive here; at a density where 1 + d1 is negative the logarithm, and with it
    // each ln phi, is NaN.
    const double lnZ = std::log(1 + res.r.d1);
    for (int i = 0; i < kN; ++i) {
        // At fixed T and V a mole of i changes ln delta by 1 - Rh[i], ln tau by Th[i], and the
        // fractions themselves, which gives ax[i] - sa.
        G[i] = res.r.d1 * (1 - Rh[i]) + res.r.t1 * Th[i] + res.ax[i] - sa;
        ln_phi[i] = res.r.a + G[i] - lnZ;
    }
}

}  // namespace

void fugacity(const double* x, const PairSetTable& set, double T, double rho, bool slopes,
              Fugacity& out) {
    Reducing red;
    reducing(x, set, red);
    TauPowers tp;
    tau_powers(red.T / T, tp);
    fugacity(x, set, red, tp, T, rho, slopes, out);
}

namespace {

void fugacity_from(const double* x, const Reducing& red, const Residual& res, double T,
                   double rho, bool slopes, Fugacity& out);

}  // namespace

void fugacity(const double* x, const PairSetTable& set, const Reducing& red, const TauPowers& tp,
              double T, double rho, bool slopes, Fugacity& out) {
    Residual res;
    // without the slopes: a, delta a_delta and tau a_tau alone
    mixture_residual(x, set, tp, rho / red.rho, true, res, slopes ? Order::all : Order::first);
    fugacity_from(x, red, res, T, rho, slopes, out);
}

void fugacity(const double* x, const PairSetTable& set, const Reducing& red,
              const DensitySearch& search, double T, double rho, bool slopes, Fugacity& out) {
    Residual res;
    // without the slopes: a, delta a_delta and tau a_tau alone
    mixture_residual(x, set, search, rho / red.rho, true, res, slopes ? Order::all : Order::first);
    fugacity_from(x, red, res, T, rho, slopes, out);
}

namespace {

// ln phi (and, with slopes, ln f and the slopes) from the residual part at
// (T, rho, x) with its composition derivatives.
void fugacity_from(const double* x, const Reducing& red, const Residual& res, double T,
                   double rho, bool slopes, Fugacity& out) {
    const Reduced& r = res.r;
    double Th[kN], Tn[kN][kN], Rh[kN], Rn[kN][kN], G[kN];
    first_order(x, red, res, Th, Tn, Rh, Rn, G, out.ln_phi);
    const double Z = 1 + r.d1;
    const double R = gas_constant(x);
    out.Z = Z;
    out.P = rho * R * T * Z;
    // ln_f, T_dT, P_dP and dn are left untouched on this path; the residual was then formed
    // without d2, t2 and dt, which they depend on.
    if (!slopes) return;
    const double ln_rRT = std::log(rho * R * T);
    // ln(x_i phi_i P) with P = rho R T Z: the ln Z of P cancels the one in ln phi, so Z does not
    // appear. An absent fluid gets 0 as a placeholder instead of minus infinity.
    for (int i = 0; i < kN; ++i) out.ln_f[i] = x[i] > 0 ? std::log(x[i]) + ln_rRT + r.a + G[i] : 0.0;
    double sa = 0, sd = 0, st = 0;
    for (int k = 0; k < kN; ++k) {
        sa += x[k] * res.ax[k];
        sd += x[k] * res.dx[k];
        st += x[k] * res.tx[k];
    }
    double Nd1[kN], Nt1[kN], W[kN], sxx = 0, sxk[kN];
    for (int j = 0; j < kN; ++j) {
        // n d/dn_j of d1 and t1 at fixed T and V, by the same three changes as in G. The sum d1 +
        // d2 is the derivative of d1 in ln delta, and t1 + t2 that of t1 in ln tau.
        Nd1[j] = (r.d1 + r.d2) * (1 - Rh[j]) + r.dt * Th[j] + res.dx[j] - sd;
        Nt1[j] = r.dt * (1 - Rh[j]) + (r.t1 + r.t2) * Th[j] + res.tx[j] - st;
        sxk[j] = 0;
        for (int k = 0; k < kN; ++k) sxk[j] += x[k] * res.axx[k][j];
        sxx += x[j] * sxk[j];
    }
    const double B = 1 + 2 * r.d1 + r.d2;
    // B is dP/drho over R T, and t_hat is d ln V/d ln T at constant P. The slopes below are first
    // taken at constant V, then t_hat * W[i] moves them to constant P; they diverge where B goes
    // to 0.
    const double t_hat = (1 + r.d1 - r.dt) / B;
    for (int i = 0; i < kN; ++i) {
        // V d ln phi_i/dV at T, n
        W[i] = -r.d1 - Nd1[i] + (r.d1 + r.d2) / Z;
        out.T_dT[i] = -r.t1 - Nt1[i] + r.dt / Z + t_hat * W[i];
        out.P_dP[i] = -Z / B * W[i];
    }
    for (int j = 0; j < kN; ++j) {
        const double sum_a = res.ax[j] - sa + sd * (1 - Rh[j]) + st * Th[j] + sxk[j] - sxx;
        // n dV/dn_j over V at constant T and P. Fluid j's own R appears because adding it also
        // changes the mixture's R; for an ideal gas with equal R the value is 1.
        const double v_hat = (kFluids[j].R * Z + R * Nd1[j]) / (R * B);
        for (int i = 0; i < kN; ++i) {
            const double N_ax = res.dx[i] * (1 - Rh[j]) + res.tx[i] * Th[j] + res.axx[i][j] -
                                sxk[i];
            // n dG[i]/dn_j at fixed T and V: the product rule over the terms of G, with Rn and Tn
            // as the changes of Rh and Th, and N_ax - sum_a as the change of ax[i] - sa.
            const double NG = Nd1[j] * (1 - Rh[i]) - r.d1 * Rn[i][j] + Nt1[j] * Th[i] +
                              r.t1 * Tn[i][j] + N_ax - sum_a;
            // Change of ln phi_i with moles of j at constant T and P: alphar gives G[j], G[i]
            // gives NG, ln Z gives -Nd1[j]/Z, and the last term is the volume's response.
            out.dn[i][j] = G[j] + NG - Nd1[j] / Z + v_hat * W[i];
        }
    }
}

}  // namespace

namespace {

// Every property of one phase from its residual part at (T, rho, x) with
// the composition derivatives.
void phase_from(const double* x, const Reducing& red, const Residual& res, double T, double rho,
                PhaseState& out) {
    const Reduced& r = res.r;
    double A0 = 0, T0 = 0, TT0 = 0;
    for (int i = 0; i < kN; ++i) {
        if (x[i] == 0) continue;
        const Fluid& f = kFluids[i];
        // The ideal part is reduced with the fluid's own critical point and weighted with its own
        // R, not with the mixture's reducing state and R.
        const Reduced id = ideal(f, f.T_crit / T, rho / f.rho_crit);
        const double w = x[i] * f.R;
        // The mixing term x ln x tends to 0 with x; for fractions up to DBL_EPSILON it is left
        // out, a change below about 1e-14 R.
        A0 += w * (id.a + (x[i] > DBL_EPSILON ? std::log(x[i]) : 0.0));
        T0 += w * id.t1;
        TT0 += w * id.t2;
    }
    const double R = gas_constant(x);
    out.T = T;
    out.rho = rho;
    for (int i = 0; i < kN; ++i) out.x[i] = x[i];
    out.M = molar_mass(x);
    out.R = R;
    out.Z = 1 + r.d1;
    out.P = rho * R * T * out.Z;
    const double A = 1 + r.d1 - r.dt, B = 1 + 2 * r.d1 + r.d2;
    out.cv = -TT0 - R * r.t2;
    // With A = B = 1, the dilute limit, this is cp = cv + R. As B approaches 0 cp grows without
    // bound, so it is meaningful at stable densities.
    out.cp = out.cv + R * A * A / B;
    // R T/M has the dimension of a squared speed. The square root is NaN where the bracket is
    // negative, which can happen at unstable densities.
    out.w = std::sqrt(R * T / out.M * (B + R * A * A / out.cv));
    out.h = R * T * (1 + r.t1 + r.d1) + T * T0;
    out.s = T0 + R * r.t1 - A0 - R * r.a;
    out.a = T * (A0 + R * r.a);
    out.dP_drho_T = R * T * B;
    out.dP_dT_rho = rho * R * A;
    out.kappa_T = 1 / (rho * out.dP_drho_T);
    out.beta_P = A / (T * B);
    // Zero for an ideal gas, where T beta_P = A/B = 1.
    out.joule_thomson = (T * out.beta_P - 1) / (rho * out.cp);
    double Th[kN], Tn[kN][kN], Rh[kN], Rn[kN][kN], G[kN];
    first_order(x, red, res, Th, Tn, Rh, Rn, G, out.ln_phi);
}

}  // namespace

void evaluate_phase(const double* x, const PairSetTable& set, double T, double rho,
                    PhaseState& out) {
    Reducing red;
    reducing(x, set, red);
    TauPowers tp;
    tau_powers(red.T / T, tp);
    Residual res;
    mixture_residual(x, set, tp, rho / red.rho, true, res);
    phase_from(x, red, res, T, rho, out);
}

void evaluate_phase(const double* x, const PairSetTable& set, const Reducing& red,
                    const DensitySearch& search, double T, double rho, PhaseState& out) {
    Residual res;
    // Order::all is needed because cv and cp read t2 and dt. The result is for the T of the
    // search; the T passed here enters the ideal part and the conversion to properties, so the two
    // must agree.
    mixture_residual(x, set, search, rho / red.rho, true, res, Order::all);
    phase_from(x, red, res, T, rho, out);
}

}  // namespace reference
}  // namespace vorn
