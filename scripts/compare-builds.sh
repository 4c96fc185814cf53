#!/usr/bin/env bash
# Compares the results of two builds bit for bit on many random states: the
# library as committed at BASE_REF and the library of this working tree (with
# its uncommitted changes). For every routine, COUNT random states (default
# 100000) run through both builds; each state's return value, status, liquid
# fraction handed back, all 80 record fields and evaluation counters (flash
# passes, TPSTAT calls, density searches) must have the same bit patterns.
#
#   scripts/compare-builds.sh BASE_REF [COUNT] [ROUTINE...]
#
# ROUTINE: htvn thvn tsvn tlvn plvn bubble dew pq tq tsat psat ph ps
# (default: all of them). The states (scripts/states_digest.cpp, where their
# ranges are described) are drawn from VORN_COMPARE_SEED (default 1); each
# routine's run is one process, VORN_COMPARE_JOBS of them at once (default 4).
# BASE_REF is exported with `git archive` into a temporary directory and its
# library built there (Release, library only), as is this tree's; both
# drivers are compiled from this tree's scripts/states_digest.cpp. For the
# first states that differ, both builds' values are printed side by side.
# Exit status 0 when every state agrees, 1 when any differs, 2 on a usage or
# build error. Keep the temporary directory with VORN_COMPARE_KEEP=1.
#
# With VORN_COMPARE_TOLERANCE=1, for routines whose results may move within a
# tolerance, the states' values are kept instead of hashes and summarised
# (states_digest compare): the states whose status or phase label changed,
# and the largest relative move of each field. Exit status 1 when any state
# changed status or label.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 1 ] || [ "$1" = -h ] || [ "$1" = --help ]; then
    sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'
    [ $# -lt 1 ] && exit 2 || exit 0
fi
base_ref=$1
count=${2:-100000}
shift $(( $# >= 2 ? 2 : 1 ))
routines=("$@")
[ ${#routines[@]} -eq 0 ] && routines=(htvn thvn tsvn tlvn plvn bubble dew pq tq tsat psat ph ps)
seed=${VORN_COMPARE_SEED:-1}
jobs=${VORN_COMPARE_JOBS:-4}
tolerance=${VORN_COMPARE_TOLERANCE:-0}
case "$count" in ''|*[!0-9]*) echo "COUNT must be a whole number: $count" >&2; exit 2 ;; esac

git -C "$root" rev-parse --verify --quiet "$base_ref^{commit}" >/dev/null ||
    { echo "not a commit: $base_ref" >&2; exit 2; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vorn-compare.XXXXXX")
if [ "${VORN_COMPARE_KEEP:-0}" = 1 ]; then
    echo "temporary directory kept: $tmp"
else
    trap 'rm -rf "$tmp"' EXIT
fi

mkdir -p "$tmp/base/src"
git -C "$root" archive "$base_ref" | tar -x -C "$tmp/base/src"

# build_library SOURCE_DIR BUILD_DIR: the static library alone.
build_library() {
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_TESTS=OFF \
        -DVORN_BUILD_TOOLS=OFF -DVORN_BUILD_BENCH=OFF -DVORN_PYTHON_TESTS=OFF \
        -DVORN_WINDOWS_TESTS=OFF -DVORN_FORTRAN=OFF -DVORN_OCTAVE=OFF >"$2.log" 2>&1 &&
        cmake --build "$2" -j "$jobs" --target vorn32_static >>"$2.log" 2>&1 ||
        { echo "build of $1 failed; see $2.log" >&2; tail -20 "$2.log" >&2; exit 2; }
}
# driver SOURCE_DIR BUILD_DIR OUT
driver() {
    ${CXX:-g++} -std=c++17 -O2 -I"$1/include" -I"$1/src" "$root/scripts/states_digest.cpp" \
        "$2/libvorn32.a" -pthread -o "$3" ||
        { echo "the driver does not build against $1" >&2; exit 2; }
}

echo "building $base_ref ($(git -C "$root" rev-parse --short "$base_ref")) and this tree..."
build_library "$tmp/base/src" "$tmp/base/build" &
base_pid=$!
build_library "$root" "$tmp/head-build"
wait "$base_pid" || exit 2
driver "$tmp/base/src" "$tmp/base/build" "$tmp/digest-base"
driver "$root" "$tmp/head-build" "$tmp/digest-head"

echo "running $count states per routine (seed $seed): ${routines[*]}"
start=$(date +%s)
mode=digest
[ "$tolerance" = 1 ] && mode=values
for r in "${routines[@]}"; do
    echo "$tmp/digest-base $mode $r $count $seed $tmp/$r.base"
    echo "$tmp/digest-head $mode $r $count $seed $tmp/$r.head"
done | xargs -P "$jobs" -I{} sh -c '{} || { echo "failed: {}" >&2; exit 255; }' ||
    { echo "a digest run failed" >&2; exit 2; }
echo "ran in $(( $(date +%s) - start )) s"

if [ "$tolerance" = 1 ]; then
    failed=0
    for r in "${routines[@]}"; do
        "$tmp/digest-head" compare "$r" "$tmp/$r.base" "$tmp/$r.head" || failed=1
    done
    exit "$failed"
fi

python3 - "$tmp" "$seed" "${routines[@]}" <<'EOF'
import subprocess, sys
from array import array

tmp, seed, routines = sys.argv[1], sys.argv[2], sys.argv[3:]
failed = 0
for r in routines:
    base, head = array("Q"), array("Q")
    with open(f"{tmp}/{r}.base", "rb") as f:
        base.frombytes(f.read())
    with open(f"{tmp}/{r}.head", "rb") as f:
        head.frombytes(f.read())
    differ = [i for i, (a, b) in enumerate(zip(base, head)) if a != b]
    if len(base) != len(head):
        differ.append(min(len(base), len(head)))
    print(f"{r:<7} {len(base):>8} states  {'identical' if not differ else f'{len(differ)} DIFFER'}")
    if not differ:
        continue
    failed += 1
    for i in differ[:3]:
        dump = lambda build: subprocess.run([f"{tmp}/digest-{build}", "dump", r, str(i), seed],
                                            capture_output=True, text=True).stdout.splitlines()
        a, b = dump("base"), dump("head")
        print(f"  state {i}:")
        for la, lb in zip(a, b):
            if la.startswith("in.") or la != lb:
                mark = "" if la == lb else "   <-- differs"
                print(f"    base {la:<52} head {lb.split(' ', 1)[-1]}{mark}")
sys.exit(1 if failed else 0)
EOF
