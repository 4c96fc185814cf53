#!/usr/bin/env bash
# Builds the library and shows the state of air at 1 atm and 80 K.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target vorn_example >/dev/null
./build/vorn_example
