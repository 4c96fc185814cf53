#!/usr/bin/env bash
# The checks CI runs besides the test suite: the whole suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer, the thread tests under
# ThreadSanitizer, and the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
# total fuzz time, shared equally by the four fuzz modes
fuzz_seconds=${VORN_FUZZ_SECONDS:-150}

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the test suite"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=ON \
  -DVORN_BUILD_BENCH=OFF -DVORN_PYTHON_TESTS=OFF -DVORN_WINDOWS_TESTS=OFF >/dev/null
cmake --build build-asan -j "$jobs" >/dev/null
# The Windows tests cross-build their own DLLs, the package tests build and
# install trees of their own, and the server's load test bounds the server's
# resident memory, which the sanitizer's quarantine makes grow by design: all
# three are left to the main suite, as is the pool's fork test: this
# toolchain's sanitizer allocator has no fork handlers, so a child forked while
# pool workers are about can hang inside it (seen once in 40 runs; never in
# the plain build). The log shows
# ctest's whole summary (what passed, what did not run, what failed); the
# whole output when a test failed.
log=build-asan/ctest.log
if ! ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan -E '^package\.|^cli\.serve\.load$|^api\.Pool\.AForkedChildStartsItsOwnPool$' -j "$jobs" \
     --output-on-failure --no-tests=error >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
sed -n '/tests passed, /,$p' "$log"

echo "== ThreadSanitizer: workspaces on many threads, the batch routines and their worker pool"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
  -DVORN_BUILD_TOOLS=OFF -DVORN_BUILD_BENCH=OFF -DVORN_PYTHON_TESTS=OFF -DVORN_WINDOWS_TESTS=OFF >/dev/null
# The pool's fork test runs in the suites above, not here: ThreadSanitizer
# cannot follow threads started in the child of a multi-threaded process.
for t in threads pool; do
  cmake --build build-tsan -j "$jobs" --target test_api_${t}_test >/dev/null
  TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tests/test_api_${t}_test \
    --gtest_filter=-Pool.AForkedChildStartsItsOwnPool >build-tsan/$t.log 2>&1 ||
    { cat build-tsan/$t.log; exit 1; }
  grep -E '^\[ *(PASSED|SKIPPED|FAILED) *\]|tests? ran|DISABLED' build-tsan/$t.log
done

echo "== libFuzzer over the exported routines, four modes (${fuzz_seconds} s in all)"
./scripts/fuzz.sh $(( (fuzz_seconds + 3) / 4 ))
