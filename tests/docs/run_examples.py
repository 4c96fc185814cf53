#!/usr/bin/env python3
"""Runs the code examples of Markdown files and compares what they print.

Every fenced block of a page is one of:

- run: ``console`` (``$ `` commands, each followed by the output it prints),
  ``sh`` (a script), ``c``, ``python`` (a script, or ``>>>`` lines checked as a
  doctest with ``...`` for elisions), ``fortran``, ``octave``/``matlab``;
- the expected output of the block just before it: a ``text`` block that follows a
  run block with nothing but blank lines between;
- ``text`` elsewhere: a picture or a listing, not code;
- marked on the line before it with ``<!-- example: skip: REASON -->`` (any language;
  the reason is required) when it cannot run here, a server session say.

``<!-- example: continue -->`` joins a block to the run block of the same language
before it in the page: the two are run as one program (a C fragment without
``main`` is wrapped in one), and its expected output is what every block of the
chain shows, in order. In expected output a line ``...`` stands for any number of
lines. Any other block (no language, ``cmake``, ...) without a skip marker is an
error, so that no example goes unchecked by mistake; so is a relative link to a
file or heading that does not exist.

A block whose runner is missing (no compiler, no Octave) is reported as skipped
(exit status 77), and under CI=true as a failure. Every run has a time limit.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

# Python modules an example may need that the package itself does not: without
# one the example is not run (and fails under CI=true, like a missing runner).
OPTIONAL_MODULES = {"numpy", "pandas", "matplotlib", "dask", "distributed", "pint"}
OPTIONAL_MODULE = re.compile(r"ModuleNotFoundError: No module named '([\w.]+)'")
RUN = {"console", "sh", "c", "python", "fortran", "octave", "matlab"}
MARKER = re.compile(r"^<!--\s*example:\s*(.*?)\s*-->\s*$")
FENCE = re.compile(r"^```(.*)$")


class Block:
    def __init__(self, page, line, lang, text, marker):
        self.page, self.line, self.lang, self.text, self.marker = page, line, lang, text, marker
        self.output = None          # the text block that follows, if any
        self.chain = [self]         # the blocks run together, this one last
        self.runs = True            # False for a block continued by a later one

    def where(self):
        return "%s:%d" % (self.page, self.line)


def parse(page, text):
    """Returns (blocks, errors): every fenced block with its language and marker."""
    lines = text.split("\n")
    blocks, errors = [], []
    i = 0
    previous_nonblank = ""
    last_closed = None              # the block closed just before, if only blanks since
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            if lines[i].strip():
                previous_nonblank = lines[i]
                last_closed = None
            i += 1
            continue
        info = m.group(1).strip()
        lang = info.split()[0].lower() if info else ""
        start = i + 1
        j = start
        while j < len(lines) and not lines[j].startswith("```"):
            j += 1
        if j == len(lines):
            errors.append("%s:%d: a fenced block that is never closed" % (page, start))
            break
        mk = MARKER.match(previous_nonblank)
        block = Block(page, start, lang, "\n".join(lines[start:j]) + "\n", mk.group(1) if mk else None)
        if lang == "text" and block.marker is None and last_closed is not None \
                and last_closed.lang in RUN and last_closed.marker in (None, "continue"):
            if last_closed.output is not None:
                errors.append("%s: two output blocks after one example" % block.where())
            last_closed.output = block
            block.lang = "output"
        blocks.append(block)
        last_closed = block
        previous_nonblank = lines[j]
        i = j + 1
    return blocks, errors


LINK = re.compile(r"\]\(([^()\s]+)\)")


def slug(heading):
    """The anchor a heading gets: lower case, punctuation dropped, spaces to '-'."""
    text = heading.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(text):
    """The anchors of a page's headings (outside fenced blocks), with -1, -2 for repeats."""
    seen, out, fenced = {}, set(), False
    for line in text.split("\n"):
        if line.startswith("```"):
            fenced = not fenced
        m = None if fenced else re.match(r"^#{1,6} (.*)$", line)
        if m:
            a = slug(m.group(1))
            n = seen.get(a, 0)
            seen[a] = n + 1
            out.add(a if n == 0 else "%s-%d" % (a, n))
    return out


def check_links(page, path, text):
    """Relative links outside code must name a file that exists, and a heading of it."""
    errors, fenced = [], False
    for number, line in enumerate(text.split("\n"), 1):
        if line.startswith("```"):
            fenced = not fenced
        if fenced:
            continue
        for target in LINK.findall(line):
            if re.match(r"^[a-z]+:", target):
                continue
            name, _, anchor = target.partition("#")
            file = os.path.normpath(os.path.join(os.path.dirname(path), name)) if name else path
            if not os.path.exists(file):
                errors.append("%s:%d: a link to '%s', which does not exist" % (page, number, name))
                continue
            if anchor and file.endswith(".md"):
                with open(file, encoding="utf-8") as f:
                    if anchor not in anchors(f.read()):
                        errors.append("%s:%d: a link to '%s', which has no heading '#%s'"
                                      % (page, number, name or "this page", anchor))
    return errors


def classify(blocks, errors):
    """Checks the markers, links continued blocks; returns the blocks to run."""
    to_run = []
    last_of = {}
    for b in blocks:
        if b.lang == "output":
            continue
        lang = "octave" if b.lang == "matlab" else b.lang
        if b.marker is not None:
            if b.marker.startswith("skip"):
                reason = b.marker[4:].lstrip(":").strip()
                if not reason:
                    errors.append("%s: a skipped example must say why (example: skip: REASON)" % b.where())
                if b.output is not None:
                    errors.append("%s: a skipped example shows an output to compare" % b.where())
                continue
            if b.marker == "continue":
                prev = last_of.get(lang)
                if prev is None:
                    errors.append("%s: 'continue' with no %s example before it" % (b.where(), lang))
                    continue
                prev.runs = False
                b.chain = prev.chain + [b]
                last_of[lang] = b
                to_run.append(b)
                continue
            errors.append("%s: unknown marker '%s'" % (b.where(), b.marker))
            continue
        if b.lang == "text":
            continue
        if b.lang == "":
            errors.append("%s: a fenced block without a language" % b.where())
            continue
        if b.lang not in RUN:
            errors.append("%s: a '%s' block that is neither run nor marked skip" % (b.where(), b.lang))
            continue
        last_of[lang] = b
        to_run.append(b)
    return [b for b in to_run if b.runs]


def lines_match(expected, actual):
    """expected lines against actual ones; a line '...' matches any run of lines."""
    exp = [l.rstrip() for l in expected]
    act = [l.rstrip() for l in actual]
    while exp and not exp[-1]:
        exp.pop()
    while act and not act[-1]:
        act.pop()
    memo = {}

    def match(i, j):
        key = (i, j)
        if key in memo:
            return memo[key]
        if i == len(exp):
            r = j == len(act)
        elif exp[i].strip() == "...":
            r = any(match(i + 1, k) for k in range(j, len(act) + 1))
        else:
            r = j < len(act) and exp[i] == act[j] and match(i + 1, j + 1)
        memo[key] = r
        return r

    return match(0, 0)


class Runner:
    def __init__(self, args, workdir):
        self.args, self.workdir = args, workdir
        self.count = 0
        env = dict(os.environ)
        paths = [os.path.dirname(os.path.abspath(args.vorn))] if args.vorn else []
        env["PATH"] = os.pathsep.join(paths + [env.get("PATH", "")])
        if args.library:
            libdir = os.path.dirname(os.path.abspath(args.library))
            env["VORN32_LIBRARY"] = os.path.abspath(args.library)
            env["LD_LIBRARY_PATH"] = os.pathsep.join([libdir, env.get("LD_LIBRARY_PATH", "")])
        if args.python_path:
            env["PYTHONPATH"] = os.pathsep.join([args.python_path, env.get("PYTHONPATH", "")])
        env["PYTHONDONTWRITEBYTECODE"] = "1"
        env["MPLBACKEND"] = "Agg"
        env["LC_ALL"] = "C.UTF-8"
        self.env = env

    def missing(self, lang):
        """The runner a language needs when it is not there, else None."""
        a = self.args
        need = {
            "console": [("bash", shutil.which("bash")), ("the program vorn", a.vorn)],
            "sh": [("bash", shutil.which("bash")), ("the program vorn", a.vorn)],
            "c": [("a C compiler", a.cc), ("the library", a.library), ("the header", a.include)],
            "python": [("a Python interpreter", a.python), ("the library", a.library)],
            "fortran": [("a Fortran compiler", a.fortran), ("the Fortran module", a.fortran_modules),
                        ("the library", a.library)],
            "octave": [("Octave", a.octave), ("the MEX gateway", a.octave_path)],
        }["octave" if lang == "matlab" else lang]
        for name, value in need:
            if not value or any(os.path.sep in v and not os.path.exists(v)
                                for v in value.split(os.pathsep)):
                return name
        return None

    def run(self, argv, stdin=None, merge=False):
        """Runs argv in the page's folder; returns (exit status, stdout, stderr)."""
        try:
            p = subprocess.Popen(argv, cwd=self.workdir, env=self.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT if merge else subprocess.PIPE,
                                 start_new_session=True)
        except OSError as e:
            return 127, "", str(e)
        try:
            out, err = p.communicate(stdin.encode() if stdin else None, timeout=self.args.timeout)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            out, err = p.communicate()
            return -1, out.decode(errors="replace"), "timed out after %g s" % self.args.timeout
        return p.returncode, out.decode(errors="replace"), (err or b"").decode(errors="replace")

    def file(self, suffix, text):
        self.count += 1
        path = os.path.join(self.workdir, "doc_example_%d%s" % (self.count, suffix))
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def check(self, block):
        """Runs one block (with the blocks it continues); returns a list of faults."""
        lang = "octave" if block.lang == "matlab" else block.lang
        code = "".join(b.text for b in block.chain)
        shown = [b.output for b in block.chain if b.output is not None]
        expected = "".join(o.text for o in shown) if shown else None
        if lang == "console":
            return self.console(block)
        if lang == "sh":
            status, out, err = self.run(["bash", "-e", "-o", "pipefail", self.file(".sh", code)], merge=True)
            return self.verdict(block, status, out, err, expected)
        if lang == "python":
            if code.lstrip().startswith(">>>"):
                argv = [self.args.python, "-m", "doctest", "-o", "ELLIPSIS", self.file(".txt", code)]
                status, out, err = self.run(argv)
                return self.verdict(block, status, out, err, None)
            status, out, err = self.run([self.args.python, self.file(".py", code)])
            return self.verdict(block, status, out, err, expected)
        if lang == "c":
            if not re.search(r"\bmain\s*\(", code):
                # fragments: the body of main, each continued block in braces of its
                # own (it sees what the blocks before it declared, and may declare
                # the same names again)
                parts = [b.text.split("\n") for b in block.chain]
                head = [l for part in parts for l in part if l.startswith("#")]
                body = [l for l in parts[0] if not l.startswith("#")]
                for part in parts[1:]:
                    body += ["{"] + [l for l in part if not l.startswith("#")] + ["}"]
                code = "\n".join(["#include <stdint.h>", "#include <stdio.h>", "#include <stdlib.h>",
                                  "#include \"vorn32.h\""] + head + ["int main(void) {"] + body
                                 + ["return 0;", "}", ""])
            src = self.file(".c", code)
            exe = src[:-2]
            libdir = os.path.dirname(os.path.abspath(self.args.library))
            status, out, err = self.run([self.args.cc, "-std=c99", "-Wall", "-I", self.args.include, src,
                                         "-o", exe, "-L", libdir, "-lvorn32", "-Wl,-rpath," + libdir, "-lm"])
            if status != 0:
                return ["%s: does not compile:\n%s%s" % (block.where(), out, err)]
            status, out, err = self.run([exe])
            return self.verdict(block, status, out, err, expected)
        if lang == "fortran":
            src = self.file(".f90", code)
            exe = src[:-4]
            libdir = os.path.dirname(os.path.abspath(self.args.library))
            argv = [self.args.fortran, "-I", self.args.fortran_modules, src, "-o", exe]
            if self.args.fortran_library:
                argv.append(self.args.fortran_library)
            argv += ["-L", libdir, "-lvorn32", "-Wl,-rpath," + libdir]
            status, out, err = self.run(argv)
            if status != 0:
                return ["%s: does not compile:\n%s%s" % (block.where(), out, err)]
            status, out, err = self.run([exe])
            return self.verdict(block, status, out, err, expected)
        if lang == "octave":
            argv = [self.args.octave, "--norc", "--quiet", "--no-history", "--no-window-system"]
            for p in self.args.octave_path.split(os.pathsep):
                argv += ["-p", p]
            status, out, err = self.run(argv + [self.file(".m", code)])
            return self.verdict(block, status, out, err, expected)
        return ["%s: no runner for '%s'" % (block.where(), lang)]

    def verdict(self, block, status, out, err, expected):
        faults = []
        if status != 0:
            faults.append("%s: exit status %d\n%s%s" % (block.where(), status, out, err))
        elif expected is not None and not lines_match(expected.split("\n"), out.split("\n")):
            faults.append("%s: printed\n%s\ninstead of what the page shows\n%s" % (block.where(), out, expected))
        return faults

    def console(self, block):
        """Each '$ ' command is run on its own; the lines after it are its output."""
        faults = []
        items = []
        for line in block.text.rstrip("\n").split("\n"):
            if line.startswith("$ "):
                items.append([line[2:], []])
            elif items and items[-1][0].endswith("\\") and not items[-1][1]:
                items[-1][0] = items[-1][0][:-1] + "\n" + line
            elif items:
                items[-1][1].append(line)
            else:
                return ["%s: a console block must start with a '$ ' command" % block.where()]
        for command, shown in items:
            status, out, err = self.run(["bash", "-o", "pipefail", "-c", command], merge=True)
            if status < 0:
                faults.append("%s: '%s' %s" % (block.where(), command, err))
            elif not shown and status != 0:
                faults.append("%s: '%s' exit status %d\n%s" % (block.where(), command, status, out))
            elif not lines_match(shown, out.split("\n")):
                faults.append("%s: '%s' printed\n%s\ninstead of what the page shows\n%s"
                              % (block.where(), command, out, "\n".join(shown)))
        return faults


def check_page(path, args, label=None):
    """Returns (faults, skipped): what went wrong, and what could not run here."""
    label = label or (os.path.relpath(path, args.root) if args.root else path)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    blocks, errors = parse(label, text)
    errors += check_links(label, path, text)
    to_run = classify(blocks, errors)
    faults, skipped = list(errors), []
    workdir = tempfile.mkdtemp(prefix="vorn-doc-")
    try:
        runner = Runner(args, workdir)
        for block in to_run:
            absent = runner.missing(block.lang)
            if absent:
                skipped.append("%s: %s example not run: %s not found" % (block.where(), block.lang, absent))
                continue
            found = runner.check(block)
            optional = [m for f in found for m in OPTIONAL_MODULE.findall(f)
                        if m.split(".")[0] in OPTIONAL_MODULES]
            if block.lang == "python" and optional:
                skipped.append("%s: python example not run: module %s not installed" % (block.where(), optional[0]))
                continue
            faults += found
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    return faults, skipped, len(to_run)


def verdict_of(faults, skipped):
    """0 passed, 1 failed, 77 skipped (1 under CI=true)."""
    if faults:
        return 1
    if skipped:
        return 1 if os.environ.get("CI") == "true" else 77
    return 0


# The checker's own table: a page, whether the runner is there, CI, the exit status.
SELF_TEST = [
    ("console output as shown", "```console\n$ echo a; echo b\na\nb\n```\n", {}, 0),
    ("console output that differs", "```console\n$ echo a\nb\n```\n", {}, 1),
    ("console elision", "```console\n$ printf '1\\n2\\n3\\n4\\n'\n1\n...\n4\n```\n", {}, 0),
    ("console elision cannot hide a wrong end", "```console\n$ printf '1\\n2\\n3\\n'\n1\n...\n4\n```\n", {}, 1),
    ("console command that fails, no output shown", "```console\n$ false\n```\n", {}, 1),
    ("console block without a prompt", "```console\necho a\n```\n", {}, 1),
    ("sh script that fails midway", "```sh\nfalse\necho never\n```\n", {}, 1),
    ("sh output block as shown", "```sh\necho 'T = 80 K'\n```\n\n```text\nT = 80 K\n```\n", {}, 0),
    ("sh output block that differs", "```sh\necho 'T = 80 K'\n```\n\n```text\nT = 81 K\n```\n", {}, 1),
    ("text after prose is not an output", "```sh\ntrue\n```\nsee:\n```text\nanything\n```\n", {}, 0),
    ("a block without a language", "```\nls\n```\n", {}, 1),
    ("an unknown language without a marker", "```cmake\nproject(x)\n```\n", {}, 1),
    ("skip without a reason", "<!-- example: skip -->\n```cmake\nproject(x)\n```\n", {}, 1),
    ("skip with a reason", "<!-- example: skip: needs a project -->\n```cmake\nproject(x)\n```\n", {}, 0),
    ("an unknown marker", "<!-- example: maybe -->\n```sh\ntrue\n```\n", {}, 1),
    ("a chain prints what its blocks show", "```sh\nX=1; echo a\n```\n\n```text\na\n```\n\n"
     "<!-- example: continue -->\n```sh\necho $X\n```\n\n```text\n1\n```\n", {}, 0),
    ("a chain whose second output differs", "```sh\nX=1; echo a\n```\n\n```text\na\n```\n\n"
     "<!-- example: continue -->\n```sh\necho $X\n```\n\n```text\n2\n```\n", {}, 1),
    ("continue without a block before it", "<!-- example: continue -->\n```sh\ntrue\n```\n", {}, 1),
    ("a block that hangs is stopped", "```sh\nsleep 30\n```\n", {"timeout": 1}, 1),
    ("a missing runner is a skip", "```fortran\nend program\n```\n", {"fortran": None}, 77),
    ("a missing runner fails under CI", "```fortran\nend program\n```\n", {"fortran": None, "CI": "true"}, 1),
    ("a block never closed", "```sh\ntrue\n", {}, 1),
    ("a python example without an optional module is a skip",
     "```python\nimport numpy_not_here\n```\n", {"OPTIONAL": "numpy_not_here", "library": __file__}, 77),
    ("a python example without a module of its own fails",
     "```python\nimport no_such_module\n```\n", {"library": __file__}, 1),
    ("a python example that runs", "```python\nprint(6 * 7)\n```\n\n```text\n42\n```\n",
     {"library": __file__}, 0),
    ("a doctest whose value differs", "```python\n>>> 6 * 7\n43\n```\n", {"library": __file__}, 1),
    ("a link to a heading of the page", "## Two models: `a`, b\n\nsee [it](#two-models-a-b)\n", {}, 0),
    ("a link to a heading that is not there", "## Models\n\nsee [it](#two-models)\n", {}, 1),
    ("a link to a file that is not there", "see [it](no-such-page.md)\n", {}, 1),
    ("a link inside code is not followed", "```text\n[it](no-such-page.md)\n```\n", {}, 0),
]


def self_test(args):
    failed = 0
    for name, page, changes, want in SELF_TEST:
        case = argparse.Namespace(**vars(args))
        case.vorn = shutil.which("true")   # the sh and console cases need only bash
        case.root = None
        for key, value in changes.items():
            if key == "OPTIONAL":
                OPTIONAL_MODULES.add(value)
            elif key != "CI":
                setattr(case, key, value)
        saved = os.environ.get("CI")
        if "CI" in changes:
            os.environ["CI"] = changes["CI"]
        else:
            os.environ.pop("CI", None)
        with tempfile.NamedTemporaryFile("w", suffix=".md", delete=False) as f:
            f.write(page)
        try:
            faults, skipped, _ = check_page(f.name, case, label="case")
            got = verdict_of(faults, skipped)
        finally:
            os.unlink(f.name)
            OPTIONAL_MODULES.discard(changes.get("OPTIONAL"))
            if saved is None:
                os.environ.pop("CI", None)
            else:
                os.environ["CI"] = saved
        if got != want:
            failed += 1
            print("FAIL %s: exit %d, expected %d %s" % (name, got, want, faults or skipped))
        else:
            print("ok   %s" % name)
    return 1 if failed else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("pages", nargs="*")
    ap.add_argument("--root", help="the source tree (pages are named relative to it)")
    ap.add_argument("--vorn", help="the program vorn")
    ap.add_argument("--library", help="libvorn32.so")
    ap.add_argument("--include", help="the folder of vorn32.h")
    ap.add_argument("--cc", help="a C compiler")
    ap.add_argument("--python", default=sys.executable, help="the interpreter of python examples")
    ap.add_argument("--python-path", help="the folder that holds the package vorn32")
    ap.add_argument("--fortran", help="a Fortran compiler")
    ap.add_argument("--fortran-modules", help="the folder of vorn32.mod")
    ap.add_argument("--fortran-library", help="libvorn32_fortran.a")
    ap.add_argument("--octave", help="octave-cli")
    ap.add_argument("--octave-path", help="the folders of the MEX gateway and the .m files")
    ap.add_argument("--timeout", type=float, default=120.0, help="seconds per example")
    ap.add_argument("--self-test", action="store_true", help="check the checker on its own table")
    args = ap.parse_args()
    # the examples run in a folder of their own: every path absolute
    for key in ("vorn", "library", "include", "python_path", "fortran_modules", "fortran_library",
                "cc", "python", "fortran", "octave"):
        value = getattr(args, key)
        if value and (key in ("library", "include", "python_path", "fortran_modules", "fortran_library")
                      or os.path.sep in value):
            setattr(args, key, os.path.abspath(value))
    if args.octave_path:
        args.octave_path = os.pathsep.join(os.path.abspath(p) for p in args.octave_path.split(os.pathsep))
    if args.self_test:
        return self_test(args)
    if not args.pages:
        ap.error("no page named")
    all_faults, all_skipped, count = [], [], 0
    for page in args.pages:
        faults, skipped, n = check_page(page, args)
        all_faults += faults
        all_skipped += skipped
        count += n
    for line in all_skipped:
        print("skipped: " + line)
    for line in all_faults:
        print("FAIL: " + line)
    status = verdict_of(all_faults, all_skipped)
    print("%d examples, %d failed, %d not run%s" % (count, len(all_faults), len(all_skipped),
          " (CI=true: a missing runner fails)" if status == 1 and not all_faults else ""))
    return status


if __name__ == "__main__":
    sys.exit(main())
