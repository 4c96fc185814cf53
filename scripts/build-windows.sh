#!/usr/bin/env bash
# Cross-builds VORN32.DLL for Windows with Debian's MinGW-w64 toolchains
# (.ci/windows-setup.sh installs them):
#   build-win32/VORN32.DLL   32-bit, standard call, plain and decorated names
#   build-win64/VORN32.DLL   64-bit, plain names
#
# usage: scripts/build-windows.sh [--prefix PATH] [--host] [win32] [win64]
#   --prefix PATH  build in PATH-win32/ and PATH-win64/ (default: ./build)
#   --host         also build the host test programs (vorn32_host.exe,
#                  vorn32_linked_host.exe)
#   win32, win64   build only these (default: both)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$root/build
targets=(vorn32)
archs=()
while [ $# -gt 0 ]; do
  case $1 in
    --prefix) prefix=$2; shift 2 ;;
    --host) targets+=(vorn32_host vorn32_linked_host); shift ;;
    win32|win64) archs+=("$1"); shift ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
[ ${#archs[@]} -gt 0 ] || archs=(win32 win64)
jobs=$(nproc 2>/dev/null || echo 2)

for arch in "${archs[@]}"; do
  case $arch in
    win32) toolchain=$root/cmake/toolchain-mingw-i686.cmake ;;
    win64) toolchain=$root/cmake/toolchain-mingw-x86_64.cmake ;;
  esac
  dir=$prefix-$arch
  cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_TOOLS=OFF -DVORN_BUILD_BENCH=OFF \
    -DVORN_PYTHON_TESTS=OFF -DVORN_WINDOWS_TESTS=OFF -DVORN_FORTRAN=OFF -DVORN_OCTAVE=OFF >/dev/null
  cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
  echo "built $dir/VORN32.DLL"
done
