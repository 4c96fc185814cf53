"""Build backend for the vorn32 package (standard library only).

Builds a wheel of the pure-Python package.  When the environment variable
VORN32_LIBRARY names a built shared library at build time, or a built library
lies in vorn32/ already, the wheel bundles it next to the package (and is then
tagged for this platform), so that the installed package finds it by itself.
"""

import base64
import hashlib
import io
import os
import re
import sys
import sysconfig
import tarfile
import zipfile

NAME = "vorn32"
SUMMARY = "Thermodynamic and transport properties of nitrogen-argon-oxygen mixtures (ctypes wrapper)"
REQUIRES_PYTHON = ">=3.7"

_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_PACKAGE = os.path.join(_ROOT, NAME)

if sys.platform.startswith("win"):
    _LIBRARY_NAMES = ("vorn32.dll", "libvorn32.dll")
elif sys.platform == "darwin":
    _LIBRARY_NAMES = ("libvorn32.dylib", "libvorn32.0.dylib")
else:
    _LIBRARY_NAMES = ("libvorn32.so", "libvorn32.so.0")


def _version():
    with open(os.path.join(_PACKAGE, "__init__.py"), encoding="utf-8") as f:
        match = re.search(r'^__version__ = "([^"]+)"', f.read(), re.M)
    return match.group(1)


def _metadata():
    return ("Metadata-Version: 2.1\nName: %s\nVersion: %s\nSummary: %s\nRequires-Python: %s\n"
            % (NAME, _version(), SUMMARY, REQUIRES_PYTHON))


def _sources():
    """(archive name, absolute path) of the package's Python files."""
    out = []
    for name in sorted(os.listdir(_PACKAGE)):
        if name.endswith(".py"):
            out.append(("%s/%s" % (NAME, name), os.path.join(_PACKAGE, name)))
    return out


def _bundled_library():
    """(archive name, absolute path) of the library to bundle, or None."""
    explicit = os.environ.get("VORN32_LIBRARY")
    if explicit:
        path = os.path.abspath(os.path.expanduser(explicit))
        if not os.path.isfile(path):
            raise FileNotFoundError("VORN32_LIBRARY names %s, which is not a file" % path)
        return ("%s/%s" % (NAME, _LIBRARY_NAMES[0]), path)
    for name in _LIBRARY_NAMES:
        path = os.path.join(_PACKAGE, name)
        if os.path.isfile(path):
            return ("%s/%s" % (NAME, name), path)
    return None


def _platform_tag():
    return re.sub(r"[^A-Za-z0-9]", "_", sysconfig.get_platform())


class _Wheel:
    def __init__(self, directory, tag, purelib):
        self.dist_info = "%s-%s.dist-info" % (NAME, _version())
        self.filename = "%s-%s-%s.whl" % (NAME, _version(), tag)
        self.path = os.path.join(directory, self.filename)
        self.zip = zipfile.ZipFile(self.path, "w", zipfile.ZIP_DEFLATED)
        self.records = []
        self.tag = tag
        self.purelib = purelib

    def add(self, arcname, data):
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        info = zipfile.ZipInfo(arcname, date_time=(2020, 1, 1, 0, 0, 0))
        info.external_attr = 0o644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        self.zip.writestr(info, data)
        self.records.append("%s,sha256=%s,%d" % (arcname, digest, len(data)))

    def close(self):
        self.add(self.dist_info + "/METADATA", _metadata().encode())
        self.add(self.dist_info + "/WHEEL", (
            "Wheel-Version: 1.0\nGenerator: vorn32_backend\nRoot-Is-Purelib: %s\nTag: %s\n"
            % ("true" if self.purelib else "false", self.tag)).encode())
        self.add(self.dist_info + "/top_level.txt", (NAME + "\n").encode())
        record = self.dist_info + "/RECORD"
        self.records.append(record + ",,")
        self.zip.writestr(zipfile.ZipInfo(record, date_time=(2020, 1, 1, 0, 0, 0)),
                          "\n".join(self.records) + "\n")
        self.zip.close()
        return self.filename


def _read(path):
    with open(path, "rb") as f:
        return f.read()


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def get_requires_for_build_editable(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    library = _bundled_library()
    if library is None:
        wheel = _Wheel(wheel_directory, "py3-none-any", True)
    else:
        wheel = _Wheel(wheel_directory, "py3-none-" + _platform_tag(), False)
    for arcname, path in _sources():
        wheel.add(arcname, _read(path))
    if library is not None:
        wheel.add(library[0], _read(library[1]))
    return wheel.close()


def build_editable(wheel_directory, config_settings=None, metadata_directory=None):
    # A path entry pointing at this directory: the package runs from the
    # checkout and finds the library of the build tree.
    wheel = _Wheel(wheel_directory, "py3-none-any", True)
    wheel.add(NAME + ".pth", (_ROOT + "\n").encode())
    return wheel.close()


def build_sdist(sdist_directory, config_settings=None):
    base = "%s-%s" % (NAME, _version())
    filename = base + ".tar.gz"
    files = [("pyproject.toml", os.path.join(_ROOT, "pyproject.toml")),
             ("_backend/vorn32_backend.py", os.path.abspath(__file__))] + _sources()
    with tarfile.open(os.path.join(sdist_directory, filename), "w:gz", format=tarfile.PAX_FORMAT) as tar:
        def add(arcname, data):
            info = tarfile.TarInfo("%s/%s" % (base, arcname))
            info.size = len(data)
            info.mode = 0o644
            info.mtime = 1577836800
            tar.addfile(info, io.BytesIO(data))
        for arcname, path in files:
            add(arcname, _read(path))
        add("PKG-INFO", _metadata().encode())
    return filename
