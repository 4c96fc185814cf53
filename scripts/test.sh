#!/usr/bin/env bash
# Builds the library, the program, the tests and the benchmarks in build/ and
# runs every test.
#
# First checks for the Debian packages the tests need (.ci/packages.txt:
# every section not marked optional): as root it installs the missing ones,
# otherwise it prints the command that does and stops. The optional sections
# (Windows cross compilers and Wine, Fortran, Octave, ...) are used when
# installed; the parts that need a missing one are left out, each named once
# with the reason, followed by the command that adds them. Under CI=true
# nothing may be left out: the optional sections are installed too (as
# root), and a missing one is an error.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
required=$(vorn_package_sections_of required)
# shellcheck disable=SC2086
vorn_require_packages test.sh $required || exit 1

# [fuzz] is for scripts/fuzz.sh, not for the test suite.
optional=$(vorn_package_sections_of optional | grep -vx fuzz || true)
absent=()
if [ "${CI:-}" = true ]; then
  # shellcheck disable=SC2086
  [ -z "$optional" ] || vorn_require_packages test.sh $optional || exit 1
else
  for section in $optional; do
    packages=$(vorn_package_list "$section")
    # shellcheck disable=SC2086
    [ -z "$(vorn_package_missing $packages)" ] || absent+=("$section")
  done
fi

jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build
# The configure log is kept in build/configure.log; only the lines that name
# what was left out are shown.
if ! cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_TESTS=ON -DVORN_BUILD_TOOLS=ON \
     -DVORN_BUILD_BENCH=ON -DVORN_PYTHON_TESTS=ON >build/configure.log; then
  cat build/configure.log
  exit 1
fi
if grep '^-- vorn32: skipped' build/configure.log; then
  if [ ${#absent[@]} -gt 0 ]; then
    sudo=""; [ "$(id -u)" = 0 ] || sudo="sudo "
    echo "test.sh: left out for want of the optional packages of [${absent[*]}];" \
         "to add them: ${sudo}./scripts/packages.sh install ${absent[*]}"
  fi
fi
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"
