#!/usr/bin/env python3
"""Write the bindings' repetitive parts from the library's own tables.

    gen-bindings.py --tables PROGRAM            rewrite the files below
    gen-bindings.py --tables PROGRAM --check    compare them (exit 1 on a difference)

(--root DIR: the files under DIR instead of this checkout.)

PROGRAM is the table printer built from scripts/binding_tables.c (the target
vorn_binding_tables); it prints the library's status table (vorn_status_info),
field table (vorn_field_info, vorn_field_block) and warning bits
(vorn_warning_name, vorn_warning_message). The prototypes, the enums and their
values are read from include/vorn32.h. Written:

  bindings/matlab/vorn_<routine>.m and vorn_<routine>_batch.m   the wrappers of
      the MEX gateway, their arguments from the C prototypes;
  bindings/fortran/vorn32.f90   between its BEGIN GENERATED and END GENERATED
      lines: the named constants and the interfaces of the routines the module
      does not wrap by hand (the rest of the file is edited by hand);
  bindings/python/vorn32/_codes.py   the status codes and warning bits by name.

The test bindings.generated runs --check. Python 3 standard library only.
"""
import os
import re
import subprocess
import sys
import textwrap


def set_root(root):
    """The checkout whose files are read and written."""
    global ROOT, HEADER, MATLAB, FORTRAN, PYTHON
    ROOT = os.path.normpath(root)
    HEADER = os.path.join(ROOT, "include", "vorn32.h")
    MATLAB = os.path.join(ROOT, "bindings", "matlab")
    FORTRAN = os.path.join(ROOT, "bindings", "fortran", "vorn32.f90")
    PYTHON = os.path.join(ROOT, "bindings", "python", "vorn32", "_codes.py")


set_root(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SCRIPT = "scripts/gen-bindings.py"
MARK = "Written by " + SCRIPT  # in every file written whole


class GenerationError(Exception):
    pass


# ---------------------------------------------------------------------------
# The header: declarations, enums, #defines and the comments beside them.
# ---------------------------------------------------------------------------
_ITEM = re.compile(
    r"(?P<enum>\benum\s*\{(?P<body>.*?)\}\s*;)"
    r"|(?P<comment>/\*.*?\*/)"
    r"|(?P<define>^#define[ \t]+(?P<dname>VORN_\w+)[ \t]+(?P<dvalue>\d+)[ \t]*$)"
    r"|(?P<decl>^VORN_API\b(?P<dtext>[^;]*);)",
    re.S | re.M)


def comment_text(raw):
    """The text of a /* */ comment: its lines without the leading '*', joined."""
    body = raw[2:-2]
    lines = [re.sub(r"^\s*\*?\s?", "", line).rstrip() for line in body.split("\n")]
    lines = [line for line in lines if not re.fullmatch(r"-+", line.strip())]
    return " ".join(line.strip() for line in lines if line.strip())


def first_sentence(text, longest=None):
    """The first sentence of text; cut at its first ':' or ';' when longer than longest."""
    m = re.search(r"(?<![.])(?<!e\.g)(?<!i\.e)\.(\s|$)", text)
    sentence = text[:m.start() + 1] if m else text
    if longest and len(sentence) > longest:
        cut = re.search(r"[:;] ", sentence)
        if cut:
            sentence = sentence[:cut.start()] + "."
    return sentence


def c_type(text):
    """A C type with its stars next to the name of the type ("const double*")."""
    return re.sub(r"\s*\*", "*", " ".join(text.split()))


def parse_declaration(text):
    text = " ".join(text.replace("VORN_CALL", " ").split())
    m = re.fullmatch(r"(.*?)\b(\w+)\s*\((.*)\)", text)
    if not m:
        raise GenerationError("cannot read the declaration: " + text)
    args = []
    for part in m.group(3).split(","):
        if part.strip() in ("", "void"):
            continue
        a = re.fullmatch(r"\s*(.*?[\s*])(\w+)\s*", part)
        if not a:
            raise GenerationError("%s: cannot read the argument %r" % (m.group(2), part))
        args.append((c_type(a.group(1)), a.group(2)))
    return {"name": m.group(2), "ret": c_type(m.group(1)), "args": args}


def parse_enum(body):
    body = re.sub(r"/\*.*?\*/", " ", body, flags=re.S)
    entries = []
    for part in body.split(","):
        part = part.strip()
        if not part:
            continue
        m = re.fullmatch(r"(VORN_\w+)\s*=\s*(\d+)u?", part)
        if not m:
            raise GenerationError("cannot read the enum entry: " + part)
        entries.append((m.group(1), int(m.group(2))))
    return entries


def parse_header(path):
    """Items in header order: ("section", title), ("comment", text) directly
    before a declaration, ("decl", declaration), ("enum", entries),
    ("define", name, value)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    items = []
    pending = None  # a comment and where it ends, while nothing else followed it
    for m in _ITEM.finditer(text):
        adjacent = pending is not None and text[pending[1]:m.start()].strip() == ""
        if m.group("comment"):
            raw = m.group("comment")
            if raw.startswith("/* ---"):
                items.append(("section", comment_text(raw)))
                pending = None
            else:
                pending = (comment_text(raw), m.end())
            continue
        if m.group("decl"):
            if adjacent:
                items.append(("comment", pending[0]))
            items.append(("decl", parse_declaration(m.group("dtext"))))
        elif m.group("enum"):
            items.append(("enum", parse_enum(m.group("body"))))
        elif m.group("define"):
            items.append(("define", m.group("dname"), int(m.group("dvalue"))))
        pending = None
    return items


def header_constants(items):
    constants = {}
    for item in items:
        if item[0] == "enum":
            constants.update(item[1])
        elif item[0] == "define":
            constants[item[1]] = item[2]
    return constants


def header_declarations(items):
    return {item[1]["name"]: item[1] for item in items if item[0] == "decl"}


# ---------------------------------------------------------------------------
# The library's tables, as the table printer gives them.
# ---------------------------------------------------------------------------
def read_tables(program):
    try:
        out = subprocess.run([program], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             timeout=60, check=False)
    except (OSError, subprocess.TimeoutExpired) as e:
        raise GenerationError("cannot run the table printer %s: %s" % (program, e))
    if out.returncode != 0:
        raise GenerationError("the table printer %s failed (exit %d): %s" %
                              (program, out.returncode, out.stderr.decode(errors="replace")))
    tables = {"status": [], "field": [], "warning": [], "version": None}
    for line in out.stdout.decode("utf-8").splitlines():
        row = line.split("\t")
        if row[0] == "status" and len(row) == 4:
            tables["status"].append((int(row[1]), row[2], row[3]))
        elif row[0] == "field" and len(row) == 6:
            tables["field"].append((int(row[1]), int(row[2]), row[3], row[4], row[5]))
        elif row[0] == "warning" and len(row) == 4:
            tables["warning"].append((int(row[1]), row[2], row[3]))
        elif row[0] == "version" and len(row) == 2:
            tables["version"] = row[1]
        else:
            raise GenerationError("unexpected line from the table printer: %r" % line)
    return tables


def status_enum(items):
    """The header's status codes: the enum that holds VORN_OK."""
    for item in items:
        if item[0] == "enum" and "VORN_OK" in dict(item[1]):
            return dict(item[1])
    raise GenerationError("no enum with VORN_OK in the header")


def check_tables(items, tables):
    """The header's enums and the library's tables name the same codes, fields and bits."""
    constants = header_constants(items)
    statuses = {name: code for code, name, _ in tables["status"]}
    if statuses != status_enum(items):
        raise GenerationError("the header's status codes %s differ from vorn_status_info's %s"
                              % (sorted(status_enum(items).items()), sorted(statuses.items())))
    keys = {index: key for index, _, key, _, _ in tables["field"]}
    expected = {}
    for name, value in constants.items():
        if name.startswith("VORN_FIELD_") and not name.startswith("VORN_FIELD_BLOCK_"):
            expected[value] = name[len("VORN_FIELD_"):].lower()
        elif name.startswith("VORN_DERIVED_") and not name.startswith("VORN_DERIVED_FIELD"):
            expected[constants["VORN_DERIVED_FIELD_BASE"] + value] = name[len("VORN_DERIVED_"):].lower()
    if keys != expected:
        raise GenerationError("the header's fields %s differ from vorn_field_info's %s"
                              % (sorted(expected.items()), sorted(keys.items())))
    bits = sorted(v for n, v in constants.items() if n.startswith("VORN_WARNING_"))
    if bits != sorted(bit for bit, _, _ in tables["warning"]):
        raise GenerationError("the header's warning bits %s differ from vorn_warning_name's %s"
                              % (bits, [bit for bit, _, _ in tables["warning"]]))


# ---------------------------------------------------------------------------
# MATLAB/Octave: the wrappers of the MEX gateway.
# ---------------------------------------------------------------------------
# One entry per routine of the gateway (vorn32_mex.c's kRoutines): the C
# routine whose arguments the wrapper takes (after the workspace, up to the
# record), the one-line summary, the optional last positional argument, the
# default method (vorn32_args), what else its help says, and example values
# for the call by name. The batch form is written from the same entry.
MATLAB_ROUTINES = [
    {"name": "state", "c": "vorn_state",
     "summary": "Equilibrium state at pressure and temperature (HTVN)",
     "optional": "MODEL", "method": "",
     "help": ["The arguments are in the order of the C routine and of every other binding.",
              "MODEL ('model', MODEL by name) 'legacy' or 'reference' (vorn_state on that model;"
              " on the reference model the corresponding-states transport fields are its own"
              " transport, the kinetic-theory ones the legacy method at its state)."],
     "example": {"T": "80"}},
    {"name": "trho", "c": "vorn_trho",
     "summary": "State at temperature and overall molar density (vorn_trho)",
     "optional": "MODEL", "method": "",
     "help": ["MODEL ('model', MODEL by name) 'legacy' (default) or 'reference'. One stable"
              " phase at exactly RHO, or the two-phase split whose overall density is RHO."],
     "example": {"T": "300"}},
    {"name": "ph", "c": "vorn_ph",
     "summary": "Temperature and state at pressure and molar enthalpy (THVN, or vorn_ph by"
                " Newton steps)",
     "batch_summary": "Temperature and state at pressure and molar enthalpy (THVN, or vorn_ph)",
     "optional": "METHOD", "method": "legacy",
     "help": ["METHOD 'legacy' (the default: THVN, bit for bit the results stored by earlier"
              " versions) or 'newton' (vorn_ph: Newton steps on the same model, within THVN's"
              " tolerance of its results)."],
     "model": "the Newton method on the reference model, METHOD then defaulting to 'newton';"
              " with 'method', 'legacy' an error",
     "example": {"h": "3000"}},
    {"name": "ps", "c": "vorn_ps",
     "summary": "Temperature and state at pressure and molar entropy (TSVN, or vorn_ps by"
                " Newton steps)",
     "batch_summary": "Temperature and state at pressure and molar entropy (TSVN, or vorn_ps)",
     "optional": "METHOD", "method": "legacy",
     "help": ["METHOD 'legacy' (the default: TSVN, bit for bit the results stored by earlier"
              " versions) or 'newton' (vorn_ps: Newton steps on the same model, within TSVN's"
              " tolerance of its results)."],
     "model": "the Newton method on the reference model, METHOD then defaulting to 'newton';"
              " with 'method', 'legacy' an error",
     "example": {"s": "-29.6"}},
    {"name": "tsat", "c": "vorn_tsat",
     "summary": "Saturation temperature at pressure (vorn_tsat by Newton steps, or TLVN)",
     "batch_summary": "Saturation temperature at pressure (vorn_tsat, or TLVN)",
     "optional": "METHOD", "method": "newton",
     "help": ["METHOD 'newton' (the default: vorn_tsat, Newton steps on the same model, the"
              " model's own saturation point, its incipient phase summing to 1) or 'legacy'"
              " (TLVN, bit for bit the results stored by earlier versions; its search stops on"
              " its own residual, which S.warnings reports)."],
     "model": "the Newton method on the reference model; with 'method', 'legacy' an error",
     "example": {}},
    {"name": "psat", "c": "vorn_psat",
     "summary": "Saturation pressure at temperature (vorn_psat by Newton steps, or PLVN)",
     "batch_summary": "Saturation pressure at temperature (vorn_psat, or PLVN)",
     "optional": "METHOD", "method": "newton",
     "help": ["METHOD 'newton' (the default: vorn_psat, Newton steps on the same model, the"
              " model's own saturation point, its incipient phase summing to 1) or 'legacy'"
              " (PLVN, bit for bit the results stored by earlier versions; its search stops on"
              " its own residual, which S.warnings reports)."],
     "model": "the Newton method on the reference model; with 'method', 'legacy' an error",
     "example": {"T": "90"}},
    {"name": "bubble", "c": "vorn_bubble",
     "summary": "Bubble point at pressure by the K-value model (BUBBLE)",
     "optional": None, "method": "", "help": [], "example": {}},
    {"name": "dew", "c": "vorn_dew",
     "summary": "Dew point at pressure by the K-value model (DEW)",
     "optional": None, "method": "", "help": [], "example": {}},
    {"name": "pq", "c": "vorn_pq",
     "summary": "Temperature and state at pressure and vapour fraction (vorn_pq)",
     "optional": None, "method": "",
     "help": ["The state is that of VORN_STATE at the temperature found."],
     "model": "the routine on the reference model", "example": {}},
    {"name": "tq", "c": "vorn_tq",
     "summary": "Pressure and state at temperature and vapour fraction (vorn_tq)",
     "optional": None, "method": "",
     "help": ["The state is that of VORN_STATE at the pressure found."],
     "model": "the routine on the reference model", "example": {"T": "85"}},
]

# The arguments of the routines by their C names: the field of the library's
# table that gives the quantity and unit (or the text itself), and the value
# of the examples by name.
MATLAB_ARGUMENTS = {
    "z": ("mole fractions [N2 Ar O2]", None),
    "x": ("mole fractions [N2 Ar O2]", None),
    "y": ("vapour mole fractions [N2 Ar O2]", None),
    "P": ("field:pressure", "101325"),
    "T": ("field:temperature", "80"),
    "h": ("field:mixture_enthalpy", "3000"),
    "s": ("field:mixture_entropy", "-29.6"),
    "q": ("molar vapour fraction from 0 to 1 (0 the flash's bubble boundary, 1 its dew"
          " boundary)", "0.5"),
    "rho": ("overall molar density in mol/m3", "40"),
    "kind": ("'bubble' or 'dew'", "'dew'"),
}
# The liquid of a bubble point (its x), where the composition's name does not tell.
MATLAB_COMPOSITION = {"bubble": "liquid mole fractions [N2 Ar O2]"}


def matlab_inputs(declarations, entry):
    """The composition and the inputs after it of the wrapper's C routine."""
    decl = declarations.get(entry["c"])
    if decl is None:
        raise GenerationError("%s: no routine %s in the header" % (entry["name"], entry["c"]))
    names = [name for _, name in decl["args"]]
    if names[0] != "ws" or "rec" not in names:
        raise GenerationError("%s: not a workspace routine with a record" % entry["c"])
    inputs = names[1:names.index("rec")]
    for name in inputs:
        if name not in MATLAB_ARGUMENTS:
            raise GenerationError("%s: the argument %s is not described (MATLAB_ARGUMENTS)"
                                  % (entry["c"], name))
    return inputs[0], inputs[1:]


def matlab_describe(name, fields, routine):
    if name in ("z", "x", "y"):
        text = MATLAB_COMPOSITION.get(routine, MATLAB_ARGUMENTS[name][0])
    else:
        text = MATLAB_ARGUMENTS[name][0]
        if text.startswith("field:"):
            _, quantity, unit = fields[text[len("field:"):]]
            text = "%s in %s" % (quantity, unit)
    return "%s %s" % (name.upper(), text)


def help_lines(paragraphs, width=92):
    """Help text: each paragraph (a list of sentences) wrapped, one after the other."""
    lines = []
    for paragraph in paragraphs:
        lines += textwrap.wrap(" ".join(paragraph), width, break_on_hyphens=False,
                               break_long_words=False)
    return ["%   " + line for line in lines]


def matlab_wrapper(entry, composition, inputs, fields, batch):
    name = entry["name"] + ("_batch" if batch else "")
    upper = "VORN_" + name.upper()
    args = ", ".join([composition.upper()] + [a.upper() for a in inputs])
    # the call by name: the inputs in reverse, to show that any order goes
    example_values = ["'%s', %s" % (a, entry["example"].get(a, MATLAB_ARGUMENTS[a][1]))
                      for a in reversed(inputs)]
    if batch:
        example_values.append("'threads', 4")
    if entry["optional"] == "MODEL":
        example_values.append("'model', 'reference'")
    if batch:
        summary = entry.get("batch_summary", entry["summary"]) + ", at many points."
        optional = "[, THREADS" + ("[, %s]]" % entry["optional"] if entry["optional"] else "]")
        usage = ["S = %s(%s%s): as VORN_%s over n points." % (upper, args, optional,
                                                             entry["name"].upper())]
        if entry.get("model"):
            usage.append("'model', 'reference' by name as for VORN_%s." % entry["name"].upper())
        usage.append("The arguments, the result and the statuses: help vorn32.")
    else:
        summary = entry["summary"] + "."
        optional = "[, %s]" % entry["optional"] if entry["optional"] else ""
        described = ", ".join(matlab_describe(a, fields, entry["name"])
                              for a in [composition] + inputs)
        usage = ["S = %s(%s%s): %s." % (upper, args, optional, described)]
        usage += entry["help"]
        usage.append("The result and its errors: help vorn32.")
    paragraphs = [usage, ["Or by name, in any order and case: %s(%s, %s)." % (
        upper, composition.upper(), ", ".join(example_values))]]
    if entry.get("model") and not batch:
        paragraphs.append(["By name only, 'model', MODEL: 'legacy' (the default) or 'reference'"
                           " (%s)." % entry["model"]])
    lines = ["function s = vorn_%s(%s, varargin)" % (name, composition),
             "%%%s  %s" % (upper, summary)]
    lines += help_lines(paragraphs)
    lines += ["",
              "  %% %s from include/vorn32.h: do not edit." % MARK,
              "  args = vorn32_args(varargin, %d, %s, '%s');" % (
                  len(inputs), "true" if batch else "false", entry["method"]),
              "  s = vorn32_mex('%s', %s, args{:});" % (name, composition),
              "end",
              ""]
    return "\n".join(lines)


def matlab_files(declarations, tables):
    fields = {key: (index, quantity, unit) for index, _, key, quantity, unit in tables["field"]}
    files = {}
    for entry in MATLAB_ROUTINES:
        composition, inputs = matlab_inputs(declarations, entry)
        for batch in (False, True):
            name = "vorn_%s%s.m" % (entry["name"], "_batch" if batch else "")
            files[os.path.join(MATLAB, name)] = matlab_wrapper(entry, composition, inputs, fields,
                                                               batch)
    return files


# ---------------------------------------------------------------------------
# Fortran: the module's named constants and interfaces.
# ---------------------------------------------------------------------------
# The routines the module wraps by hand (in its `contains` part): they hand
# back Fortran strings or take 1-based field numbers.
FORTRAN_BY_HAND = {"vorn_status_message", "vorn_status_info", "vorn_field_info",
                   "vorn_field_block", "vorn_field_source", "vorn_version",
                   "vorn_warning_name", "vorn_warning_message"}

# The families of constants, by the prefix of their names: the comment above
# them, their kind (codes are c_int32_t, positions in an array default
# integers) and whether they are 1-based positions (the header's + 1).
FORTRAN_CONSTANTS = [
    ("VORN_RECORD_FIELDS", "The length of a record.", "integer", False),
    ("VORN_FIELD_BLOCK_", "The block of a field (vorn_field_block): a value of the system, of"
     " the liquid, of the vapour, or the surface tension (written for two phases).",
     "integer(c_int32_t)", False),
    ("VORN_FIELD_", "Record fields: 1-based positions in rec(VORN_RECORD_FIELDS), field n of"
     " the documentation at rec(n) (the header's constants of the same names are the 0-based"
     " indexes). The comments are vorn_field_info's quantity and unit.", "integer", True),
    ("VORN_MODEL_", "The models of a workspace (vorn_workspace_set_model) and of the batches"
     " that take one.", "integer(c_int32_t)", False),
    ("VORN_KIND_", "kind of vorn_tsat and vorn_psat.", "integer(c_int32_t)", False),
    ("VORN_DERIVED_FIELD", "The derived properties of a one-phase state (vorn_derived):"
     " VORN_DERIVED_FIELDS values; vorn_field_info describes position k as field"
     " VORN_DERIVED_FIELD_BASE + k.", "integer", False),
    ("VORN_DERIVED_", "1-based positions in derived(VORN_DERIVED_FIELDS).", "integer", True),
    ("VORN_WARNING_", "Physical-validity warnings of a record (bits of vorn_record_warnings):"
     " the name of each bit (vorn_warning_name) and its text (vorn_warning_message).",
     "integer(c_int32_t)", False),
    ("VORN_", "Named constants.", "integer(c_int32_t)", False),
]
FORTRAN_STATUSES = ("VORN_OK", "Status codes (the status argument): vorn_status_message gives"
                    " the text, here above each code.", "integer(c_int32_t)", False)
# #defines that are not constants of the module.
FORTRAN_NOT_CONSTANTS = {"VORN_ENVELOPE_POINTS"}

FORTRAN_WIDTH = 100


def fortran_comment(text, indent, width=FORTRAN_WIDTH):
    lead = " " * indent + "! "
    return [lead + line for line in textwrap.wrap(text, width - len(lead), break_on_hyphens=False,
                                                  break_long_words=False)]


def fortran_family(name, statuses):
    if name in statuses:
        return FORTRAN_STATUSES
    for family in FORTRAN_CONSTANTS:
        if name.startswith(family[0]):
            return family
    raise GenerationError("%s is of no family of FORTRAN_CONSTANTS" % name)


def fortran_constants(items, tables):
    statuses = {code: message for code, _, message in tables["status"]}
    warnings = {bit: (name, message) for bit, name, message in tables["warning"]}
    fields = {index: (quantity, unit) for index, _, _, quantity, unit in tables["field"]}
    constants = header_constants(items)
    status_names = status_enum(items)
    out = []
    family = None
    for item in items:
        if item[0] == "enum":
            entries = item[1]
        elif item[0] == "define" and item[1] not in FORTRAN_NOT_CONSTANTS:
            entries = [(item[1], item[2])]
        else:
            continue
        for name, value in entries:
            prefix, comment, kind, one_based = fortran_family(name, status_names)
            if prefix != family:
                if out:
                    out.append("")
                out += fortran_comment(comment, 2)
                family = prefix
            line = "  %s, parameter, public :: %s = %d" % (kind, name, value + one_based)
            note = None
            if prefix == "VORN_FIELD_":
                note = fields[value]
            elif prefix == "VORN_DERIVED_":
                note = fields[constants["VORN_DERIVED_FIELD_BASE"] + value]
            if note:
                quantity, unit = note
                line = "%-78s ! %s" % (line, quantity if unit == "1" else quantity + ", " + unit)
            elif prefix == "VORN_WARNING_":
                out += fortran_comment("%s: %s" % warnings[value], 2)
            elif prefix == "VORN_OK":
                out += fortran_comment(statuses[value], 2)
            out.append(line)
    return out


_SCALAR_TYPES = {
    "int32_t": "integer(c_int32_t)", "uint32_t": "integer(c_int32_t)",
    "size_t": "integer(c_size_t)", "double": "real(c_double)",
}
_POINTER_TYPES = {"double": "real(c_double)", "int32_t": "integer(c_int32_t)"}
_HANDLES = {"vorn_workspace*", "const vorn_workspace*", "void*"}
# Extents of the pointer arguments by name, a number or the header's constant
# (a batch adds the points' `*`); other pointers of a routine that is not a
# batch are scalars.
_EXTENTS = {"z": "3", "x": "3", "y": "3", "rec": "VORN_RECORD_FIELDS",
            "derived": "VORN_DERIVED_FIELDS"}
# Routines whose other pointer arguments are arrays of a given length.
_ARRAY_EXTENTS = {
    "vorn_envelope": {"T": "*", "P": "*", "rho_liquid": "*", "rho_vapour": "*", "dew": "*",
                      "critical": "3", "cricondenbar": "2", "cricondentherm": "2"},
}


def fortran_argument(decl, ctype, name, constants):
    """(declaration type with attributes, the name as declared)."""
    batch = any(t == "size_t" and n == "count" for t, n in decl["args"])
    if ctype in _HANDLES:
        return "type(c_ptr), value", name
    if ctype in _SCALAR_TYPES:
        return _SCALAR_TYPES[ctype] + ", value", name
    m = re.fullmatch(r"(const )?(double|int32_t)\*", ctype)
    if not m:
        raise GenerationError("%s: no Fortran form of the argument %s %s"
                              % (decl["name"], ctype, name))
    intent = "intent(in)" if m.group(1) else "intent(inout)"
    extent = _EXTENTS.get(name)
    if extent in constants:
        extent = str(constants[extent])
    if decl["name"] in _ARRAY_EXTENTS and name in _ARRAY_EXTENTS[decl["name"]]:
        extent = _ARRAY_EXTENTS[decl["name"]][name]
    if batch:
        extent = extent + ", *" if extent else "*"
    declared = "%s(%s)" % (name, extent) if extent else name
    return "%s, %s" % (_POINTER_TYPES[m.group(2)], intent), declared


def fortran_continued(text, indent, width=FORTRAN_WIDTH):
    """A statement broken after commas into lines of at most width, each but the last
    ending in '&', the continuations indented four more."""
    lines, line = [], " " * indent + ""
    for word in re.split(r"(?<=,) ", text):
        if line.strip() and len(line) + 1 + len(word) + 2 > width:
            lines.append(line + " &")
            line = " " * (indent + 4) + word
        else:
            line = line + (" " if line.strip() else "") + word
    lines.append(line)
    return lines


def fortran_interface(decl, constants):
    name = decl["name"]
    args = [n for _, n in decl["args"]]
    declared = [fortran_argument(decl, t, n, constants) for t, n in decl["args"]]
    ret = decl["ret"]
    if ret == "void":
        head, tail = "subroutine", "end subroutine"
    elif ret in _SCALAR_TYPES:
        head, tail = _SCALAR_TYPES[ret] + " function", "end function"
    elif ret == "vorn_workspace*":
        head, tail = "type(c_ptr) function", "end function"
    else:
        raise GenerationError("%s: no Fortran form of the return type %s" % (name, ret))
    signature = "%s %s(%s)" % (head, name, ", ".join(args))
    binding = 'bind(C, name="%s")' % name
    lines = fortran_continued(signature, 4)
    if len(lines) == 1 and len(lines[0]) + 1 + len(binding) <= FORTRAN_WIDTH:
        lines[0] += " " + binding
    else:
        lines[-1] += " &"
        lines.append("        " + binding)
    used = " ".join([head] + [d for d, _ in declared])
    kinds = [k for k in ("c_ptr", "c_size_t", "c_double", "c_int32_t") if k in used]
    if kinds:
        lines.append("      import :: " + ", ".join(kinds))
    run_type, run = None, []
    for dtype, dname in declared + [(None, None)]:
        if dtype != run_type and run:
            lines += fortran_continued("%s :: %s" % (run_type, ", ".join(run)), 6)
            run = []
        run_type = dtype
        if dname:
            run.append(dname)
    lines.append("    " + tail)
    return lines


def c_to_fortran_text(text):
    return re.sub(r"\*(?=[A-Za-z_])", "", text)


def fortran_interfaces(items):
    constants = header_constants(items)
    out = ["  interface"]
    section, section_written, comment = None, True, None
    for item in items:
        if item[0] == "section":
            section, section_written = item[1], False
        elif item[0] == "comment":
            comment = item[1]
        elif item[0] == "decl":
            decl = item[1]
            if decl["name"] in FORTRAN_BY_HAND:
                comment = None
                continue
            if not section_written:
                if len(out) > 1:
                    out.append("")
                out.append("    ! " + "-" * 66)
                out += fortran_comment(c_to_fortran_text(first_sentence(section, 100)), 4)
                out.append("    ! " + "-" * 66)
                section_written = True
            if comment:
                out += fortran_comment(c_to_fortran_text(first_sentence(comment)), 4)
                comment = None
            out += fortran_interface(decl, constants)
    out.append("  end interface")
    return out


def replace_region(text, region, lines, path):
    begin = re.search(r"^[ \t]*! BEGIN GENERATED %s\b.*\n" % region, text, re.M)
    end = re.search(r"^[ \t]*! END GENERATED %s\b.*$" % region, text, re.M)
    if not begin or not end or end.start() < begin.end():
        raise GenerationError("%s: no lines '! BEGIN GENERATED %s' ... '! END GENERATED %s'"
                              % (path, region, region))
    return text[:begin.end()] + "\n".join(lines) + "\n" + text[end.start():]


def fortran_file(items, tables, current):
    text = replace_region(current, "constants", fortran_constants(items, tables), FORTRAN)
    text = replace_region(text, "interfaces", fortran_interfaces(items), FORTRAN)
    for name in FORTRAN_BY_HAND:
        if 'name="%s"' % name not in text:
            raise GenerationError("%s: %s is wrapped by hand, but not there" % (FORTRAN, name))
    return text


# ---------------------------------------------------------------------------
# Python: the status codes and warning bits.
# ---------------------------------------------------------------------------
def py_string(text, indent, width=88):
    """text as a Python string literal, split into adjacent literals that fit."""
    pieces = textwrap.wrap(text, width - indent - 3, drop_whitespace=False, break_on_hyphens=False,
                           break_long_words=False) or [""]
    quoted = ['"%s"' % p.replace("\\", "\\\\").replace('"', '\\"') for p in pieces]
    return ("\n" + " " * indent).join(quoted)


def python_file(tables):
    lines = ['# %s from the library\'s tables (vorn_status_info,' % MARK,
             "# vorn_warning_name, vorn_warning_message): do not edit. The test",
             "# bindings.generated fails when this file differs from what the script writes.",
             '"""The library\'s status codes and warning bits by name, and their texts."""',
             "",
             "import enum",
             "",
             "",
             "class Status(enum.IntEnum):",
             '    """Status codes of the library (the header\'s VORN_* codes without the prefix)."""',
             ""]
    for code, name, _ in tables["status"]:
        lines.append("    %s = %d" % (name[len("VORN_"):], code))
    lines += ["", "", "# The library's text of each status code (vorn_status_message).",
              "STATUS_MESSAGES = {"]
    for code, name, message in tables["status"]:
        lines.append("    Status.%s:\n        %s," % (name[len("VORN_"):], py_string(message, 8)))
    lines += ["}", "",
              "# (bit, name, message) of every warning bit of a record, in bit order.",
              "WARNINGS = ("]
    for bit, name, message in tables["warning"]:
        lines.append("    (%d, \"%s\",\n     %s)," % (bit, name, py_string(message, 5)))
    lines += [")", "",
              "# The name of each warning bit (vorn_warning_name).",
              "WARNING_NAMES = {bit: name for bit, name, _ in WARNINGS}", ""]
    return "\n".join(lines)


# ---------------------------------------------------------------------------
def generate(program):
    items = parse_header(HEADER)
    tables = read_tables(program)
    check_tables(items, tables)
    files = matlab_files(header_declarations(items), tables)
    with open(FORTRAN, encoding="utf-8") as f:
        files[FORTRAN] = fortran_file(items, tables, f.read())
    files[PYTHON] = python_file(tables)
    check_python(files[PYTHON], tables)
    return files


def check_python(text, tables):
    """The Python module written holds the tables exactly (its strings split as written)."""
    namespace = {}
    exec(compile(text, PYTHON, "exec"), namespace)
    statuses = [(int(s), "VORN_" + s.name, namespace["STATUS_MESSAGES"][s])
                for s in namespace["Status"]]
    if statuses != tables["status"] or list(namespace["WARNINGS"]) != tables["warning"]:
        raise GenerationError("the Python module does not read back as the library's tables")


def stale_files(files):
    """Wrappers this script wrote once and writes no more."""
    stale = []
    for name in sorted(os.listdir(MATLAB)):
        path = os.path.join(MATLAB, name)
        if name.endswith(".m") and path not in files:
            with open(path, encoding="utf-8") as f:
                if MARK in f.read():
                    stale.append(path)
    return stale


def main(argv):
    args = argv[1:]
    check = "--check" in args
    if check:
        args.remove("--check")
    if len(args) == 4 and args[2] == "--root":
        set_root(args[3])
        args = args[:2]
    if len(args) != 2 or args[0] != "--tables":
        print(__doc__)
        return 2
    try:
        files = generate(args[1])
    except (GenerationError, OSError) as e:
        print("%s: %s" % (SCRIPT, e))
        return 1
    if check:
        differ = []
        for path, text in sorted(files.items()):
            try:
                with open(path, encoding="utf-8", newline="") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                differ.append(os.path.relpath(path, ROOT))
        differ += [os.path.relpath(p, ROOT) + " (no longer written)" for p in stale_files(files)]
        if differ:
            print("these files differ from what %s writes: run it and commit the result\n  %s"
                  % (SCRIPT, "\n  ".join(differ)))
            return 1
        print("%d generated binding files match the header and the library's tables" % len(files))
        return 0
    for path, text in files.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
    for path in stale_files(files):
        os.remove(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
