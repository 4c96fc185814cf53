#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer, the library instrumented for coverage) and runs
# each mode for a bounded time, one after the other:
#   scripts/fuzz.sh [seconds-per-mode] [mode ...]
# seconds-per-mode defaults to 600; the modes are fresh, history and entry
# (see fuzz/fuzz_exports.cpp) and models (fuzz/fuzz_models.cpp), all four by
# default. The corpora are kept in
# build-fuzz/corpus/<mode> (VORN_FUZZ_CORPUS overrides the folder), so that
# long runs build on each other. For every mode the last line reports the
# executions, the coverage (edges of the library and the harness together,
# and of the library's own functions alone) and the corpus size. Exit status
# non-zero when a run found a fault (its report and the crashing input are
# left in build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
vorn_require_packages fuzz.sh library fuzz || exit 1
seconds=${1:-600}
shift || true
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(fresh history entry models)
jobs=$(nproc 2>/dev/null || echo 2)
corpora=${VORN_FUZZ_CORPUS:-build-fuzz/corpus}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORN_FUZZ=ON -DVORN_SANITIZE=ON -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_TOOLS=OFF \
  -DVORN_BUILD_BENCH=OFF >/dev/null
targets=()
for mode in "${modes[@]}"; do targets+=("fuzz_$mode"); done
cmake --build build-fuzz -j "$jobs" --target "${targets[@]}" >/dev/null

failed=0
for mode in "${modes[@]}"; do
  mkdir -p "$corpora/$mode"
  corpus=$(cd "$corpora/$mode" && pwd)
  python3 fuzz/seeds.py "$corpus"
  log="build-fuzz/fuzz-$mode.log"
  echo "-- $mode (${seconds} s)"
  status=0
  (cd build-fuzz && "./fuzz/fuzz_$mode" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="fuzz-$mode-" "$corpus" >"fuzz-$mode.log" 2>&1) ||
    status=$?
  grep -E 'invariant broken|    \{|  call|  after|ERROR|SUMMARY' "$log" | head -n 80 || true
  execs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo "?")
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  edges=$(echo "$last" | grep -Eo 'cov: [0-9]+' | grep -Eo '[0-9]+' || echo "?")
  corp=$(echo "$last" | grep -Eo 'corp: [0-9]+' | grep -Eo '[0-9]+' || echo "?")
  # the edges of the library alone (src/), from one pass over the corpus
  lib=$(cd build-fuzz && "./fuzz/fuzz_$mode" -runs=0 -print_coverage=1 "$corpus" 2>&1 |
    awk '/^COVERED_FUNC:/ && $NF ~ /\/src\// { split($5, e, "/"); n += e[1]; t += e[2] }
         END { printf "%d of %d", n, t }' || true)
  echo "$mode: $execs executions, $edges edges covered ($lib in the library's functions reached)," \
    "corpus $corp inputs, exit $status"
  [ "$status" -eq 0 ] || failed=1
done
exit "$failed"
