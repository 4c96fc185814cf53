#!/usr/bin/env bash
# The Windows DLL test, run by ctest (tests/windows/windows.cmake):
#
#   run-wine-test.sh setup WORK                  a throw-away Wine prefix in WORK
#   run-wine-test.sh win32|win64 WORK HOST LIB   cross-build VORN32.DLL and the host
#                                                program in WORK/build-ARCH, write the
#                                                native results (HOST print LIB), and
#                                                check the DLL against them under Wine
#   run-wine-test.sh cleanup WORK                stop Wine, remove the prefix
#
# Exits 77 (reported by ctest as skipped) when the cross compiler or Wine
# for the architecture is not installed; under CI=true, where they must be,
# that is a failure (exit 1).
set -uo pipefail
mode=${1:?mode}
work=${2:?work directory}
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$work"
work=$(cd "$work" && pwd)

export WINEDEBUG=-all
export WINEPREFIX=$work/wineprefix
# No Mono or Gecko installation when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

skip() {
  if [ "${CI:-}" = true ]; then echo "FAILED: $* (under CI=true nothing may be skipped)"; exit 1; fi
  echo "SKIPPED: $*"; exit 77
}

# Debian keeps the loaders in /usr/lib/wine: wine for 32-bit programs
# (package wine32:i386), wine64 for 64-bit ones (package wine64).
find_loader() {
  local name=$1
  if [ -x "/usr/lib/wine/$name" ]; then echo "/usr/lib/wine/$name"; return; fi
  if [ ! -d /usr/lib/wine ] && command -v "$name" >/dev/null 2>&1; then command -v "$name"; fi
}
wine32=$(find_loader wine)
wine64=$(find_loader wine64)
wineserver=$(find_loader wineserver)
[ -n "$wineserver" ] || wineserver=$(command -v wineserver 2>/dev/null || true)

make_prefix() {
  local loader=${wine64:-$wine32}
  [ -n "$loader" ] || return 0
  rm -rf "$WINEPREFIX"
  echo "making a Wine prefix in $WINEPREFIX with $loader"
  timeout 300 "$loader" wineboot --init >"$work/wineboot.log" 2>&1 || {
    echo "wineboot failed:"; cat "$work/wineboot.log"; return 1; }
  [ -z "$wineserver" ] || timeout 120 "$wineserver" -w
  touch "$WINEPREFIX/.vorn-ready"
}

case $mode in
  setup)
    # Nothing to run without a cross compiler.
    command -v i686-w64-mingw32-gcc >/dev/null 2>&1 ||
      command -v x86_64-w64-mingw32-gcc >/dev/null 2>&1 || exit 0
    make_prefix
    exit $?
    ;;
  cleanup)
    [ -z "$wineserver" ] || [ ! -d "$WINEPREFIX" ] || "$wineserver" -k 2>/dev/null
    rm -rf "$WINEPREFIX"
    exit 0
    ;;
  win32) triple=i686-w64-mingw32; loader=$wine32 ;;
  win64) triple=x86_64-w64-mingw32; loader=$wine64 ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

host=${3:?native host program}
library=${4:?native library}
command -v "$triple-gcc" >/dev/null 2>&1 || skip "no $triple cross compiler (g++-mingw-w64)"
command -v "$triple-g++" >/dev/null 2>&1 || skip "no $triple-g++ cross compiler"
[ -n "$loader" ] || skip "no Wine for $mode programs"
[ -f "$WINEPREFIX/.vorn-ready" ] || make_prefix || exit 1

set -e
"$root/scripts/build-windows.sh" --prefix "$work/build" --host "$mode" >"$work/build-$mode.log" 2>&1 || {
  tail -40 "$work/build-$mode.log"; exit 1; }
dir=$work/build-$mode

# The native results for the same states, and the names the native
# library exports.
"$host" print "$library" >"$dir/expected.txt"
nm -D --defined-only -P "$library" | awk '{print "EXPORT " $1}' >>"$dir/expected.txt"

cd "$dir"
status=0
echo "== loaded with LoadLibrary"
timeout 300 "$loader" ./vorn32_host.exe check VORN32.DLL expected.txt || status=$?
echo "== linked against the import library"
timeout 300 "$loader" ./vorn32_linked_host.exe check VORN32.DLL expected.txt || status=$?
exit $status
