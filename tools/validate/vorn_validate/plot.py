"""The report's pictures (matplotlib, imported only when drawing): the
deviation plots of the compared points and the dense curves of the legacy
model against the reference model, and the names of the files they go to
(for a run that draws nothing).  Nothing here calls the library."""

import math
import os

from .compare import sort_key
from .names import CURVE_PANELS, CURVE_POINTS, FLUID_ORDER, FLUIDS, KINDS, KT


PT_REGIONS = ("compressed liquid", "vapour", "supercritical (T > Tc)", "dilute gas", "two-phase split")
PLOT_SETS = (
    # (file suffix, title, [(regions, label, series)])
    ("saturation", "saturation states (PLVN at T; TLVN at 1 atm)", [
        (("saturation line",), "vapour pressure", ("saturation",)),
        (("saturation line",), "enthalpy of vaporisation", ("saturation",)),
        (("saturation line",), "surface tension", ("saturation",)),
        (("saturated liquid",), "density", ("saturation",)),
        (("saturated vapour",), "density", ("saturation",)),
        (("saturated liquid",), "cp", ("saturation",)),
        (("saturated vapour",), "cp", ("saturation",)),
        (("saturated liquid",), "viscosity", ("saturation",)),
        (("saturated vapour",), "viscosity", ("saturation",)),
        (("saturated liquid",), "thermal conductivity", ("saturation",)),
        (("saturated vapour",), "thermal conductivity", ("saturation",)),
    ]),
    ("bubble_dew", "bubble and dew points", [
        (("bubble point",), "temperature", ("tlvn", "tsat", "bubble")),
        (("dew point",), "temperature", ("tlvn", "tsat", "dew")),
        (("bubble point",), "pressure", ("plvn", "psat")),
        (("dew point",), "pressure", ("plvn", "psat")),
        (("bubble point",), "liquid density", ("tlvn", "tsat", "bubble")),
        (("dew point",), "vapour density", ("tlvn", "tsat", "dew")),
        (("bubble point",), "incipient y N2", ("tlvn", "tsat", "bubble")),
        (("dew point",), "incipient x N2", ("tlvn", "tsat", "dew")),
    ]),
    ("states", "states at given T and P (HTVN)", [
        (PT_REGIONS, "density", ("htvn",)),
        (PT_REGIONS, "cp", ("htvn",)),
        (PT_REGIONS, "h - h(300 K, 1 atm)", ("htvn",)),
        (PT_REGIONS, "viscosity", ("htvn",)),
        (PT_REGIONS, "thermal conductivity", ("htvn",)),
    ]),
)


def plot_panels(points, fluid, panels):
    used = []
    for regions, label, series in panels:
        chosen = [p for p in points if p.row["fluid"] == fluid and p.quantity.region in regions
                  and p.quantity.label == label and p.series in series and p.ok]
        if chosen:
            used.append((regions, label, chosen))
    # A set of single states is drawn only where a fluid has several.
    if panels is PLOT_SETS[2][2] and max((len({(p.row["T"], p.row["P"]) for p in c})
                                          for _, _, c in used), default=0) < 3:
        return []
    return used


REGION_COLOURS = ("tab:blue", "tab:orange", "tab:green", "tab:purple", "tab:brown")


def series_style(p, regions):
    """Legend text, marker, colour and whether the marker is filled, for the
    series a point belongs to: colour by transport method (or by region, or
    by routine), marker by routine."""
    parts = []
    if len(regions) > 1:
        parts.append(p.quantity.region)
    if p.routine in ("bubble", "dew"):
        parts.append(p.routine.upper() + " (K-value)")
    elif p.routine == "tlvn":
        parts.append("TLVN" if p.series != "saturation" else "TLVN, 1 atm")
    elif p.routine == "plvn":
        parts.append("PLVN")
    elif p.routine in ("tsat", "psat"):
        parts.append("vorn_%s (Newton)" % p.routine)
    if p.quantity.method:
        parts.append(p.quantity.method)
    if p.quantity.weak:
        parts.append("weak ref.")
    if len(regions) > 1:
        colour = REGION_COLOURS[PT_REGIONS.index(p.quantity.region)]
        marker = "^" if p.quantity.method == KT else "o"
    else:
        colour = {"bubble": "tab:orange", "dew": "tab:orange", "tsat": "tab:green",
                  "psat": "tab:green"}.get(p.routine, "tab:blue")
        if p.quantity.method == KT:
            colour = "tab:red"
        marker = {"bubble": "s", "dew": "s", "tsat": "D", "psat": "D"}.get(p.routine, "o")
        if p.series == "saturation" and p.routine == "tlvn":
            marker = "*"
        elif p.quantity.method == KT:
            marker = "^"
    filled = p.routine not in ("bubble", "dew", "tsat", "psat") and p.quantity.method != KT
    return ", ".join(parts), marker, colour, filled


def plots(points, directory):
    """Deviation plots; returns the list of (file, fluid, title) written."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    written = []
    for suffix, title, panels in PLOT_SETS:
        for fluid in FLUID_ORDER:
            used = plot_panels(points, fluid, panels)
            if not used:
                continue
            columns = 3 if len(used) > 4 else 2
            rows = (len(used) + columns - 1) // columns
            fig, axes = plt.subplots(rows, columns, figsize=(4.2 * columns, 3.0 * rows), squeeze=False)
            for ax in axes.flat[len(used):]:
                ax.axis("off")
            for ax, (regions, label, chosen) in zip(axes.flat, used):
                series = {}
                for p in sorted(chosen, key=sort_key):
                    series.setdefault(series_style(p, regions), []).append(p)
                for (name, marker, colour, filled), pts in sorted(series.items()):
                    line = ax.plot([p.row["T"] for p in pts], [p.deviation for p in pts],
                                   marker=marker, color=colour, linewidth=0.8,
                                   linestyle="-" if len(regions) == 1 and len(pts) > 1 else "none",
                                   markersize=10 if marker == "*" else 6, label=name)[0]
                    if not filled:
                        line.set_markerfacecolor("none")
                ax.axhline(0.0, color="black", linewidth=0.8)
                unit = KINDS[chosen[0].quantity.kind][0]
                ax.set_title(label if len(regions) > 1 else "%s, %s" % (label, regions[0]), fontsize=9)
                ax.set_xlabel("T / K", fontsize=8)
                ax.set_ylabel("deviation / %s" % unit, fontsize=8)
                ax.tick_params(labelsize=7)
                ax.grid(True, linewidth=0.3)
                if len(series) > 1 or len(regions) > 1:
                    ax.legend(fontsize=6)
            fig.suptitle("%s: model − reference, %s" % (FLUIDS[fluid][1], title), fontsize=10)
            fig.tight_layout(rect=(0, 0, 1, 0.95))
            name = "%s_%s.png" % (FLUIDS[fluid][0], suffix)
            fig.savefig(os.path.join(directory, name), dpi=90, metadata={"Software": None})
            plt.close(fig)
            written.append((name, fluid, title))
    return written


def plot_files(points):
    """The names plots() writes, without drawing (for --no-plots)."""
    out = []
    for suffix, title, panels in PLOT_SETS:
        for fluid in FLUID_ORDER:
            if plot_panels(points, fluid, panels):
                out.append(("%s_%s.png" % (FLUIDS[fluid][0], suffix), fluid, title))
    return out


def _segments(curve):
    """Lists of (T, deviation) between gaps and phase changes (a jump of the
    deviation where an isobar crosses the saturation line is not drawn as a line)."""
    out, current, last = [], [], None
    for T, d, phase in zip(curve.T, curve.deviation, curve.phases):
        if current and (not math.isfinite(d) or phase != last):
            out.append(current)
            current = []
        if math.isfinite(d):
            current.append((T, d))
        last = phase
    if current:
        out.append(current)
    return out


def dense_plot_files(curves):
    return [("%s_legacy_vs_reference_model.png" % FLUIDS[fluid][0], fluid,
             "dense curves: legacy against the reference model")
            for fluid in FLUID_ORDER if any(c.fluid == fluid for c in curves)]


def dense_plots(curves, directory):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    written = dense_plot_files(curves)
    for name, fluid, title in written:
        fig, axes = plt.subplots(2, 4, figsize=(17.0, 7.0), squeeze=False)
        axes = list(axes.flat)
        axes[-1].axis("off")
        for ax, panel in zip(axes, CURVE_PANELS):
            for c in (c for c in curves if c.fluid == fluid and c.panel == panel):
                colour, line = c.style
                for i, segment in enumerate(_segments(c)):
                    ax.plot([t for t, _ in segment], [d for _, d in segment], color=colour, linestyle=line,
                            linewidth=1.0, label=c.label if i == 0 else None)
            ax.axhline(0.0, color="black", linewidth=0.8)
            # Deviations of several tens of per cent beside ones below 1 %:
            # linear within ±5 %, logarithmic beyond, so that both trends show.
            low, high = ax.get_ylim()
            if high - low > 60.0:
                ax.set_yscale("symlog", linthresh=5.0, linscale=1.5)
            ax.set_title(panel if panel.startswith("saturat") else "%s on isobars (single phase)" % panel,
                         fontsize=9)
            ax.set_xlabel("T / K", fontsize=8)
            ax.set_ylabel("legacy − reference model / %", fontsize=8)
            ax.tick_params(labelsize=7)
            ax.grid(True, linewidth=0.3)
            ax.legend(fontsize=6)
        fig.suptitle("%s: legacy model against the reference model (%d temperatures per curve; not "
                     "the reference file's values)" % (FLUIDS[fluid][1], CURVE_POINTS), fontsize=10)
        fig.tight_layout(rect=(0, 0, 1, 0.95))
        fig.savefig(os.path.join(directory, name), dpi=80, metadata={"Software": None})
        plt.close(fig)
    return written
