#include "diagram.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "compute.h"
#include "vorn32.h"

namespace vorn::cli {
namespace {

constexpr const char* kBlue = "#1f5fa8";
constexpr const char* kRed = "#c4302b";
constexpr const char* kGreen = "#2a8a3a";
constexpr const char* kGrey = "#333333";

std::string temperature_label(UnitSystem u) {
    return std::string("temperature T / ") + unit_of(Quantity::Temperature, u).text;
}

double shown_T(double kelvin, UnitSystem u) { return to_display(kelvin, Quantity::Temperature, u); }

std::string pressure_text(double pa) {
    return format_sig(pa / 1000.0, 6) + " kPa";
}

std::string temperature_text(double kelvin, UnitSystem u) {
    return format_sig(shown_T(kelvin, u), 5) + " " + unit_of(Quantity::Temperature, u).text;
}

}  // namespace

Plot txy_diagram(const TxyOptions& o, std::ostream& notes) {
    const int n = std::max(o.points, 2);
    const double top = 1.0 - o.argon;
    std::vector<Point> bubble(n), dew(n);
    for (int k = 0; k < n; ++k) {
        const double x = k == n - 1 ? top : top * k / (n - 1);
        Point p;
        p.z = {x, o.argon, k == n - 1 ? 0.0 : 1.0 - o.argon - x};
        p.P = o.P;
        p.L = 1.0;
        bubble[k] = p;
        p.L = 0.0;
        dew[k] = p;
    }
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
    int failed = 0;
    for (int k = 0; k < n; ++k) {
        if (rb[k].ok && !near_trivial(rb[k]))
            liquid.xy.emplace_back(bubble[k].z[0], shown_T(rb[k].rec[VORN_FIELD_TEMPERATURE], o.units));
        else
            ++failed;
        if (rd[k].ok && !near_trivial(rd[k]))
            vapour.xy.emplace_back(dew[k].z[0], shown_T(rd[k].rec[VORN_FIELD_TEMPERATURE], o.units));
        else
            ++failed;
    }
    if (failed)
        notes << "vorn diagram txy: " << failed << " of " << 2 * n
              << " saturation points did not converge and are left out\n";
    plot.series = {liquid, vapour};
    return plot;
}

Plot envelope_diagram(const EnvelopeOptions& o, std::ostream& notes) {
    const double low = vorn_temperature_low();
    const double high = vorn_temperature_high();
    double T0 = o.T_min > 0.0 ? o.T_min : std::floor(low) + 1.0;
    if (!(T0 > low)) T0 = std::floor(low) + 1.0;
    const double step = o.step > 0.0 ? o.step : 0.5;

    // Bubble (L = 1) and dew (L = 0) lines: each runs from T0 upwards on the
    // grid and ends at its first point that does not converge; the last grid
    // interval is then searched on a ten times finer grid.
    auto line = [&](double L, double& last_T) {
        std::vector<Point> pts;
        for (double T = T0; T < high; T += step) {
            Point p;
            p.z = o.composition.z;
            p.T = T;
            p.L = L;
            pts.push_back(p);
        }
        std::vector<Result> res = compute_batch(Routine::Psat, pts, o.threads);
        std::vector<std::pair<double, double>> xy;
        size_t k = 0;
        for (; k < res.size() && res[k].ok && !near_trivial(res[k]); ++k)
            xy.emplace_back(pts[k].T, res[k].rec[VORN_FIELD_PRESSURE]);
        if (k > 0 && k < res.size()) {
            std::vector<Point> fine;
            for (int j = 1; j < 10; ++j) {
                Point p = pts[k - 1];
                p.T = pts[k - 1].T + step * j / 10.0;
                fine.push_back(p);
            }
            std::vector<Result> rf = compute_batch(Routine::Psat, fine, o.threads);
            for (size_t j = 0; j < rf.size() && rf[j].ok && !near_trivial(rf[j]); ++j)
                xy.emplace_back(fine[j].T, rf[j].rec[VORN_FIELD_PRESSURE]);
        }
        last_T = xy.empty() ? 0.0 : xy.back().first;
        return xy;
    };
    double last_bubble = 0.0, last_dew = 0.0;
    const auto bubble = line(1.0, last_bubble);
    const auto dew = line(0.0, last_dew);

    Plot plot;
    plot.title = "Phase envelope of " + describe(o.composition) + " (PLVN, equation of state)";
    plot.xlabel = temperature_label(o.units);
    plot.ylabel = "pressure P / kPa";
    plot.logy = true;
    plot.key_position = "bottom right";
    auto to_series = [&](const std::vector<std::pair<double, double>>& xy, const char* title, const char* colour) {
        Series s{title, "lines", colour, {}};
        for (const auto& p : xy) s.xy.emplace_back(shown_T(p.first, o.units), p.second / 1000.0);
        return s;
    };
    plot.series.push_back(to_series(bubble, "bubble line (saturated liquid)", kBlue));
    plot.series.push_back(to_series(dew, "dew line (saturated vapour)", kRed));
    Series ends{"last converged points", "points", kGrey, {}};
    if (!bubble.empty()) ends.xy.emplace_back(shown_T(bubble.back().first, o.units), bubble.back().second / 1000.0);
    if (!dew.empty()) ends.xy.emplace_back(shown_T(dew.back().first, o.units), dew.back().second / 1000.0);
    plot.series.push_back(ends);
    if (!bubble.empty())
        notes << "vorn diagram envelope: bubble line from " << temperature_text(T0, o.units) << " to "
              << temperature_text(last_bubble, o.units) << "\n";
    else
        notes << "vorn diagram envelope: no bubble point converged from " << temperature_text(T0, o.units) << "\n";
    if (!dew.empty())
        notes << "vorn diagram envelope: dew line from " << temperature_text(T0, o.units) << " to "
              << temperature_text(last_dew, o.units) << "\n";
    else
        notes << "vorn diagram envelope: no dew point converged from " << temperature_text(T0, o.units) << "\n";
    return plot;
}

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
    const bool two_phase = rb.ok && rd.ok && !near_trivial(rb) && !near_trivial(rd);
    const double Tb = two_phase ? rb.rec[VORN_FIELD_TEMPERATURE] : 0.0;
    const double Td = two_phase ? rd.rec[VORN_FIELD_TEMPERATURE] : 0.0;
    if (!two_phase)
        notes << "vorn diagram th: no bubble and dew point at " << pressure_text(o.P)
              << " (TLVN status " << (rb.ok ? rd.status : rb.status) << "); plotting a single-phase sweep\n";

    double T_min = o.T_min > 0.0 ? o.T_min : (two_phase ? Tb - 15.0 : 70.0);
    double T_max = o.T_max > 0.0 ? o.T_max : (two_phase ? Td + 25.0 : 160.0);
    T_min = std::max(T_min, low + 0.01);
    T_max = std::min(T_max, high - 0.01);
    if (!(T_max > T_min))
        throw UsageError("the temperature range of the diagram is empty (" + temperature_text(T_min, o.units) +
                         " to " + temperature_text(T_max, o.units) + ")");

    std::vector<double> temps;
    const int n = std::max(o.points, 10);
    for (int k = 0; k < n; ++k) temps.push_back(T_min + (T_max - T_min) * k / (n - 1));
    if (two_phase) {  // the phase change gets its own points
        for (int k = 1; k < n / 2; ++k) {
            const double T = Tb + (Td - Tb) * k / (n / 2);
            if (T > T_min && T < T_max) temps.push_back(T);
        }
    }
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
    plot.xlabel = "molar enthalpy h / J/mol";
    plot.ylabel = temperature_label(o.units);
    plot.key_position = "top left";
    Series liquid{"liquid", "lines", kBlue, {}};
    Series mixed{"liquid + vapour", "lines", kGreen, {}};
    Series vapour{"vapour", "lines", kRed, {}};
    int failed = 0;
    for (size_t k = 0; k < pts.size(); ++k) {
        if (!res[k].ok) {
            ++failed;
            continue;
        }
        const double aL = res[k].rec[VORN_FIELD_LIQUID_FRACTION];
        const std::pair<double, double> xy{res[k].rec[VORN_FIELD_MIXTURE_ENTHALPY], shown_T(pts[k].T, o.units)};
        (aL == 1.0 ? liquid : aL == 0.0 ? vapour : mixed).xy.push_back(xy);
    }
    if (failed)
        notes << "vorn diagram th: " << failed << " of " << pts.size() << " states did not converge and are left out\n";
    Series marks{"", "points", kGrey, {}};
    if (two_phase) {
        // Join the three pieces at the saturation points.
        const std::pair<double, double> b{rb.rec[VORN_FIELD_MIXTURE_ENTHALPY], shown_T(Tb, o.units)};
        const std::pair<double, double> d{rd.rec[VORN_FIELD_MIXTURE_ENTHALPY], shown_T(Td, o.units)};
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
        std::sort(liquid.xy.begin(), liquid.xy.end(), by_T);
        std::sort(mixed.xy.begin(), mixed.xy.end(), by_T);
        std::sort(vapour.xy.begin(), vapour.xy.end(), by_T);
    }
    if (!two_phase && !liquid.xy.empty() && !vapour.xy.empty() && liquid.xy.back().second < vapour.xy.front().second)
        liquid.xy.push_back(vapour.xy.front());  // above the critical region the states join continuously
    plot.series = {liquid, mixed, vapour};
    if (!marks.xy.empty()) plot.series.push_back(marks);
    return plot;
}

}  // namespace vorn::cli
