#!/usr/bin/env bash
# The checks CI runs besides the test suite: the whole suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer, the thread tests under
# ThreadSanitizer, and the fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${VORN_FUZZ_SECONDS:-120}

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the test suite"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=ON \
  -DVORN_BUILD_BENCH=OFF -DVORN_PYTHON_TESTS=OFF >/dev/null
cmake --build build-asan -j "$jobs" >/dev/null
# the Windows tests cross-build their own DLLs and are run by the main suite
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan -E '^windows\.' -j "$jobs" \
  --output-on-failure | tail -n 4

echo "== ThreadSanitizer: workspaces on many threads and the batch routines"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
  -DVORN_BUILD_TOOLS=OFF -DVORN_BUILD_BENCH=OFF -DVORN_PYTHON_TESTS=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target test_api_threads_test >/dev/null
TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tests/test_api_threads_test | tail -n 3

echo "== libFuzzer over the seven routines (${fuzz_seconds} s)"
./scripts/fuzz.sh "$fuzz_seconds"
