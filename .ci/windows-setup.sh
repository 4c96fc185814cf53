#!/usr/bin/env bash
# Installs what the Windows DLL builds and their tests need on a Debian
# machine: the [windows] section of .ci/packages.txt (the MinGW-w64 cross
# compilers for 32-bit and 64-bit Windows, Wine for 64-bit and, after adding
# the i386 architecture, for 32-bit programs). Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" != 0 ]; then exec sudo "$root/scripts/packages.sh" install windows; fi
exec "$root/scripts/packages.sh" install windows
