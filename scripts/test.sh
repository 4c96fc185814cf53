#!/usr/bin/env bash
# Builds the library, the program, the tests and the benchmarks in build/ and
# runs every test.
#
# First checks for the Debian packages the tests need (.ci/packages.txt:
# every section not marked optional): as root it installs the missing ones,
# otherwise it prints the command that does and stops. The optional
# [windows] section (cross compilers and Wine for the Windows DLL tests) is
# used when installed; without it the windows.* tests are left out, and this
# script says so once. Under CI=true nothing may be left out: the optional
# sections are installed too (as root), and a missing one is an error.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
required=$(vorn_package_sections_of required)
# shellcheck disable=SC2086
vorn_require_packages test.sh $required || exit 1

windows=ON
if [ "${CI:-}" = true ]; then
  vorn_require_packages test.sh windows || exit 1
else
  # shellcheck disable=SC2046
  missing=$(vorn_package_missing $(vorn_package_list windows))
  if [ -n "$missing" ]; then
    windows=OFF
    echo "test.sh: skipping the Windows DLL tests (windows.*): the optional packages" \
         $missing "are not installed (to add them: sudo ./scripts/packages.sh install windows)"
  fi
fi

jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build
# The configure log is kept; only the lines about what was left out are shown.
if ! cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_TESTS=ON -DVORN_BUILD_TOOLS=ON \
     -DVORN_BUILD_BENCH=ON -DVORN_PYTHON_TESTS=ON -DVORN_WINDOWS_TESTS=$windows \
     >build/configure.log; then
  cat build/configure.log
  exit 1
fi
grep '^-- vorn32: ' build/configure.log || true
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"
