"""Phase diagrams drawn with matplotlib (an optional dependency: Debian
python3-matplotlib, or pip install matplotlib).

Each function computes its data with `vorn32.diagrams` (the data of
`vorn diagram`), draws it on `ax` (a new figure when None) and returns the
Axes; the data drawn is attached as `ax.vorn_data`.

    >>> import vorn32.plot
    >>> ax = vorn32.plot.envelope("air")
    >>> ax.figure.savefig("envelope.png")
"""

from . import diagrams

__all__ = ["txy", "envelope", "th", "ph", "ts"]

BLUE, RED, GREEN, GREY = "#1f5fa8", "#c4302b", "#2a8a3a", "#333333"
PURPLE = "#7b2fbe"  # the critical point, as the program draws it


def _axes(ax):
    if ax is not None:
        return ax
    try:
        import matplotlib.pyplot as plt
    except ImportError:
        raise ImportError("vorn32.plot needs matplotlib (Debian: python3-matplotlib; "
                          "pip install matplotlib)") from None
    return plt.figure(figsize=(9, 6)).add_subplot()


def _line(ax, points, *args, **kwargs):
    if points:
        ax.plot([p[0] for p in points], [p[1] for p in points], *args, **kwargs)


def _finish(ax, data, title, xlabel, ylabel, legend="best"):
    ax.set_title(title)
    ax.set_xlabel(xlabel)
    ax.set_ylabel(ylabel)
    ax.grid(True, linestyle=":", color="#b0b0b0")
    if ax.get_legend_handles_labels()[0]:
        if legend == "outside":
            ax.legend(loc="upper left", bbox_to_anchor=(1.01, 1.0), fontsize="small")
            ax.figure.tight_layout()
        else:
            ax.legend(loc=legend)
    ax.vorn_data = data
    return ax


def _kpa(points):
    return [(x, P / 1000.0) for x, P in points]


def _name(z):
    return "(N2 %.4g, Ar %.4g, O2 %.4g)" % tuple(z)


def txy(P=101325.0, argon=0.0, points=51, method="eos", threads=0, ax=None):
    """T-x-y diagram of nitrogen-oxygen at P [Pa] with the argon fraction
    held (`diagrams.txy_data`)."""
    d = diagrams.txy_data(P, argon, points, method, threads)
    ax = _axes(ax)
    _line(ax, d.bubble, "o-", color=BLUE, markersize=3, label="bubble line (saturated liquid)")
    _line(ax, d.dew, "o-", color=RED, markersize=3, label="dew line (saturated vapour)")
    how = "TLVN, equation of state" if method == "eos" else "BUBBLE/DEW, K-value model"
    return _finish(ax, d, "Nitrogen-oxygen at P = %.6g kPa, argon %.4g (%s)" % (P / 1000.0, argon, how),
                   "nitrogen mole fraction x_N2 (liquid), y_N2 (vapour) / mol/mol", "temperature T / K",
                   "upper right")


def envelope(z="air", T_min=0.0, step=0.5, threads=0, ax=None, model="legacy"):
    """Bubble and dew lines in the P-T plane, pressure on a logarithmic axis
    in kPa, with the closure and the cricondenbar and cricondentherm
    (`diagrams.envelope_data`); model="reference": the reference model's
    line through its critical point, the three points marked."""
    if model == "reference":
        return _reference_envelope(diagrams.envelope_data(z, model="reference"), _axes(ax))
    d = diagrams.envelope_data(z, T_min, step, threads)
    ax = _axes(ax)
    _line(ax, _kpa(d.bubble), "-", color=BLUE, label="bubble line (saturated liquid)")
    _line(ax, _kpa(d.dew), "-", color=RED, label="dew line (saturated vapour)")
    _line(ax, _kpa(d.closure), "--", color=GREY, label="closure toward the critical region (interpolated)")
    if d.bubble or d.dew:
        for point, colour, what in ((d.cricondenbar, GREEN, "cricondenbar"),
                                    (d.cricondentherm, GREY, "cricondentherm")):
            ax.plot([point[0]], [point[1] / 1000.0], "o", color=colour,
                    label="%s %.6g kPa at %.5g K" % (what, point[1] / 1000.0, point[0]))
    ax.set_yscale("log")
    return _finish(ax, d, "Phase envelope of %s (PLVN and TLVN)" % _name(d.z), "temperature T / K",
                   "pressure P / kPa", "lower right")


def _reference_envelope(d, ax):
    _line(ax, _kpa(d.bubble), "-", color=BLUE, label="bubble line (saturated liquid), reference model")
    _line(ax, _kpa(d.dew), "-", color=RED, label="dew line (saturated vapour), reference model")
    for point, colour, what in ((d.critical, PURPLE, "critical point"), (d.cricondenbar, GREEN, "cricondenbar"),
                                (d.cricondentherm, GREY, "cricondentherm")):
        if point is not None:
            ax.plot([point[0]], [point[1] / 1000.0], "o", color=colour,
                    label="%s %.6g kPa at %.5g K" % (what, point[1] / 1000.0, point[0]))
    ax.set_yscale("log")
    return _finish(ax, d, "Phase envelope of %s (reference equations of state)" % _name(d.z), "temperature T / K",
                   "pressure P / kPa", "lower right")


def th(z="air", P=101325.0, T_min=0.0, T_max=0.0, points=200, threads=0, ax=None):
    """Temperature against molar enthalpy at pressure P [Pa] through the
    phase change (`diagrams.th_data`)."""
    d = diagrams.th_data(z, P, T_min, T_max, points, threads)
    ax = _axes(ax)
    _line(ax, d.liquid, "-", color=BLUE, label="liquid")
    _line(ax, d.two_phase, "-", color=GREEN, label="liquid + vapour")
    _line(ax, d.vapour, "-", color=RED, label="vapour")
    marks = [p for p in (d.bubble_point, d.dew_point) if p is not None]
    if marks:
        _line(ax, marks, "o", color=GREY, label="bubble and dew point (TLVN)")
    return _finish(ax, d, "Temperature against enthalpy of %s at P = %.6g kPa (HTVN)" % (_name(d.z), P / 1000.0),
                   "molar enthalpy h / J/mol", "temperature T / K", "upper left")


def _cycle(ax, d, lines, unit, y_scale):
    _line(ax, y_scale(d.bubble), "-", color=BLUE, linewidth=2, label="bubble line (saturated liquid)")
    _line(ax, y_scale(d.dew), "-", color=RED, linewidth=2, label="dew line (saturated vapour)")
    _line(ax, y_scale(d.closure), "--", color=GREY, label="closure (interpolated)")
    for k, (value, line) in enumerate(sorted(lines.items())):
        _line(ax, y_scale(line), "-", color=LINE_COLOURS[k % len(LINE_COLOURS)], linewidth=1,
              label=unit(value))


LINE_COLOURS = ("#555555", "#2a8a3a", "#8a5a2a", "#6a3d9a", "#1f8a8a", "#a83279", "#b8860b", "#4682b4")


def ph(z="air", isotherms=diagrams.PH_ISOTHERMS, P_min=5.0e4, P_max=1.0e7, points=200, threads=0, ax=None):
    """Pressure (kPa, logarithmic) against molar enthalpy: the saturation
    dome and isotherms (`diagrams.ph_data`, the data of `vorn diagram ph`)."""
    d = diagrams.ph_data(z, isotherms, P_min, P_max, points, threads)
    ax = _axes(ax)
    _cycle(ax, d, d.isotherms, lambda T: "T = %g K" % T, _kpa)
    ax.set_yscale("log")
    return _finish(ax, d, "P-h diagram of %s" % _name(d.z), "molar enthalpy h / J/mol", "pressure P / kPa",
                   "outside")


def ts(z="air", isobars=diagrams.TS_ISOBARS, T_min=65.0, T_max=200.0, P_min=5.0e4, points=200, threads=0,
       ax=None):
    """Temperature against molar entropy: the saturation dome and isobars
    (`diagrams.ts_data`, the data of `vorn diagram ts`)."""
    d = diagrams.ts_data(z, isobars, T_min, T_max, P_min, points, threads)
    ax = _axes(ax)
    _cycle(ax, d, d.isobars, lambda P: "P = %g kPa" % (P / 1000.0), lambda line: line)
    return _finish(ax, d, "T-s diagram of %s" % _name(d.z), "molar entropy s / J/(mol K)", "temperature T / K",
                   "outside")
