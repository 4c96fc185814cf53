"""The command: reads the reference file, computes the library's values,
writes the report (or, with --check, writes its text into a temporary
directory and compares it with the committed one).

    python3 -m vorn_validate [--reference CSV] [--out DIR] [--no-plots]
                             [--check [--against DIR]]

with this directory's parent and the vorn32 package on the import path
(tools/validate/validate.py puts them there).  Exit status: 0 done, 1 the
comparison found differences or an error occurred, 77 the reference file is
missing and CI is not set (a skip for ctest; under CI=true a missing
reference file is an error).
"""

import argparse
import difflib
import io
import os
import sys
import tempfile

from . import compute, plot, report
from .load import (REFERENCE_DIR, REFERENCE_NAME, ROOT, SKIP, critical_temperatures, find_reference,
                   read_reference, triple_points)


def differences(written, against):
    """Lines that differ between the files written and those under `against`."""
    failures = []
    for relative, path in written:
        committed = os.path.join(against, relative)
        with open(path, encoding="utf-8") as f:
            new = f.read().splitlines()
        if not os.path.isfile(committed):
            failures.append("%s: no committed file" % committed)
            continue
        with open(committed, encoding="utf-8") as f:
            old = f.read().splitlines()
        if new != old:
            diff = list(difflib.unified_diff(old, new, "committed/" + relative, "library/" + relative,
                                             n=0, lineterm=""))
            failures.append("\n".join(diff[:80]) + ("\n..." if len(diff) > 80 else ""))
    return failures


def write_whole(path, text):
    """Writes a file whole or not at all (a temporary file renamed over it)."""
    directory = os.path.dirname(path) or "."
    fd, temporary = tempfile.mkstemp(dir=directory, prefix=".tmp-", suffix=os.path.basename(path))
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.unlink(temporary)
        raise


def write_report(out, no_plots, meta, data, tc, triple, results):
    """Writes the report under `out`; returns the text files as (relative, path)."""
    pictures = os.path.join(out, "validation")
    os.makedirs(pictures, exist_ok=True)
    if no_plots:
        figures = plot.plot_files(results.points) + plot.dense_plot_files(results.curves)
    else:
        figures = plot.plots(results.points, pictures) + plot.dense_plots(results.curves, pictures)
    csv_path = os.path.join(pictures, "deviations.csv")
    text = io.StringIO()
    report.write_csv(text, results.points)
    write_whole(csv_path, text.getvalue())
    md_path = os.path.join(out, "validation.md")
    write_whole(md_path, report.page(meta, data, tc, triple, results, figures))
    return [("validation.md", md_path), (os.path.join("validation", "deviations.csv"), csv_path)]


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Compare the library's values with the reference-quality values and write the "
                    "validation report: validation.md, validation/deviations.csv and the deviation "
                    "plots validation/*.png (matplotlib).")
    parser.add_argument("--reference", metavar="CSV",
                        help="the reference file (default: %s in %s)"
                        % (REFERENCE_NAME, os.path.relpath(REFERENCE_DIR, ROOT)))
    parser.add_argument("--out", metavar="DIR", default=os.path.join(ROOT, "docs"),
                        help="directory to write validation.md and validation/ into (default: the "
                             "project's docs/)")
    parser.add_argument("--no-plots", action="store_true",
                        help="write the text files only (the page still names the plots)")
    parser.add_argument("--check", action="store_true",
                        help="write the text files into a temporary directory and compare them with "
                             "those under --against; exit status 1 when a line differs")
    parser.add_argument("--against", metavar="DIR", default=os.path.join(ROOT, "docs"),
                        help="the committed report for --check (default: the project's docs/)")
    args = parser.parse_args(argv)

    path = find_reference(args.reference)
    if path is None:
        where = args.reference or os.path.join(REFERENCE_DIR, REFERENCE_NAME)
        message = "validate: reference file %s not found (looked for %s)" % (REFERENCE_NAME, where)
        if os.environ.get("CI", "").lower() == "true":
            print(message + "; CI=true: this is an error", file=sys.stderr)
            return 1
        print(message + "; skipped", file=sys.stderr)
        return SKIP

    meta, data = read_reference(path)
    tc = critical_temperatures(data)
    triple = triple_points(data)
    points, skipped = compute.evaluate(data, tc)
    if not points:
        print("validate: no reference row could be compared (%s)" % path, file=sys.stderr)
        return 1
    results = compute.results(meta, data, tc, points, skipped)

    if args.check:
        with tempfile.TemporaryDirectory(prefix="vorn-validation-") as out:
            written = write_report(out, True, meta, data, tc, triple, results)
            failures = differences(written, args.against)
        if failures:
            print("validate: the committed report (%s) no longer matches what the library computes.\n"
                  "If the change of results is intended, run ./scripts/validate.sh and commit "
                  "docs/validation.md and docs/validation/." % args.against, file=sys.stderr)
            for f in failures:
                print(f, file=sys.stderr)
            return 1
        print("validate: %d values compared; the committed report matches" % len(points))
        return 0
    write_report(os.path.abspath(args.out), args.no_plots, meta, data, tc, triple, results)
    print("validate: %d values compared; wrote %s" % (len(points), os.path.join(args.out, "validation.md")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
