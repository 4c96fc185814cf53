#!/usr/bin/env bash
# Builds the fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for a bounded time.
#   scripts/fuzz.sh [seconds]     (default 120)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORN_FUZZ=ON -DVORN_SANITIZE=ON -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_TOOLS=OFF \
  -DVORN_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_exports >/dev/null
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
python3 fuzz/seeds.py "$corpus"
./build-fuzz/fuzz/fuzz_exports -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$corpus" 2>&1 | grep -E 'stat::|invariant|ERROR|SUMMARY|Done|#[0-9]+ *DONE' || true
test "${PIPESTATUS[0]}" -eq 0
