#!/usr/bin/env bash
# The driver of scripts/compare-builds.sh on a few hundred states of every
# routine: it builds against the library, writes one hash per state, gives the
# same hashes when run again (the routines' results and counters depend on
# their inputs and the call history alone) and dumps a state; its values
# files, compared, show a status and a label changed by hand.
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
# values and compare: a file against itself is all identical; a status
# changed by hand (the second state's, bytes 4-7 of its 680) is counted
"$driver" values tsat 100 5 "$work/tsat.values"
[ "$(wc -c <"$work/tsat.values")" -eq $((100 * 680)) ] || { echo "values: wrong size"; exit 1; }
"$driver" compare tsat "$work/tsat.values" "$work/tsat.values" >"$work/same.txt" ||
    { echo "compare of a file with itself failed"; exit 1; }
grep -q "100 identical, 0 moved; status changed 0, label changed 0" "$work/same.txt" ||
    { echo "compare of a file with itself:"; cat "$work/same.txt"; exit 1; }
cp "$work/tsat.values" "$work/tsat.changed"
printf '\x7b' | dd of="$work/tsat.changed" bs=1 seek=684 conv=notrunc status=none
if "$driver" compare tsat "$work/tsat.values" "$work/tsat.changed" >"$work/changed.txt"; then
    echo "a changed status was not reported"; exit 1
fi
grep -q "status changed 1" "$work/changed.txt" && grep -q "first status change: state 1" "$work/changed.txt" ||
    { echo "compare of a changed status:"; cat "$work/changed.txt"; exit 1; }
# and a liquid fraction (field 3) of the third state set to 0.5, another label
cp "$work/tsat.values" "$work/tsat.label"
printf '\x00\x00\x00\x00\x00\x00\xe0\x3f' | dd of="$work/tsat.label" bs=1 seek=1392 conv=notrunc status=none
if "$driver" compare tsat "$work/tsat.values" "$work/tsat.label" >"$work/label.txt"; then
    echo "a changed label was not reported"; exit 1
fi
grep -q "label changed 1" "$work/label.txt" || { echo "compare of a changed label:"; cat "$work/label.txt"; exit 1; }
# a different seed gives different states
"$driver" digest htvn "$count" 6 "$work/htvn.other"
! cmp -s "$work/htvn.1" "$work/htvn.other" || { echo "the seed does not change the states"; exit 1; }
echo "states_digest: $count states of 13 routines, twice, the same"
