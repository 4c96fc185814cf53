#!/usr/bin/env bash
# Writes the validation report: docs/validation.md, docs/validation/deviations.csv
# and the deviation plots docs/validation/*.png, from the library's values at the
# states of the reference file tools/validate/reference/reference_eos_values.csv
# (its provenance beside it), and the dense curves of the legacy model against
# the library's reference model over temperature (docs/validation/*_legacy_vs_reference_model.png).
#
# The generator is tools/validate/validate.py, the command of the package
# tools/validate/vorn_validate (load, compute, compare, plot, report); it puts the
# source tree's vorn32 Python package on the import path itself.
#
# Usage: scripts/validate.sh [generator options]      (see --help)
#   BUILD_DIR   build directory (default: build)
#   PYTHON      interpreter with matplotlib (default: /usr/bin/python3, the system
#               interpreter, which has Debian's python3-matplotlib)
#
# First checks for the Debian packages it needs (.ci/packages.txt, sections
# [library], [python] and [validation]): as root it installs the missing ones,
# otherwise it prints the command that does and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
vorn_require_packages validate.sh library python validation || exit 1
build=${BUILD_DIR:-build}
python=${PYTHON:-/usr/bin/python3}
[ -x "$python" ] || python=python3
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target vorn32 >/dev/null
if ! "$python" -c "import matplotlib" 2>/dev/null; then
  case " $* " in
    *" --no-plots "*|*" --check "*|*" --help "*|*" -h "*) ;;
    *) echo "validate.sh: $python has no matplotlib (Debian: apt-get install python3-matplotlib);" \
            "pass --no-plots to write the text only" >&2
       exit 1 ;;
  esac
fi
VORN32_LIBRARY="$PWD/$build/libvorn32.so" exec "$python" tools/validate/validate.py "$@"
