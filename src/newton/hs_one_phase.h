// One phase of the enthalpy and entropy solver: Newton steps in T, and the
// record of the state found.
#pragma once

#include "newton/hs_phase.h"

namespace vorn {
namespace newton {
namespace hs {
namespace detail {

enum class OnePhaseEnd { converged, below, above, failed };

// Newton steps in T on one phase of the feed's composition, inside [lo, hi];
// below (above) when the target lies below the value at lo (above the value
// at hi).
template <class M>
OnePhaseEnd one_phase_solve(M& m, const double* z, double P, double target, bool entropy,
                            bool liquid, double lo, double hi, double& T, Phase<M>& ph,
                            int& status) {
    const double lo0 = lo, hi0 = hi;
    bool at_lo = false, at_hi = false;
    Point prev;
    for (int it = 0; it < kSteps; ++it) {
        m.set_temperature(T);
        if (!evaluate_phase(m, T, P, z, liquid, false, entropy, ph, status)) return OnePhaseEnd::failed;
        const double f = value_of(ph.st.val, entropy) - target;
        if (!std::isfinite(f)) {
            status = status::kNotFinite;
            return OnePhaseEnd::failed;
        }
        if (std::fabs(f) <= kHsNewtonTol * target_scale<M>(target, T, entropy))
            return OnePhaseEnd::converged;
        if (T == lo0 && f > 0.0) return OnePhaseEnd::below;
        if (T == hi0 && f < 0.0) return OnePhaseEnd::above;
        if (f < 0.0)
            lo = T;
        else
            hi = T;
        const double cp = ph.st.val.cp;
        const double slope = entropy ? cp / T : cp;
        double step = cubic_step(f, slope, T, prev);
        prev = {true, T, f, slope};
        if (!std::isfinite(step)) step = 0.0;
        if (std::fabs(step) > kMaxTStepOne) step = std::copysign(kMaxTStepOne, step);
        double next = T + step;
        if (!(next > lo && next < hi)) {
            // a step out of the bracket: to the range end once, else bisection
            if (next <= lo && lo == lo0 && !at_lo) {
                next = lo0;
                at_lo = true;
            } else if (next >= hi && hi == hi0 && !at_hi) {
                next = hi0;
                at_hi = true;
            } else {
                next = 0.5 * (lo + hi);
            }
        }
        if (hi - lo <= 1e-15 * T && next != lo0 && next != hi0) {
            status = status::kNewtonNotConverged;
            return OnePhaseEnd::failed;
        }
        T = next;
    }
    status = status::kNewtonNotConverged;
    return OnePhaseEnd::failed;
}

// The state's record at T (eos and aux still set at T): the caloric value
// not searched for, transport of the phases present, then the record
// builder (all-phases flag 0), as HTVN writes its record.
template <class M>
void write_record(M& m, double P, double T, const typename M::Phase& liq,
                  const typename M::Phase& vap, double L, bool entropy, double* rec) {
    typename M::State st;
    st.liq = liq;
    st.vap = vap;
    st.liq.frac = L;
    st.vap.frac = 1.0 - L;
    for (typename M::Phase* ph : {&st.liq, &st.vap}) {
        if (ph == &st.liq ? L == 0.0 : L == 1.0) continue;
        m.complete(P, T, *ph, entropy);
    }
    m.state_record(P, T, st, rec);
}

}  // namespace detail
}  // namespace hs
}  // namespace newton
}  // namespace vorn
