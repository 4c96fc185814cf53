#!/usr/bin/env bash
# Long runs of `vorn batch -o` that do not belong in the test suite:
#   1. a batch of ROWS state points (default 1 000 000) through -i/-o, its peak
#      resident memory measured with /usr/bin/time -v against LIMIT_MB (200);
#   2. the same batch interrupted with SIGINT half-way: the old output file
#      must be left byte for byte as it was, with no temporary beside it.
# Usage: ./scripts/cli-memory.sh [BUILD_DIR] (default build/, built if missing)
# Environment: ROWS, LIMIT_MB.  Exits 1 when a check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
rows="${ROWS:-1000000}"
limit_mb="${LIMIT_MB:-200}"
if [[ ! -x /usr/bin/time ]]; then
  echo "cli-memory.sh: /usr/bin/time is missing (Debian package time)" >&2
  exit 1
fi
if [[ ! -x "$build/vorn" ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j8 --target vorn >/dev/null
fi
vorn="$build/vorn"
work="$(mktemp -d "${TMPDIR:-/tmp}/vorn-memory-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Liquid, two-phase and vapour states of air at 1 atm and 5 bar.
awk -v n="$rows" 'BEGIN { print "id,T,P"; for (i = 0; i < n; i++) printf "%d,%.3f,%s\n", i, 70 + (i % 9000) / 40.0, (i % 2 ? "1atm" : "5bar") }' \
  > "$work/points.csv"
echo "input: $rows rows, $(du -h "$work/points.csv" | cut -f1)"

/usr/bin/time -v "$vorn" batch state --z air --no-progress -i "$work/points.csv" -o "$work/results.csv" \
  2> "$work/time.txt"
peak_kb=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time.txt")
seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$work/time.txt")
out_rows=$(($(wc -l < "$work/results.csv") - 1))
echo "vorn batch state -o: $out_rows rows, $(du -h "$work/results.csv" | cut -f1), wall clock $seconds, peak resident $((peak_kb / 1024)) MB (limit $limit_mb MB)"
status=0
if [[ "$out_rows" != "$rows" ]]; then echo "FAIL: $out_rows result rows for $rows points"; status=1; fi
if (( peak_kb > limit_mb * 1024 )); then echo "FAIL: peak resident memory above $limit_mb MB"; status=1; fi

# Interrupted half-way: the previous results stay as they were.  (Job
# control on, so the background job does not ignore SIGINT as it otherwise
# would in a script.)
cp "$work/results.csv" "$work/before.csv"
set -m
"$vorn" batch ph --z air --no-progress --threads 1 -i <(awk -v n="$rows" 'BEGIN { print "P,h"; for (i = 0; i < n; i++) printf "101325,%d\n", -300 + i % 9000 }') \
  -o "$work/results.csv" 2>/dev/null &
pid=$!
set +m
for _ in $(seq 1 600); do
  tmp=$(find "$work" -name '.results.csv.vorn-*' -size +10M 2>/dev/null | head -1)
  [[ -n "$tmp" ]] && break
  sleep 0.1
done
partial=$( [[ -n "$tmp" ]] && du -h "$tmp" | cut -f1 || echo "none")
kill -INT "$pid"
wait "$pid" && rc=0 || rc=$?
if cmp -s "$work/results.csv" "$work/before.csv" && [[ -z "$(find "$work" -name '.results.csv.vorn-*')" ]]; then
  echo "interrupted (SIGINT) with a partial temporary of $partial: exit $rc, old results intact, no temporary left"
else
  echo "FAIL: the interrupted batch changed the old results or left a temporary"; status=1
fi
exit $status
