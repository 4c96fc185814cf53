#!/usr/bin/env python3
"""scripts/gen-bindings.py on a copy of the files it reads and writes: its
check finds every kind of edit of a generated file and leaves the
hand-written parts alone, and it refuses a header or a module it cannot
write from.

    generated_test.py TABLES    (TABLES: the table printer vorn_binding_tables)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "gen-bindings.py")
TABLES = None
COPIED = ["include/vorn32.h", "bindings/matlab", "bindings/fortran/vorn32.f90",
          "bindings/python/vorn32/_codes.py"]
MODULE = "bindings/fortran/vorn32.f90"
WRAPPER = "bindings/matlab/vorn_tsat.m"


def replace(old, new):
    def edit(path):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if old not in text:
            raise AssertionError("%r not in %s" % (old, path))
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))
    return edit


def remove(path):
    os.remove(path)


def write(text):
    def edit(path):
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return edit


# (what, file edited, edit, exit code of --check, text its output must hold).
# An edit of a generated file is undone by writing; the others are not the
# generator's to undo.
CASES = [
    ("a wrapper's body", WRAPPER, replace("vorn32_args(varargin, 2, false, 'newton')",
                                          "vorn32_args(varargin, 2, false, 'legacy')"),
     1, WRAPPER),
    ("a wrapper's help", WRAPPER, replace("Saturation temperature", "Saturation pressure"),
     1, WRAPPER),
    ("a wrapper deleted", WRAPPER, remove, 1, WRAPPER),
    ("a wrapper no longer written", "bindings/matlab/vorn_gone.m",
     write("function s = vorn_gone()\n  % Written by scripts/gen-bindings.py: do not edit.\nend\n"),
     1, "vorn_gone.m (no longer written)"),
    ("a Fortran constant", MODULE, replace(":: VORN_FIELD_LIQUID_X_O2 = 42", ":: VORN_FIELD_LIQUID_X_O2 = 41"),
     1, MODULE),
    ("a Fortran interface", MODULE, replace("real(c_double), intent(in) :: z(3), P, T",
                                            "real(c_double), intent(inout) :: z(3), P, T"),
     1, MODULE),
    ("the Python codes", "bindings/python/vorn32/_codes.py", replace("FRACTION_JUMP = 13", "FRACTION_JUMP = 14"),
     1, "_codes.py"),
    ("a hand-written part of the module", MODULE,
     replace("  private :: fortran_string\n", "  private :: fortran_string  ! the helper\n"),
     0, "match"),
    ("a hand-written wrapper", "bindings/matlab/vorn_version.m", replace("MAJOR", "major"), 0, "match"),
    ("a status code the library does not know", "include/vorn32.h",
     replace("VORN_TWO_PHASE = 16,", "VORN_TWO_PHASE = 16,\n    VORN_NEW_FAILURE = 17,"),
     1, "status codes"),
    ("a field the library does not describe", "include/vorn32.h",
     replace("VORN_FIELD_LIQUID_VOLUME_FRACTION = 32,", "VORN_FIELD_LIQUID_VOLUME_FRACTION = 32,\n"
             "    VORN_FIELD_SPARE = 33,"),
     1, "fields"),
    ("an argument with no Fortran form", "include/vorn32.h",
     replace("VORN_API void vorn_pool_stop(void);", "VORN_API void vorn_pool_stop(void);\n"
             "VORN_API int32_t vorn_scale(const float* factor);"),
     1, "no Fortran form of the argument const float* factor"),
    ("a wrapper's routine gone from the header", "include/vorn32.h",
     replace("VORN_API int32_t vorn_tq(vorn_workspace* ws", "VORN_API int32_t vorn_tq_gone(vorn_workspace* ws"),
     1, "no routine vorn_tq"),
    ("the module's generated lines not marked", MODULE,
     replace("  ! END GENERATED interfaces\n", ""), 1, "END GENERATED interfaces"),
    ("a routine wrapped by hand missing", MODULE, replace('name="vorn_version"', 'name="vorn_versions"'),
     1, "vorn_version is wrapped by hand"),
]


def run(root, *extra):
    out = subprocess.run([sys.executable, "-B", SCRIPT, "--tables", TABLES, "--root", root] + list(extra),
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    return out.returncode, out.stdout.decode("utf-8", "replace")


class Generated(unittest.TestCase):
    def copy(self):
        root = tempfile.mkdtemp(prefix="vorn-bindings-")
        self.addCleanup(shutil.rmtree, root)
        for path in COPIED:
            source, target = os.path.join(ROOT, path), os.path.join(root, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if os.path.isdir(source):
                shutil.copytree(source, target)
            else:
                shutil.copy(source, target)
        return root

    def test_the_committed_files_check(self):
        code, out = run(self.copy(), "--check")
        self.assertEqual(code, 0, out)

    def test_every_edit_is_found_and_hand_written_parts_kept(self):
        for what, path, edit, expected, message in CASES:
            with self.subTest(what):
                root = self.copy()
                edit(os.path.join(root, path))
                code, out = run(root, "--check")
                self.assertEqual(code, expected, out)
                self.assertIn(message, out)
                if expected == 0 or "differ from what" not in out:
                    continue
                # writing puts the generated files back as they were
                code, out = run(root)
                self.assertEqual(code, 0, out)
                code, out = run(root, "--check")
                self.assertEqual(code, 0, out)
                self.assertFalse(os.path.exists(os.path.join(root, "bindings/matlab/vorn_gone.m")))

    def test_writing_keeps_the_hand_written_parts(self):
        root = self.copy()
        module = os.path.join(root, MODULE)
        replace("  private :: fortran_string\n", "  private :: fortran_string  ! the helper\n")(module)
        code, out = run(root)
        self.assertEqual(code, 0, out)
        with open(module, encoding="utf-8") as f:
            self.assertIn("private :: fortran_string  ! the helper\n", f.read())


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    TABLES = sys.argv.pop(1)
    unittest.main(verbosity=2)
