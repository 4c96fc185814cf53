"""The package's modules import one another one way: no module imports,
directly or through others, a module that imports it back.  The imports are
read from the source with ast, at any depth, so that an import deferred into
a function counts as much as one at the top."""

import ast
import os
import shutil
import tempfile
import textwrap
import unittest

from support import PACKAGE_ROOT

PACKAGE = "vorn32"


def package_modules(root, package):
    """{dotted module name: file} of every .py file of the package under root."""
    modules = {}
    top = os.path.join(root, package)
    for directory, subdirectories, files in os.walk(top):
        subdirectories[:] = sorted(d for d in subdirectories if d != "__pycache__")
        parts = [package] + os.path.relpath(directory, top).split(os.sep)
        parts = [p for p in parts if p != "."]
        for name in sorted(files):
            if name.endswith(".py"):
                stem = name[:-3]
                modules[".".join(parts if stem == "__init__" else parts + [stem])] = os.path.join(directory, name)
    return modules


def _inside(name, package):
    return name == package or name.startswith(package + ".")


def imports_of(module, path, modules, package):
    """The package's modules that `module` (its source in `path`) imports."""
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    here = module.split(".") if path.endswith("__init__.py") else module.split(".")[:-1]
    found = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            found.update(alias.name for alias in node.names if _inside(alias.name, package))
        elif isinstance(node, ast.ImportFrom):
            if node.level:
                base = here[:len(here) - (node.level - 1)]
                target = ".".join(base + ([node.module] if node.module else []))
            else:
                target = node.module or ""
            if not _inside(target, package):
                continue
            for alias in node.names:
                # `from . import _state` imports the module _state; `from
                # ._state import State` a name of the module _state.
                submodule = target + "." + alias.name
                found.add(submodule if submodule in modules else target)
    found.discard(module)
    return found


def import_graph(root, package):
    modules = package_modules(root, package)
    return {module: sorted(imports_of(module, path, modules, package) & set(modules))
            for module, path in modules.items()}


def import_cycle(graph):
    """One cycle of the graph as a list [a, b, ..., a], or None."""
    state = {}   # module -> "open" while on the path, "done" when explored
    path = []

    def visit(module):
        state[module] = "open"
        path.append(module)
        for target in graph.get(module, ()):
            if state.get(target) == "open":
                return path[path.index(target):] + [target]
            if target not in state:
                cycle = visit(target)
                if cycle:
                    return cycle
        path.pop()
        state[module] = "done"
        return None

    for module in sorted(graph):
        if module not in state:
            cycle = visit(module)
            if cycle:
                return cycle
    return None


class Case:
    def __init__(self, name, files, cycle):
        self.name, self.files, self.cycle = name, files, cycle


# Small packages "pkg" written to a temporary directory: their files, and the
# modules of the cycle that must be found (None: there is none).
CASES = (
    Case("two modules at the top", {"a.py": "from . import b\n", "b.py": "from .a import x\n"},
         {"pkg.a", "pkg.b"}),
    Case("an import deferred into a function",
         {"a.py": "from .b import f\n",
          "b.py": "def f():\n    from .a import g  # loaded there\n    return g\n"},
         {"pkg.a", "pkg.b"}),
    Case("a deferred import in a method of a class",
         {"a.py": "from .b import B\n",
          "b.py": "class B:\n    @property\n    def p(self):\n        from . import a\n        return a\n"},
         {"pkg.a", "pkg.b"}),
    Case("absolute imports", {"a.py": "import pkg.b\n", "b.py": "from pkg.a import x\n"},
         {"pkg.a", "pkg.b"}),
    Case("a ring of three", {"a.py": "from .b import x\n", "b.py": "from .c import y\n", "c.py": "from .a import z\n"},
         {"pkg.a", "pkg.b", "pkg.c"}),
    Case("a module importing the package that imports it",
         {"__init__.py": "from .a import x\n", "a.py": "import pkg\n"}, {"pkg", "pkg.a"}),
    Case("a name of the package's __init__, which imports the module",
         {"__init__.py": "from .a import f\nLIMIT = 3\n",
          "a.py": "def f():\n    from . import LIMIT\n    return LIMIT\n"},
         {"pkg", "pkg.a"}),
    Case("a subpackage reaching up two levels",
         {"a.py": "from .sub.c import y\n", "sub/__init__.py": "", "sub/c.py": "from ..a import x\n"},
         {"pkg.a", "pkg.sub.c"}),
    Case("one way: a chain, a module by from-import, other packages",
         {"__init__.py": "from .a import x\nfrom . import c\n", "a.py": "import os\nfrom .b import y\n",
          "b.py": "import json\nfrom pkgother import q\n", "c.py": "from .b import y\n"},
         None),
)


class ImportGraph(unittest.TestCase):
    def test_the_walker_finds_the_cycles_of_small_packages(self):
        for case in CASES:
            with self.subTest(case.name):
                root = tempfile.mkdtemp(prefix="vorn32-imports-")
                self.addCleanup(shutil.rmtree, root, True)
                files = dict(case.files)
                files.setdefault("__init__.py", "")
                for name, text in files.items():
                    path = os.path.join(root, "pkg", name)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(textwrap.dedent(text))
                cycle = import_cycle(import_graph(root, "pkg"))
                if case.cycle is None:
                    self.assertIsNone(cycle)
                else:
                    self.assertIsNotNone(cycle)
                    self.assertEqual(cycle[0], cycle[-1])
                    self.assertEqual(set(cycle), case.cycle)


class PackageImports(unittest.TestCase):
    def setUp(self):
        self.graph = import_graph(PACKAGE_ROOT, PACKAGE)

    def test_no_module_imports_one_that_imports_it_back(self):
        cycle = import_cycle(self.graph)
        self.assertIsNone(cycle, "import cycle: %s" % " -> ".join(cycle or ()))

    def test_the_graph_is_the_packages(self):
        # Every module is read, and the edges are there: a walker that saw
        # no import would find no cycle either.
        self.assertIn("vorn32._state", self.graph)
        self.assertIn("vorn32.dask", self.graph)
        self.assertIn("vorn32._state", self.graph["vorn32._calls"])
        self.assertIn("vorn32._records", self.graph["vorn32._state"])
        self.assertIn("vorn32.diagrams", self.graph["vorn32.plot"])

    def test_only_the_package_imports_the_module_of_the_old_names(self):
        # vorn32._api repeats names that live elsewhere, for old imports;
        # the package's own modules import them from where they live.
        importers = sorted(m for m, targets in self.graph.items() if "vorn32._api" in targets)
        self.assertEqual(importers, ["vorn32"])


if __name__ == "__main__":
    unittest.main()
