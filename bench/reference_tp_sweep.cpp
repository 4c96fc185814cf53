// The reference model's T,P state over a dense grid: what it decides and
// what each state costs. A measuring aid beside the benchmarks, not a test.
//
//   vorn_reference_tp_sweep decisions FILE
//     every state of the grid (T 60-300 K by 1 K, P 0.01-20 MPa by factors
//     of 10^(1/40), the compositions below, and the critical region more
//     densely), once with a fresh workset and
//     once along each isobar with one workset kept from the state before:
//     status, phase count, the one phase's kind and the vapour fraction,
//     one line a state. Two builds' files compared with diff show where the
//     decisions moved.
//   vorn_reference_tp_sweep times [REPEATS]
//     every state of a coarser grid (T 60-300 K by 2 K, P 0.01-20 MPa by
//     factors of 10^(1/16)) timed with its own workset kept (primed by one
//     call), the median of REPEATS calls (default 101): the distribution and
//     the slowest states of each composition.
//   vorn_reference_tp_sweep records FILE
//     every state of the coarser grid, fresh workset: status and every
//     field of each phase's record to 17 digits, one line a state. Two
//     builds' files compared field by field show how far the results moved.
//   vorn_reference_tp_sweep state N2 AR O2 T P [REPEATS]
//     one state, the workset kept: its phases and median time.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "models/reference/reference.h"

namespace {

namespace ref = vorn::reference;
using Clock = std::chrono::steady_clock;

struct Feed {
    const char* name;
    double z[3];
};
constexpr Feed kFeeds[] = {
    {"air", {0.7812, 0.0093, 0.2095}},
    {"N2-O2_50", {0.5, 0.0, 0.5}},
    {"N2-Ar_50", {0.5, 0.5, 0.0}},
    {"Ar-O2_50", {0.0, 0.5, 0.5}},
    {"ternary_30_30_40", {0.3, 0.3, 0.4}},
    {"N2_rich", {0.95, 0.01, 0.04}},
    {"O2_rich", {0.05, 0.05, 0.9}},
    {"air_O2_enriched", {0.6, 0.01, 0.39}},
    {"N2", {1.0, 0.0, 0.0}},
};

// 'L' or 'V' for one phase (its root's kind), '2' for a split, '-' on failure.
char label(int rc, const ref::TpState& s) {
    if (rc != ref::kOk) return '-';
    if (s.phases == 2) return '2';
    return s.vapour_fraction == 0 ? 'L' : 'V';
}

int decisions(const char* path) {
    FILE* f = std::fopen(path, "w");
    if (!f) {
        std::perror(path);
        return 1;
    }
    std::fprintf(f, "feed T_K P_Pa fresh_rc fresh kept_rc kept fresh_beta kept_beta\n");
    // the whole range, then the critical region of air and its neighbours
    // (T 120-140 K by 0.1 K, P 2.5-5 MPa by 25 kPa for air, 62.5 kPa for
    // the other mixtures)
    struct Grid {
        int feeds, nP, nT;
        double P0, dP, T0, dT;   // dP 0: P0 10^(b/40)
    };
    const Grid grids[] = {{int(sizeof kFeeds / sizeof kFeeds[0]), 133, 241, 1.0e4, 0, 60, 1},
                          {1, 101, 201, 2.5e6, 2.5e4, 120, 0.1},
                          {8, 41, 201, 2.5e6, 6.25e4, 120, 0.1}};
    for (const Grid& g : grids)
    for (int k = 0; k < g.feeds; ++k)
        for (int b = 0; b < g.nP; ++b) {
            const Feed& feed = kFeeds[k];
            const double P = g.dP > 0 ? g.P0 + g.dP * b : g.P0 * std::pow(10.0, b / 40.0);
            ref::Workset kept;
            for (int a = 0; a < g.nT; ++a) {
                const double T = g.T0 + g.dT * a;
                ref::Workset fresh;
                ref::TpState s1, s2;
                const int rc1 = ref::tp_state(feed.z, T, P, s1, fresh);
                const int rc2 = ref::tp_state(feed.z, T, P, s2, kept);
                std::fprintf(f, "%s %.2f %.6e %d %c %d %c %.6f %.6f\n", feed.name, T, P, rc1,
                             label(rc1, s1), rc2, label(rc2, s2), s1.vapour_fraction,
                             s2.vapour_fraction);
            }
        }
    std::fclose(f);
    return 0;
}

void print_phase(FILE* f, const ref::PhaseState& p) {
    const double v[] = {p.T,  p.rho, p.P,     p.x[0],  p.x[1],        p.x[2],  p.M,
                        p.R,  p.Z,   p.h,     p.s,     p.a,           p.cv,    p.cp,
                        p.w,  p.joule_thomson, p.kappa_T, p.beta_P, p.dP_drho_T, p.dP_dT_rho,
                        p.ln_phi[0], p.ln_phi[1], p.ln_phi[2]};
    for (double x : v) std::fprintf(f, " %.17g", x);
}

int records(const char* path) {
    FILE* f = std::fopen(path, "w");
    if (!f) {
        std::perror(path);
        return 1;
    }
    for (const Feed& feed : kFeeds)
        for (int b = 0; b <= 60; ++b) {
            const double P = 1.0e4 * std::pow(10.0, b / 16.0);
            if (P > 20.0e6 * (1 + 1e-12)) break;
            for (int a = 0; a <= 120; ++a) {
                const double T = 60.0 + 2.0 * a;
                ref::Workset fresh;
                ref::TpState s;
                const int rc = ref::tp_state(feed.z, T, P, s, fresh);
                std::fprintf(f, "%s %.2f %.6e %d %d %.17g", feed.name, T, P, rc, s.phases,
                             s.vapour_fraction);
                print_phase(f, s.liquid);
                print_phase(f, s.vapour);
                std::fprintf(f, "\n");
            }
        }
    std::fclose(f);
    return 0;
}

double median_time(const double* z, double T, double P, int repeats, int& rc, int& phases) {
    ref::Workset work;
    ref::TpState out;
    rc = ref::tp_state(z, T, P, out, work);
    phases = out.phases;
    std::vector<double> t(repeats);
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = Clock::now();
        const int c = ref::tp_state(z, T, P, out, work);
        const auto t1 = Clock::now();
        if (c != ref::kOk) rc = c;
        t[r] = std::chrono::duration<double, std::micro>(t1 - t0).count();
    }
    std::nth_element(t.begin(), t.begin() + repeats / 2, t.end());
    return t[repeats / 2];
}

struct Timed {
    double us, T, P;
    int phases;
};

int times(int repeats) {
    std::printf("%-18s %6s %6s %6s %6s %6s  %s\n", "feed", "states", "mean", "p99", "max",
                ">3us", "slowest one-phase states (T K, P MPa, us)");
    for (const Feed& feed : kFeeds) {
        std::vector<Timed> one;
        double sum = 0;
        int n = 0;
        for (int b = 0; b <= 60; ++b) {
            const double P = 1.0e4 * std::pow(10.0, b / 16.0);
            if (P > 20.0e6 * (1 + 1e-12)) break;
            for (int a = 0; a <= 120; ++a) {
                const double T = 60.0 + 2.0 * a;
                int rc = 0, phases = 0;
                const double us = median_time(feed.z, T, P, repeats, rc, phases);
                if (rc != ref::kOk) continue;
                if (phases == 1) {
                    one.push_back({us, T, P, phases});
                    sum += us;
                    ++n;
                }
            }
        }
        std::sort(one.begin(), one.end(), [](const Timed& a, const Timed& b) { return a.us > b.us; });
        int over = 0;
        for (const Timed& t : one) over += t.us > 3.0;
        const double p99 = one.empty() ? 0 : one[one.size() / 100].us;
        std::printf("%-18s %6d %6.2f %6.2f %6.2f %6d ", feed.name, n, n ? sum / n : 0, p99,
                    one.empty() ? 0 : one[0].us, over);
        for (size_t k = 0; k < one.size() && k < 4; ++k)
            std::printf(" (%.0f, %.4g, %.2f)", one[k].T, one[k].P / 1e6, one[k].us);
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "decisions") == 0) return decisions(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "records") == 0) return records(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "times") == 0)
        return times(argc >= 3 ? std::max(1, std::atoi(argv[2])) : 101);
    if (argc >= 7 && std::strcmp(argv[1], "state") == 0) {
        const double z[3] = {std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4])};
        const double T = std::atof(argv[5]), P = std::atof(argv[6]);
        const int repeats = argc >= 8 ? std::max(1, std::atoi(argv[7])) : 1001;
        int rc = 0, phases = 0;
        const double us = median_time(z, T, P, repeats, rc, phases);
        std::printf("rc %d phases %d median %.3f us\n", rc, phases, us);
        return rc;
    }
    std::fprintf(stderr,
                 "usage: vorn_reference_tp_sweep decisions FILE | records FILE | times [REPEATS] |"
                 " state N2 AR O2 T P [REPEATS]\n");
    return 2;
}
