"""Where the library is loaded from, and `pip install` without network."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from support import PACKAGE_ROOT, same_record, vorn32

LIBRARY_NAME = {"win32": "vorn32.dll", "darwin": "libvorn32.dylib"}.get(sys.platform, "libvorn32.so")

# Printed by a fresh interpreter: where the library came from and one record.
PROBE = """
import json, vorn32
try:
    path = vorn32.library_path()
except vorn32.LibraryNotFoundError as error:
    print(json.dumps({"error": str(error), "tried": list(error.tried)}))
else:
    print(json.dumps({"path": path, "package": vorn32.__file__,
                      "record": vorn32.state("air", 101325.0, 80.0).record}))
"""


def run_probe(test, path_entry, cwd, **extra_env):
    """Runs PROBE in a fresh interpreter that sees only `path_entry`."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("VORN32_LIBRARY", "PYTHONPATH", "LD_LIBRARY_PATH")}
    env.update(PYTHONPATH=path_entry, PYTHONDONTWRITEBYTECODE="1", PYTHONNOUSERSITE="1")
    env.update(extra_env)
    out = subprocess.run([sys.executable, "-c", PROBE], cwd=cwd, env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, universal_newlines=True, timeout=120)
    test.assertEqual(out.returncode, 0, out.stderr)
    got = json.loads(out.stdout)
    if "path" in got:
        got["path"] = os.path.realpath(got["path"])
    return got


def copy_package(destination):
    shutil.copytree(os.path.join(PACKAGE_ROOT, "vorn32"), os.path.join(destination, "vorn32"),
                    ignore=shutil.ignore_patterns("__pycache__", "*.so*", "*.dll", "*.dylib"))


class Loading(unittest.TestCase):
    def setUp(self):
        self.library = vorn32.library_path()
        self.tmp = tempfile.mkdtemp(prefix="vorn32-test-")
        self.addCleanup(shutil.rmtree, self.tmp, True)

    def probe(self, path_entry, cwd=None, **extra_env):
        return run_probe(self, path_entry, cwd or self.tmp, **extra_env)

    def expected_record(self):
        return vorn32.state("air", 101325.0, 80.0).record

    def test_environment_variable(self):
        site = os.path.join(self.tmp, "site")
        copy_package(site)
        got = self.probe(site, VORN32_LIBRARY=self.library)
        self.assertEqual(got["path"], os.path.realpath(self.library))
        self.assertTrue(same_record(got["record"], self.expected_record()))

    def test_environment_variable_naming_a_missing_file(self):
        site = os.path.join(self.tmp, "site")
        copy_package(site)
        shutil.copy(self.library, os.path.join(site, "vorn32", LIBRARY_NAME))
        missing = os.path.join(self.tmp, "missing", LIBRARY_NAME)
        got = self.probe(site, VORN32_LIBRARY=missing)
        self.assertIn("VORN32_LIBRARY", got["error"])
        self.assertEqual(got["tried"], [missing])  # no fallback past an explicit choice

    def test_next_to_the_package(self):
        site = os.path.join(self.tmp, "site")
        copy_package(site)
        shutil.copy(self.library, os.path.join(site, "vorn32", LIBRARY_NAME))
        got = self.probe(site)
        self.assertEqual(got["path"], os.path.join(os.path.realpath(site), "vorn32", LIBRARY_NAME))
        self.assertTrue(same_record(got["record"], self.expected_record()))

    def test_build_tree_of_a_checkout(self):
        root = os.path.join(self.tmp, "checkout")
        os.makedirs(os.path.join(root, "include"))
        os.makedirs(os.path.join(root, "build"))
        open(os.path.join(root, "CMakeLists.txt"), "w").close()
        open(os.path.join(root, "include", "vorn32.h"), "w").close()
        copy_package(os.path.join(root, "bindings", "python"))
        shutil.copy(self.library, os.path.join(root, "build", LIBRARY_NAME))
        got = self.probe(os.path.join(root, "bindings", "python"))
        self.assertEqual(got["path"], os.path.join(os.path.realpath(root), "build", LIBRARY_NAME))

    def test_never_from_the_current_directory(self):
        site = os.path.join(self.tmp, "site")
        copy_package(site)
        here = os.path.join(self.tmp, "here")
        os.makedirs(here)
        shutil.copy(self.library, os.path.join(here, LIBRARY_NAME))
        got = self.probe(site, cwd=here, LD_LIBRARY_PATH=here)
        self.assertIn("error", got)
        self.assertIn("VORN32_LIBRARY", got["error"])
        for path in got["tried"]:
            self.assertTrue(os.path.isabs(path))
            self.assertNotEqual(os.path.dirname(path), os.path.realpath(here))


def _pip_available():
    return subprocess.run([sys.executable, "-m", "pip", "--version"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


class Version(unittest.TestCase):
    def test_package_and_library_versions_agree(self):
        self.assertRegex(vorn32.__version__, r"^[0-9]+\.[0-9]+\.[0-9]+$")
        self.assertEqual(vorn32.library_version(), vorn32.__version__)


@unittest.skipUnless(_pip_available(), "pip is not installed for this interpreter")
class PipInstall(unittest.TestCase):
    def test_offline_install_bundles_the_library(self):
        tmp = tempfile.mkdtemp(prefix="vorn32-pip-")
        self.addCleanup(shutil.rmtree, tmp, True)
        source = os.path.join(tmp, "python")
        # A copy, so the build writes nothing into the checkout.
        shutil.copytree(PACKAGE_ROOT, source, ignore=shutil.ignore_patterns("__pycache__", "tests"))
        site = os.path.join(tmp, "site")
        env = dict(os.environ, VORN32_LIBRARY=vorn32.library_path(), PIP_NO_INPUT="1",
                   PIP_DISABLE_PIP_VERSION_CHECK="1", PYTHONDONTWRITEBYTECODE="1")
        out = subprocess.run([sys.executable, "-m", "pip", "install", "--no-index", "--no-deps",
                              "--target", site, source], cwd=tmp, env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, universal_newlines=True, timeout=300)
        self.assertEqual(out.returncode, 0, out.stdout)
        self.assertTrue(os.path.isfile(os.path.join(site, "vorn32", LIBRARY_NAME)))

        got = run_probe(self, site, tmp)
        self.assertEqual(got["path"], os.path.join(os.path.realpath(site), "vorn32", LIBRARY_NAME))
        self.assertTrue(same_record(got["record"], vorn32.state("air", 101325.0, 80.0).record))


if __name__ == "__main__":
    unittest.main()
