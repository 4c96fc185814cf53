/*
 * Builds the plots of the diagram commands: temperature against composition, the phase envelope,
 * P-h and T-s charts with their dome, and temperature against enthalpy. Except for the reference
 * model's envelope, which vorn_envelope traces in one call, a builder makes a list of points, lets
 * compute or compute_batch evaluate them, leaves out results that failed or carry a doubtful
 * warning, and converts the rest to display units. Envelope and dome lines are walked from one end
 * up to the first unusable point, refined once in that gap, and joined by an interpolated closure.
 * The finished Plot is returned, while remarks for the user go to the notes stream.
 */
#include "diagram.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <ostream>
#include <vector>

#include "compute.h"
#include "fields.h"
#include "vorn32.h"

namespace vorn::cli {
namespace {

// In all the diagrams here blue is the liquid or bubble side and red the vapour or dew side.
constexpr const char* kBlue = "#1f5fa8";
constexpr const char* kRed = "#c4302b";
constexpr const char* kGreen = "#2a8a3a";
constexpr const char* kGrey = "#333333";
constexpr const char* kClosure = "#7b2fbe";  // interpolated pieces: apart from every computed line
// Isotherms and isobars: as many colours as the default lines, none alike,
// none the dome's blue or red.
constexpr const char* kLineColours[] = {"#555555", "#2a8a3a", "#8a5a2a", "#6a3d9a", "#1f8a8a", "#a83279",
                                        "#b8860b", "#4682b4", "#e07b00", "#7f7f00", "#00a0c0", "#d45087"};

// Where the K-values of the saturation searches end their blend of the
// correlation into the equation of state: the lines change slope there.
constexpr double kBlendLow = 1.5e6, kBlendHigh = 2.5e6;  // Pa

// A pressure for a label: kPa below 1 MPa, MPa from there (SI); kPa in
// engineering units.
std::string pressure_label(double pa, UnitSystem u) {
    if (u == UnitSystem::SI && pa >= 1.0e6) return format_sig(pa / 1.0e6, 6) + " MPa";
    return format_sig(pa / 1000.0, 6) + " kPa";
}

std::string temperature_label(UnitSystem u) {
    return std::string("temperature T / ") + unit_of(Quantity::Temperature, u).text;
}

// Plotted points and the temperatures in labels and notes share this conversion, so they agree.
double shown_T(double kelvin, UnitSystem u) { return to_display(kelvin, Quantity::Temperature, u); }

// Always kPa, whatever the unit system, to match the pressure axes; pressure_label with its switch
// to MPa is used for the isobars' legend.
std::string pressure_text(double pa) {
    return format_sig(pa / 1000.0, 6) + " kPa";
}

std::string temperature_text(double kelvin, UnitSystem u) {
    return format_sig(shown_T(kelvin, u), 5) + " " + unit_of(Quantity::Temperature, u).text;
}

// The points a diagram leaves out of its curves: those that failed and those
// that carry a warning (left_out_of_diagrams), counted for the notes.
struct Omitted {
    // warnings is the union of the doubtful bits over the flagged points: it tells which kinds
    // occurred, not how often.
    size_t failed = 0, flagged = 0;
    uint32_t warnings = 0;
    // More than a test: each rejected result raises a counter, so call it once per result. Failure
    // is checked first, because a failed result has no warnings to show and would otherwise pass
    // as unflagged.
    bool keeps(const Result& r) {
        if (!r.ok) {
            ++failed;
            return false;
        }
        if (left_out_of_diagrams(r)) {
            ++flagged;
            warnings |= diagram_doubts(r);
            return false;
        }
        return true;
    }
    // Writes nothing when nothing was left out. total has to be the number of results given to
    // keeps, such as 2 * n in txy_diagram, or the shares in the notes are wrong.
    void report(std::ostream& notes, const char* who, size_t total, const char* what) const {
        if (failed)
            notes << who << ": " << failed << " of " << total << " " << what
                  << " did not converge and are left out\n";
        if (flagged)
            notes << who << ": " << flagged << " of " << total << " " << what
                  << " carry warnings (" << warning_cell(warnings) << ") and are left out\n";
    }
};

}  // namespace

// Evaluates the same row of mixtures twice, as bubble and as dew points. Argon stays fixed,
// nitrogen runs from 0 to 1 - argon, and oxygen takes the rest. Result k belongs to mixture k in
// both lists.
Plot txy_diagram(const TxyOptions& o, std::ostream& notes) {
    // At least two mixtures, since n - 1 is a divisor below.
    const int n = std::max(o.points, 2);
    const double top = 1.0 - o.argon;
    std::vector<Point> bubble(n), dew(n);
    for (int k = 0; k < n; ++k) {
        // The last mixture is set outright, because rounding in the product and the subtraction
        // could leave a tiny, even negative, oxygen fraction where exactly 0.0 is wanted. With
        // argon 0.01 and n = 3, x takes the values 0, 0.495 and 0.99.
        const double x = k == n - 1 ? top : top * k / (n - 1);
        Point p;
        p.z = {x, o.argon, k == n - 1 ? 0.0 : 1.0 - o.argon - x};
        p.P = o.P;
        p.L = 1.0;
        bubble[k] = p;
        p.L = 0.0;
        dew[k] = p;
    }
    // On the equation of state both lists go to Tsat and L tells bubble from dew. The K-value
    // model has a routine for each side and does not receive L.
    const bool eos = o.method == SatMethod::EOS;
    const std::vector<Result> rb = compute_batch(eos ? Routine::Tsat : Routine::Bubble, bubble, o.threads);
    const std::vector<Result> rd = compute_batch(eos ? Routine::Tsat : Routine::Dew, dew, o.threads);

    Plot plot;
    plot.title = "Nitrogen–oxygen at P = " + pressure_text(o.P) + ", argon mole fraction " +
                 format_sig(o.argon, 4) + (eos ? " (TLVN, equation of state)" : " (BUBBLE/DEW, K-value model)");
    plot.xlabel = "nitrogen mole fraction x_{N2} (liquid), y_{N2} (vapour) / mol/mol";
    plot.ylabel = temperature_label(o.units);
    plot.key_position = "top right";
    Series liquid{"bubble line (saturated liquid)", "linespoints", kBlue, {}};
    Series vapour{"dew line (saturated vapour)", "linespoints", kRed, {}};
    Omitted omitted;
    // Each side is filtered on its own, so a mixture whose dew point failed still appears on the
    // bubble line. The feed's nitrogen fraction serves both curves: at the bubble point the liquid
    // has the feed's composition, at the dew point the vapour has it.
    for (int k = 0; k < n; ++k) {
        if (omitted.keeps(rb[k]))
            liquid.xy.emplace_back(bubble[k].z[0], shown_T(rb[k].rec[VORN_FIELD_TEMPERATURE], o.units));
        if (omitted.keeps(rd[k]))
            vapour.xy.emplace_back(dew[k].z[0], shown_T(rd[k].rec[VORN_FIELD_TEMPERATURE], o.units));
    }
    plot.series = {liquid, vapour};
    check_not_empty(plot, "no bubble or dew point of the " + std::to_string(n) + " mixtures converged at P = " +
                              pressure_text(o.P) + " (above the critical region of every mixture?)");
    omitted.report(notes, "vorn diagram txy", 2 * n, "saturation points");
    return plot;
}

double envelope_start(const Composition& c) {
    // 64 K, or the lowest triple point of the feed's components when that is
    // higher: the library's below_triple_point rule, so that the liquid of a
    // mixture (air's, with its 0.93 % argon) is drawn down to where its main
    // components freeze, and a pure fluid's from its own triple point.
    double lowest = 1e300;
    // Only components that are present count. For pure argon the minimum is argon's own triple
    // point, near 83.8 K, and becomes the start; any share of nitrogen or oxygen brings the
    // minimum below 64 K, and 64 K is used.
    for (int i = 0; i < 3; ++i)
        if (c.z[i] > 0.0) lowest = std::min(lowest, vorn_triple_point(i));
    // A value of 1e300 here means that no fraction was positive; 64 K then stands.
    return std::max(64.0, lowest < 1e300 ? lowest : 0.0);
}

namespace {

// A point the line goes through: computed, and without a warning that puts
// its temperature or pressure in doubt (near-critical phases, say).
bool converged(const Result& r) { return r.ok && !left_out_of_diagrams(r); }

// One line: PLVN in temperature, then TLVN in pressure. ended_by collects the
// warnings of points that ended it.
Line trace_line(const EnvelopeOptions& o, double T0, double L, uint32_t& ended_by) {
    const double high = temperature_high();
    // A step of zero or less counts as not given and becomes 0.5 K.
    const double step = o.step > 0.0 ? o.step : 0.5;
    // Evaluates one saturation line at the values xs, which are temperatures for Psat and
    // pressures for Tsat. Result k belongs to xs[k], which walk relies on to find the gap it
    // refines.
    auto sat = [&](Routine r, const std::vector<double>& xs) {
        std::vector<Point> pts;
        for (double x : xs) {
            Point p;
            p.z = o.composition.z;
            (r == Routine::Psat ? p.T : p.P) = x;
            p.L = L;
            pts.push_back(p);
        }
        return compute_batch(r, pts, o.threads);
    };
    // Runs along xs until the first failure; then once more on a grid ten
    // times finer in the failed interval.
    Line line;
    auto walk = [&](Routine r, std::vector<double> xs) {
        // If 100 K is good and 100.5 K fails, the second pass tries 100.05, 100.10 and so on to
        // 100.45 K and stops at its first failure. Points behind a failure are dropped even when
        // they converged, so that a line has no holes.
        for (int pass = 0; pass < 2 && !xs.empty(); ++pass) {
            const std::vector<Result> res = sat(r, xs);
            size_t k = 0;
            for (; k < res.size() && converged(res[k]); ++k)
                line.emplace_back(res[k].rec[VORN_FIELD_TEMPERATURE], res[k].rec[VORN_FIELD_PRESSURE]);
            // Only the point that stopped the walk is recorded, in either pass. One that failed
            // outright adds nothing, because its warnings are 0.
            if (k < res.size()) ended_by |= diagram_doubts(res[k]);
            if (k == res.size() || pass == 1) break;
            // When the very first point fails, a Tsat walk can still refine from the pressure the
            // line has already reached. A Psat walk has no such start; the 0.0 then ends it on the
            // next line.
            const double from = k > 0 ? xs[k - 1] : (r == Routine::Psat ? 0.0 : line.empty() ? 0.0 : line.back().second);
            if (!(from > 0.0)) break;
            const double width = xs[k] - from;
            xs.clear();
            for (int j = 1; j < 10; ++j) xs.push_back(from + width * j / 10.0);
        }
    };
    std::vector<double> temps;
    // The window is open, so its upper bound is not tried. That T0 lies above the lower bound is
    // seen to by trace_envelope.
    for (double T = T0; T < high; T += step) temps.push_back(T);
    walk(Routine::Psat, temps);
    // The second leg starts from the last pressure reached, so without a first leg there is
    // nothing to continue.
    if (line.empty()) return line;
    // Upwards in pressure from the last point, steps of 0.5 % (of the
    // pressure reached) up to 3 times that pressure.
    const double P_last = line.back().second;
    // The steps are equal in size, not growing: from 1 MPa the grid is 1.005, 1.010 and so on, and
    // 400 steps of 0.005 MPa end at 3 MPa.
    const double dP = 0.005 * P_last;
    std::vector<double> pressures;
    for (int j = 1; j <= 400; ++j) pressures.push_back(P_last + dP * j);
    // At least 1, as an empty line has already returned, so line[k - 1] below exists even for the
    // first point of the pressure leg.
    const size_t before = line.size();
    walk(Routine::Tsat, pressures);
    // TLVN may land on a temperature below the line's own: keep a point only
    // while the line goes on from where it was (temperatures within 2 steps).
    for (size_t k = before; k < line.size(); ++k)
        if (std::fabs(line[k].first - line[k - 1].first) > 2.0 * step) {
            // Cuts the jumping point and everything behind it, since later points would continue
            // from the wrong temperature.
            line.resize(k);
            break;
        }
    return line;
}

// A cubic from a to b leaving a in direction da and arriving at b in
// direction db, in (T, ln P) scaled by the envelope's ranges.
Line closure_curve(const Line& bubble, const Line& dew, double T_range, double lnP_range) {
    // A cubic Hermite curve in scaled coordinates. Each line must have two points to give its end
    // a direction; otherwise the curve stays empty. Both ranges are divisors and must be positive,
    // which trace_envelope checks before calling.
    Line c;
    if (bubble.size() < 2 || dew.size() < 2) return c;
    // Uses ln P because the envelope's pressure axis is logarithmic. Dividing by the ranges makes
    // kelvins and logarithms comparable, so that lengths and directions mean the same along both
    // axes.
    auto scaled = [&](const std::pair<double, double>& p) {
        return std::pair<double, double>{p.first / T_range, std::log(p.second) / lnP_range};
    };
    const auto a = scaled(bubble.back()), a0 = scaled(bubble[bubble.size() - 2]);
    const auto b = scaled(dew.back()), b0 = scaled(dew[dew.size() - 2]);
    // The length of the gap also scales both end directions below, so the bend stays in proportion
    // to it. A length of zero means the lines already meet and nothing is left to close.
    const double chord = std::hypot(b.first - a.first, b.second - a.second);
    if (!(chord > 0.0)) return c;
    auto unit = [](double x, double y) {
        // Two equal points give a zero direction instead of a division by zero.
        const double n = std::hypot(x, y);
        return n > 0.0 ? std::pair<double, double>{x / n, y / n} : std::pair<double, double>{0.0, 0.0};
    };
    const auto ta = unit(a.first - a0.first, a.second - a0.second);  // the bubble line going on
    const auto tb = unit(b0.first - b.first, b0.second - b.second);  // against the dew line's direction
    constexpr int kSteps = 40;
    // Gives 41 points with t from 0 to 1. At t = 0 only h00 is 1 and at t = 1 only h01, the other
    // weights being 0, so the curve starts on the bubble line's end and finishes on the dew
    // line's. Halfway the weights h00, h10, h01 and h11 are 0.5, 0.125, 0.5 and -0.125.
    for (int k = 0; k <= kSteps; ++k) {
        const double t = static_cast<double>(k) / kSteps;
        const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
        const double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
        const double x = h00 * a.first + h10 * chord * ta.first + h01 * b.first + h11 * chord * tb.first;
        const double y = h00 * a.second + h10 * chord * ta.second + h01 * b.second + h11 * chord * tb.second;
        // Undoes scaled, back to K and Pa.
        c.emplace_back(x * T_range, std::exp(y * lnP_range));
    }
    return c;
}

}  // namespace

// Traces both lines from one start temperature, then reads the extremes off their points. A
// maximum that lies beyond the ends of the lines is therefore not found; envelope_diagram marks an
// extreme that sits on an end.
Envelope trace_envelope(const EnvelopeOptions& o) {
    Envelope e;
    const double low = temperature_low();
    e.T_start = o.T_min > 0.0 ? o.T_min : envelope_start(o.composition);
    // A start on or below the window's open lower bound moves to the next whole kelvin above it: a
    // bound of 63.15 K gives 64 K, and so does one of exactly 63 K.
    if (!(e.T_start > low)) e.T_start = std::floor(low) + 1.0;
    e.bubble = trace_line(o, e.T_start, 1.0, e.ended_by);
    e.dew = trace_line(o, e.T_start, 0.0, e.ended_by);
    double T_lo = 1e300, T_hi = 0.0, P_lo = 1e300, P_hi = 0.0;
    for (const Line* l : {&e.bubble, &e.dew})
        for (const auto& p : *l) {
            // The comparison is strict, so among equal pressures the first point met stays, with
            // the bubble line read before the dew line.
            if (p.second > e.cricondenbar.second) e.cricondenbar = p;
            if (p.first > e.cricondentherm.first) e.cricondentherm = p;
            T_lo = std::min(T_lo, p.first), T_hi = std::max(T_hi, p.first);
            P_lo = std::min(P_lo, p.second), P_hi = std::max(P_hi, p.second);
        }
    // With no points at all T_hi is still 0 and T_lo 1e300, so the test fails and the closure
    // stays empty. It also keeps out ranges of zero, which closure_curve would divide by.
    if (T_hi > T_lo && P_hi > P_lo)
        e.closure = closure_curve(e.bubble, e.dew, T_hi - T_lo, std::log(P_hi / P_lo));
    return e;
}

namespace {

// The reference model's envelope: one line from vorn_envelope, drawn as the
// bubble side up to the critical point and the dew side on from it.
Plot reference_envelope_diagram(const EnvelopeOptions& o, std::ostream& notes) {
    // The size of the arrays and also the capacity told to the library; count says how many
    // entries hold points.
    const int n = VORN_ENVELOPE_POINTS;
    std::vector<double> T(n), P(n), rho_liquid(n), rho_vapour(n);
    std::vector<int32_t> dew(n);
    // status starts at -1 so that a call that leaves it untouched is not taken for a success.
    int32_t count = 0, status = -1;
    double critical[3], bar[2], therm[2];
    struct Handle {
        // Held by a local struct so that the destructor releases the workspace on every way out,
        // the exceptions thrown below included.
        vorn_workspace* ws = vorn_workspace_create();
        ~Handle() { vorn_workspace_destroy(ws); }
    } h;
    if (!h.ws) throw std::bad_alloc();
    vorn_envelope(h.ws, 1, o.composition.z.data(), n, T.data(), P.data(), rho_liquid.data(), rho_vapour.data(),
                  dew.data(), &count, critical, bar, therm, &status);
    // VORN_NEWTON_NOT_CONVERGED is let through: the points traced before the stop are still drawn,
    // and a note below tells where the line ends.
    if (status != VORN_OK && status != VORN_NEWTON_NOT_CONVERGED)
        throw EmptyPlotError("no envelope of " + describe(o.composition) + " on the reference model: " +
                             vorn_status_message(status) + " (a pure fluid has none)");
    // A first entry that is not finite means the point was not found; bar and therm are tested the
    // same way below.
    const bool found = std::isfinite(critical[0]);
    Plot plot;
    plot.title = "Phase envelope of " + describe(o.composition) + " (reference equations of state)";
    plot.xlabel = temperature_label(o.units);
    plot.ylabel = "pressure P / kPa";
    plot.logy = true;
    plot.key_position = "bottom right";
    auto shown = [&](double T_K, double P_Pa) { return std::pair<double, double>{shown_T(T_K, o.units), P_Pa / 1000.0}; };
    Series bubble{"bubble line (saturated liquid), reference model", "lines", kBlue, {}};
    Series dewl{"dew line (saturated vapour), reference model", "lines", kRed, {}};
    for (int i = 0; i < count; ++i) (dew[i] ? dewl : bubble).xy.push_back(shown(T[i], P[i]));
    // the two sides meet at the critical point
    if (found && !bubble.xy.empty() && !dewl.xy.empty()) {
        bubble.xy.push_back(shown(critical[0], critical[1]));
        // Goes to the front here but to the end of the bubble side, because the points run up the
        // bubble line and on along the dew line. Appended at the end, it would draw a stroke back
        // across the plot.
        dewl.xy.insert(dewl.xy.begin(), shown(critical[0], critical[1]));
    }
    plot.series = {bubble, dewl};
    // Checked before the marker series are added, so that only the points of the two lines count.
    check_not_empty(plot, "no point of the envelope of " + describe(o.composition) + " on the reference model");
    auto point_text = [&](double T_K, double P_Pa) {
        return pressure_text(P_Pa) + " at " + temperature_text(T_K, o.units);
    };
    if (found)
        plot.series.push_back(Series{"critical point " + point_text(critical[0], critical[1]), "points", kClosure,
                                     {shown(critical[0], critical[1])}});
    if (std::isfinite(bar[0]))
        plot.series.push_back(
            Series{"cricondenbar " + point_text(bar[0], bar[1]), "points", kGreen, {shown(bar[0], bar[1])}});
    if (std::isfinite(therm[0]))
        plot.series.push_back(
            Series{"cricondentherm " + point_text(therm[0], therm[1]), "points", kGrey, {shown(therm[0], therm[1])}});
    const char* name = "vorn diagram envelope";
    // Reads the first and the last traced point, so count must be at least 1 here.
    notes << name << ": reference model, " << count << " points traced from " << point_text(T[0], P[0]) << " to "
          << point_text(T[count - 1], P[count - 1]) << "\n";
    if (status != VORN_OK)
        notes << name << ": the tracing stopped short of the dew side (" << vorn_status_message(status)
              << "): the points so far are drawn\n";
    if (found)
        notes << name << ": critical point " << point_text(critical[0], critical[1]) << ", " << critical[2]
              << " mol/m3\n";
    else
        notes << name << ": no critical point found\n";
    if (std::isfinite(bar[0])) notes << name << ": cricondenbar " << point_text(bar[0], bar[1]) << "\n";
    if (std::isfinite(therm[0])) notes << name << ": cricondentherm " << point_text(therm[0], therm[1]) << "\n";
    return plot;
}

}  // namespace

// Model 1 takes the separate tracing of the reference model. Any other value uses the legacy
// searches, whose two lines end at the first unusable point and are joined by a dashed closure.
Plot envelope_diagram(const EnvelopeOptions& o, std::ostream& notes) {
    if (o.model == 1) return reference_envelope_diagram(o, notes);
    const Envelope e = trace_envelope(o);
    Plot plot;
    plot.title = "Phase envelope of " + describe(o.composition) + " (PLVN and TLVN, equation of state)";
    plot.xlabel = temperature_label(o.units);
    plot.ylabel = "pressure P / kPa";
    plot.logy = true;
    plot.key_position = "bottom right";  // the lines run from the bottom left to the critical end, top right
    // The change to display units happens here and in the label texts, so e stays in K and Pa and
    // the comparisons below work on SI values.
    auto to_series = [&](const Line& xy, const std::string& title, const char* style, const char* colour) {
        Series s{title, style, colour, {}};
        for (const auto& p : xy) s.xy.emplace_back(shown_T(p.first, o.units), p.second / 1000.0);
        return s;
    };
    plot.series.push_back(to_series(e.bubble, "bubble line (saturated liquid)", "lines", kBlue));
    plot.series.push_back(to_series(e.dew, "dew line (saturated vapour)", "lines", kRed));
    plot.series.push_back(to_series(e.closure, "closure toward the critical region (interpolated: no search converges)",
                                    "dashed", kClosure));
    check_not_empty(plot, "no bubble or dew point of " + describe(o.composition) + " converged from " +
                              temperature_text(e.T_start, o.units));
    auto point_text = [&](const std::pair<double, double>& p) {
        return pressure_text(p.second) + " at " + temperature_text(p.first, o.units);
    };
    // Exact equality works because trace_envelope copied the extreme from one of these very points
    // without arithmetic. A maximum on the last point may still have been rising, which the end
    // note tells the reader.
    const bool at_end_bar = (!e.bubble.empty() && e.cricondenbar == e.bubble.back()) ||
                            (!e.dew.empty() && e.cricondenbar == e.dew.back());
    const bool at_end_therm = (!e.bubble.empty() && e.cricondentherm == e.bubble.back()) ||
                              (!e.dew.empty() && e.cricondentherm == e.dew.back());
    const char* end_note = " (at the end of a converged line: the true one may lie in the closure)";
    // Two markers within a kelvin and 3 % of each other would be drawn
    // on each other: one marker then names both.
    const bool together = std::fabs(e.cricondenbar.first - e.cricondentherm.first) < 1.0 &&
                          std::fabs(e.cricondenbar.second / e.cricondentherm.second - 1.0) < 0.03;
    // For example, 3.770 MPa at 132.5 K and 3.745 MPa at 132.6 K are 0.1 K and about 0.7 % apart
    // and share one marker, placed at the cricondenbar; its title still gives both points.
    if (together) {
        plot.series.push_back(to_series({e.cricondenbar},
                                        "cricondenbar " + point_text(e.cricondenbar) + " and cricondentherm " +
                                            point_text(e.cricondentherm),
                                        "points", kGreen));
    } else {
        plot.series.push_back(to_series({e.cricondenbar}, "cricondenbar " + point_text(e.cricondenbar), "points", kGreen));
        plot.series.push_back(
            to_series({e.cricondentherm}, "cricondentherm " + point_text(e.cricondentherm), "points", kGrey));
    }
    auto span = [&](const Line& l, const char* name) {
        if (l.empty())
            notes << "vorn diagram envelope: no " << name << " point converged from "
                  << temperature_text(e.T_start, o.units) << "\n";
        else
            notes << "vorn diagram envelope: " << name << " line from " << temperature_text(l.front().first, o.units)
                  << " to " << point_text(l.back()) << "\n";
    };
    span(e.bubble, "bubble");
    span(e.dew, "dew");
    // The note speaks for both lines, so the loop stops at the first one that ends above the
    // blend.
    for (const Line* l : {&e.bubble, &e.dew})
        if (!l->empty() && l->back().second > kBlendHigh) {
            notes << "vorn diagram envelope: the lines change slope at " << pressure_text(kBlendHigh)
                  << ", where the saturation searches' K-values end their blend of the correlation (below "
                  << pressure_text(kBlendLow) << ") into the equation of state\n";
            break;
        }
    if (e.ended_by)
        notes << "vorn diagram envelope: points with warnings (" << warning_cell(e.ended_by)
              << ") are left out; a line ends at the first of them\n";
    notes << "vorn diagram envelope: cricondenbar " << point_text(e.cricondenbar) << (at_end_bar ? end_note : "")
          << "\n";
    notes << "vorn diagram envelope: cricondentherm " << point_text(e.cricondentherm) << (at_end_therm ? end_note : "")
          << "\n";
    return plot;
}

// Returns SI values for every choice: isotherms in K for a P-h diagram, isobars in Pa for a T-s
// diagram. The values that are round in °C are converted here, so -200 °C becomes 73.15 K.
std::vector<double> default_cycle_lines(CycleKind kind, UnitSystem units) {
    if (kind == CycleKind::PH && units == UnitSystem::Engineering) {
        // Round values in the unit shown: -200 °C ... 25 °C.
        std::vector<double> kelvin;
        for (double c : {-200.0, -190.0, -180.0, -170.0, -160.0, -150.0, -140.0, -130.0, -110.0, -70.0, -20.0, 25.0})
            kelvin.push_back(c + 273.15);
        return kelvin;
    }
    if (kind == CycleKind::PH) return {70, 80, 90, 100, 110, 120, 130, 140, 160, 200, 250, 300};
    return {1e5, 2e5, 5e5, 1e6, 2e6, 3e6, 5e6};
}

// Serves both kinds of diagram, with ph choosing the axes and the meaning of o.lines: temperatures
// in K for isotherms, pressures in Pa for isobars. The dome is traced first with Tsat, then each
// line becomes a series of State results.
Plot cycle_diagram(const CycleOptions& o, std::ostream& notes) {
    const bool ph = o.kind == CycleKind::PH;
    const Display& d = o.display;
    // The axis quantity of a record: enthalpy (ph) or entropy (ts) of a field group.
    const Field* liquid = find_field(ph ? "liquid_enthalpy" : "liquid_entropy");
    const Field* vapour = find_field(ph ? "vapour_enthalpy" : "vapour_entropy");
    const Field* mixture = find_field(ph ? "mixture_enthalpy" : "mixture_entropy");
    const Quantity P_q = Quantity::Pressure;
    // Pressure in kPa on both unit systems, as on the envelope.
    auto y_of = [&](const Result& r) {
        return ph ? r.rec[VORN_FIELD_PRESSURE] / 1000.0
                  : to_display(r.rec[VORN_FIELD_TEMPERATURE], Quantity::Temperature, d.system);
    };
    // f decides whose property goes on the horizontal axis: the liquid's for the bubble line, the
    // vapour's for the dew line and the mixture's for isotherms and isobars.
    auto point_of = [&](const Result& r, const Field* f) {
        return std::pair<double, double>{shown_value(*f, r.rec.data(), d), y_of(r)};
    };

    // The dome.
    auto sat_line = [&](double L, const Field* f) {
        std::vector<double> pressures;
        const int n = 120;
        const double top = 1.0e7;
        // Spaces the pressures evenly in ln P from P_min to 10 MPa, which needs a positive P_min.
        // From 1e5 Pa, each of the 120 pressures is about 3.9 % above the one before.
        for (int k = 0; k < n; ++k) pressures.push_back(o.P_min * std::pow(top / o.P_min, static_cast<double>(k) / (n - 1)));
        Series s;
        // Walks like trace_line, with nine finer points in the gap on the second pass. If the
        // first pressure already fails, the line ends at once, as there is no good pressure below
        // it to refine from.
        for (int pass = 0; pass < 2 && !pressures.empty(); ++pass) {
            std::vector<Point> pts;
            for (double P : pressures) {
                Point p;
                p.z = o.composition.z;
                p.P = P;
                p.L = L;
                pts.push_back(p);
            }
            const std::vector<Result> res = compute_batch(Routine::Tsat, pts, o.threads);
            size_t k = 0;
            for (; k < res.size() && converged(res[k]); ++k) s.xy.push_back(point_of(res[k], f));
            if (k == res.size() || k == 0 || pass == 1) break;
            const double from = pressures[k - 1], width = pressures[k] - from;
            pressures.clear();
            for (int j = 1; j < 10; ++j) pressures.push_back(from + width * j / 10.0);
        }
        return s;
    };
    Series bubble = sat_line(1.0, liquid);
    bubble.title = "bubble line";
    bubble.style = "lines";
    bubble.colour = kBlue;
    Series dew = sat_line(0.0, vapour);
    dew.title = "dew line";
    dew.style = "lines";
    dew.colour = kRed;

    Plot plot;
    plot.series = {bubble, dew};
    // Just a straight segment between the two ends, unlike the curved closure of the envelope; it
    // needs a point on both sides.
    if (!bubble.xy.empty() && !dew.xy.empty())
        plot.series.push_back(Series{"closure (interpolated)", "dashed", kClosure,
                                     {bubble.xy.back(), dew.xy.back()}});
    // Isotherms or isobars.
    Omitted omitted;
    size_t total = 0;
    for (size_t i = 0; i < o.lines.size(); ++i) {
        const double v = o.lines[i];
        std::vector<Point> pts;
        const int n = std::max(o.points, 10);
        for (int k = 0; k < n; ++k) {
            Point p;
            p.z = o.composition.z;
            // Runs from 0 to 1 along the line. Pressures are spaced by ratio to suit the
            // logarithmic axis, so halfway from 1e5 to 1e7 Pa is 1e6 Pa; temperatures are spaced
            // evenly.
            const double t = static_cast<double>(k) / (n - 1);
            if (ph) {
                p.T = v;
                p.P = o.P_min * std::pow(o.P_max / o.P_min, t);
            } else {
                p.P = v;
                p.T = o.T_min + (o.T_max - o.T_min) * t;
            }
            pts.push_back(p);
        }
        if (!ph) {  // the isobar's own bubble and dew temperatures, so its corners are sharp
            for (double L : {1.0, 0.0}) {
                Point sp;
                sp.z = o.composition.z;
                sp.P = v;
                sp.L = L;
                const Result r = compute(Routine::Tsat, sp);
                // Without this corner the isobar is drawn from its regular points alone. These
                // searches are not counted among the omitted states.
                if (!converged(r)) continue;
                // Just inside the two-phase region and just outside it.
                const double T = r.rec[VORN_FIELD_TEMPERATURE];
                // Around the bubble point the lower temperature is liquid and the upper one
                // two-phase; around the dew point they are two-phase and vapour. Points outside
                // the diagram's range are not added.
                for (double dT : {-1e-6, 1e-6}) {
                    Point p;
                    p.z = o.composition.z;
                    p.P = v;
                    p.T = T + dT;
                    if (p.T > o.T_min && p.T < o.T_max) pts.push_back(p);
                }
            }
            // The corner points were appended at the end, and a series is drawn in list order:
            // unsorted, the line would jump back to its corners.
            std::sort(pts.begin(), pts.end(), [](const Point& a, const Point& b) { return a.T < b.T; });
        }
        const std::vector<Result> res = compute_batch(Routine::State, pts, o.threads);
        Series s;
        s.style = "lines";
        // The index wraps after the 12 colours, so a 13th line gets the first colour again.
        s.colour = kLineColours[i % (sizeof kLineColours / sizeof kLineColours[0])];
        s.title = ph ? "T = " + temperature_text(v, d.system) : "P = " + pressure_label(v, d.system);
        for (const Result& r : res) {
            // Counted per result, so the added corner points are included and the total agrees
            // with what keeps has seen.
            ++total;
            if (omitted.keeps(r)) s.xy.push_back(point_of(r, mixture));
        }
        plot.series.push_back(s);
    }
    const std::string x_unit = shown_unit(*mixture, d).text;
    const std::string basis = d.basis == Basis::Mass ? "specific " : "molar ";
    const std::string x_label = basis + (ph ? "enthalpy h / " : "entropy s / ") + x_unit;
    plot.title = std::string(ph ? "P-h diagram" : "T-s diagram") + " of " + describe(o.composition);
    plot.xlabel = x_label;
    if (ph) {
        plot.ylabel = "pressure P / kPa";
        plot.logy = true;
        plot.ymin = o.P_min / 1000.0;  // the axis spans the isotherms' pressures, no further
        plot.ymax = o.P_max / 1000.0;
        plot.key_position = "outside right top";
    } else {
        plot.ylabel = temperature_label(d.system);
        plot.key_position = "outside right top";
    }
    check_not_empty(plot, "no saturation point and no state of " + describe(o.composition) + " converged");
    const char* name = ph ? "vorn diagram ph" : "vorn diagram ts";
    if (!bubble.xy.empty() && !dew.xy.empty())
        notes << name << ": saturation dome up to " << format_sig(bubble.xy.back().second, 6) << " / "
              << format_sig(dew.xy.back().second, 6) << " " << (ph ? unit_of(P_q, d.system).text : unit_of(Quantity::Temperature, d.system).text)
              << " (bubble / dew line ends, where TLVN stops converging)\n";
    // The dome's ends are held in kPa, so the factor 1000 brings them back to Pa for the
    // comparison with kBlendHigh. On a T-s diagram the second coordinate is a temperature, so 0.0
    // stands in and the test below does not depend on it.
    const double dome_top = ph ? 1000.0 * std::max(bubble.xy.empty() ? 0.0 : bubble.xy.back().second,
                                                   dew.xy.empty() ? 0.0 : dew.xy.back().second)
                               : 0.0;
    if (!ph || dome_top > kBlendHigh)  // a T-s dome always reaches past it
        notes << name << ": the dome changes slope at " << pressure_text(kBlendHigh)
              << ", where the saturation searches' K-values end their blend of the correlation (below "
              << pressure_text(kBlendLow) << ") into the equation of state (on air's dew line near 123.5 K)\n";
    omitted.report(notes, name, total, "states");
    return plot;
}

// Searches the bubble and dew temperatures first, because they set the default range, the extra
// points between them and the joints of the three series. Without both, the sweep still runs, with
// a note and a fixed default range.
Plot th_diagram(const ThOptions& o, std::ostream& notes) {
    const double low = vorn_temperature_low();
    const double high = vorn_temperature_high();
    Point sat;
    sat.z = o.composition.z;
    sat.P = o.P;
    sat.L = 1.0;
    const Result rb = compute(Routine::Tsat, sat);
    sat.L = 0.0;
    const Result rd = compute(Routine::Tsat, sat);
    // One usable saturation point is not enough, as the two-phase stretch needs both ends.
    // Otherwise Tb and Td stay 0.0 and must be read only when two_phase is true.
    const bool two_phase = rb.ok && rd.ok && !left_out_of_diagrams(rb) && !left_out_of_diagrams(rd);
    const double Tb = two_phase ? rb.rec[VORN_FIELD_TEMPERATURE] : 0.0;
    const double Td = two_phase ? rd.rec[VORN_FIELD_TEMPERATURE] : 0.0;
    if (!two_phase)
        notes << "vorn diagram th: no bubble and dew point at " << pressure_text(o.P)
              << " (TLVN status " << (rb.ok ? rd.status : rb.status) << "); plotting a single-phase sweep\n";

    // A positive limit given by the caller wins, each on its own. By default, Tb = 78.9 K and Td =
    // 81.7 K give a range from 63.9 to 106.7 K before the window is applied.
    double T_min = o.T_min > 0.0 ? o.T_min : (two_phase ? Tb - 15.0 : 70.0);
    double T_max = o.T_max > 0.0 ? o.T_max : (two_phase ? Td + 25.0 : 160.0);
    // The window is open, so the range keeps 0.01 K away from its bounds. Clamping can turn the
    // limits round, for instance when T_min was given above the window; the test below then
    // reports an empty range.
    T_min = std::max(T_min, low + 0.01);
    T_max = std::min(T_max, high - 0.01);
    if (!(T_max > T_min))
        throw UsageError("the temperature range of the diagram is empty (" + temperature_text(T_min, o.units) +
                         " to " + temperature_text(T_max, o.units) + ")");

    std::vector<double> temps;
    const int n = std::max(o.points, 10);
    for (int k = 0; k < n; ++k) temps.push_back(T_min + (T_max - T_min) * k / (n - 1));
    if (two_phase) {  // the phase change gets its own points
        // Leaves out both ends, since the saturation results themselves are joined on later. With
        // n = 10 this adds four points, at one to four fifths of the way from Tb to Td.
        for (int k = 1; k < n / 2; ++k) {
            const double T = Tb + (Td - Tb) * k / (n / 2);
            if (T > T_min && T < T_max) temps.push_back(T);
        }
    }
    // The extra points fall inside the regular sweep; in order of temperature each of the three
    // series comes out ready to draw.
    std::sort(temps.begin(), temps.end());
    std::vector<Point> pts;
    for (double T : temps) {
        Point p;
        p.z = o.composition.z;
        p.P = o.P;
        p.T = T;
        pts.push_back(p);
    }
    const std::vector<Result> res = compute_batch(Routine::State, pts, o.threads);

    Plot plot;
    plot.title = "Temperature against enthalpy of " + describe(o.composition) + " at P = " + pressure_text(o.P) +
                 " (HTVN)";
    const Display shown{o.units, o.basis};
    const Field* h_field = find_field("mixture_enthalpy");
    auto h_of = [&](const Result& r) { return shown_value(*h_field, r.rec.data(), shown); };
    plot.xlabel = std::string(o.basis == Basis::Mass ? "specific" : "molar") + " enthalpy h / " +
                  shown_unit(*h_field, shown).text;
    plot.ylabel = temperature_label(o.units);
    plot.key_position = "top left";
    Series liquid{"liquid", "lines", kBlue, {}};
    Series mixed{"liquid + vapour", "lines", kGreen, {}};
    Series vapour{"vapour", "lines", kRed, {}};
    Omitted omitted;
    double inaccurate_cp = 0.0;  // the warmest state drawn whose liquid cp is flagged
    for (size_t k = 0; k < pts.size(); ++k) {
        if (!omitted.keeps(res[k])) continue;
        // Chooses the series below by exact comparison: 1.0 is liquid, 0.0 is vapour, and anything
        // else, such as 0.999, counts as two-phase.
        const double aL = res[k].rec[VORN_FIELD_LIQUID_FRACTION];
        const std::pair<double, double> xy{h_of(res[k]), shown_T(pts[k].T, o.units)};
        (aL == 1.0 ? liquid : aL == 0.0 ? vapour : mixed).xy.push_back(xy);
        // This warning does not leave a state out, as it is not among the diagram doubts. Only the
        // warmest such temperature is kept, for the note that follows.
        if (warnings_of(res[k]) & VORN_WARNING_LIQUID_CP_INACCURATE) inaccurate_cp = std::max(inaccurate_cp, pts[k].T);
    }
    omitted.report(notes, "vorn diagram th", pts.size(), "states");
    if (inaccurate_cp > 0.0)
        notes << "vorn diagram th: the states up to " << temperature_text(inaccurate_cp, o.units)
              << " carry liquid_cp_inaccurate: their liquid's cp, and the slope of the line with it, is more than"
                 " 10 % from the real fluid's (the reference model gives it)\n";
    Series marks{"", "points", kGrey, {}};
    if (two_phase) {
        // Join the three pieces at the saturation points.
        const std::pair<double, double> b{h_of(rb), shown_T(Tb, o.units)};
        const std::pair<double, double> d{h_of(rd), shown_T(Td, o.units)};
        // The point goes into both series that meet there, so that they touch without a gap.
        // Outside the plotted range it is skipped, for it would stretch a line beyond the axis
        // limits chosen above.
        if (Tb > T_min && Tb < T_max) {
            liquid.xy.push_back(b);
            mixed.xy.insert(mixed.xy.begin(), b);
            marks.xy.push_back(b);
        }
        if (Td > T_min && Td < T_max) {
            mixed.xy.push_back(d);
            vapour.xy.insert(vapour.xy.begin(), d);
            marks.xy.push_back(d);
        }
        marks.title = "bubble point " + temperature_text(Tb, o.units) + ", dew point " +
                      temperature_text(Td, o.units) + " (TLVN)";
        auto by_T = [](const std::pair<double, double>& a, const std::pair<double, double>& c) {
            return a.second < c.second;
        };
        // Sorts by the shown temperature. A state very close to Tb or Td may have been classed on
        // the far side of the joint, and the line would double back there if left in the order of
        // insertion.
        std::sort(liquid.xy.begin(), liquid.xy.end(), by_T);
        std::sort(mixed.xy.begin(), mixed.xy.end(), by_T);
        std::sort(vapour.xy.begin(), vapour.xy.end(), by_T);
    }
    // Without saturation points nothing else links the two series. The join is made only when the
    // warmest liquid state lies below the coldest vapour state, so the line keeps rising.
    if (!two_phase && !liquid.xy.empty() && !vapour.xy.empty() && liquid.xy.back().second < vapour.xy.front().second)
        liquid.xy.push_back(vapour.xy.front());  // above the critical region the states join continuously
    plot.series = {liquid, mixed, vapour};
    // The marker series, with its title naming both saturation points, is added only if at least
    // one of them lies inside the plotted range.
    if (!marks.xy.empty()) plot.series.push_back(marks);
    return plot;
}

}  // namespace vorn::cli
