#!/usr/bin/env bash
# The driver of scripts/compare-builds.sh on a few hundred states of every
# routine: it builds against the library, writes one hash per state, gives the
# same hashes when run again (the routines' results and counters depend on
# their inputs and the call history alone), and dumps a state.
#   states_digest_test.sh DRIVER WORK_DIR
set -euo pipefail
driver=$1 work=$2
mkdir -p "$work"
count=300
for r in htvn thvn tsvn tlvn plvn bubble dew pq tq tsat psat ph ps; do
    "$driver" digest "$r" "$count" 5 "$work/$r.1"
    "$driver" digest "$r" "$count" 5 "$work/$r.2"
    size=$(wc -c <"$work/$r.1")
    [ "$size" -eq $((count * 8)) ] || { echo "$r: $size bytes, expected $((count * 8))"; exit 1; }
    cmp "$work/$r.1" "$work/$r.2" || { echo "$r: two runs of the same states differ"; exit 1; }
    "$driver" dump "$r" 70 5 >"$work/$r.dump"
    [ "$(grep -c '^field' "$work/$r.dump")" -eq 80 ] || { echo "$r: dump without 80 fields"; exit 1; }
done
# a different seed gives different states
"$driver" digest htvn "$count" 6 "$work/htvn.other"
! cmp -s "$work/htvn.1" "$work/htvn.other" || { echo "the seed does not change the states"; exit 1; }
echo "states_digest: $count states of 13 routines, twice, the same"
