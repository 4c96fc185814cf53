#!/usr/bin/env bash
# Builds the command-line program and asks it one question: the state of air
# at 80 K and 1 atm.  Any arguments are passed to the program instead, e.g.
#   ./scripts/run.sh tsat --z air --P 5bar --dew
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target vorn >/dev/null
if [ "$#" -eq 0 ]; then
  set -- state --z air --T 80 --P 1atm
fi
exec ./build/vorn "$@"
