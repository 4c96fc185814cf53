#!/usr/bin/env bash
# The main job: builds the command-line program and asks it one question, the
# state of air at 80 K and 1 atm. Any arguments are passed to the program
# instead, e.g.
#   ./scripts/run.sh tsat --z air --P 5bar --dew
#   ./scripts/run.sh diagram txy --P 1atm -o txy.png
#
# First checks for the Debian packages it needs (.ci/packages.txt, sections
# [library] and [tools], and [diagrams] for `diagram`): as root it installs
# the missing ones, otherwise it prints the command that does and stops.
# Builds in build-run/ with nothing but the library and the program (no tests,
# benchmarks or Python tests; ./scripts/test.sh builds those in build/).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
sections=(library tools)
if [ "${1:-}" = diagram ]; then sections+=(diagrams); fi
vorn_require_packages run.sh "${sections[@]}" || exit 1

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_TOOLS=ON \
  -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=OFF -DVORN_PYTHON_TESTS=OFF >/dev/null
cmake --build build-run -j "$jobs" --target vorn >/dev/null
if [ "$#" -eq 0 ]; then
  set -- state --z air --T 80 --P 1atm
fi
exec ./build-run/vorn "$@"
