#!/usr/bin/env bash
# The indicator step as a pipeline runs it: a library in the start
# directory, a run whose output column shows in the dump, and a failed
# input check with exit code 1 and its hint on standard error.
set -u
batch="$1"
fail() { echo "FAIL: $*"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

printf '%s\n' '// test library' 'sma - simple average = close, = avg, period=2' > "$dir/TAVO.LIB"
for i in 1 2 3 4 5 6 7 8 9 10; do echo "95010$i $i"; done > "$dir/p.txt"

out=$("$batch" --start-dir "$dir" open ascii "$dir/p.txt" indicator sma --in 1=2 dump) ||
  fail "run exited $?"
[ "$(printf '%s\n' "$out" | sed -n 1p | cut -f3)" = "avg" ] || fail "label: $out"
[ "$(printf '%s\n' "$out" | sed -n 3p | cut -f3)" = "1.5000  " ] || fail "value: $out"

err=$("$batch" --start-dir "$dir" new indicator sma 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] || fail "unbound input must exit 1, got $rc"
[ "$err" = "Error - Input data 1 undefined. Click on a column cell to select." ] ||
  fail "hint: $err"

err=$("$batch" --start-dir "$dir/none" new indicator sma 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] || fail "missing library must exit 1, got $rc"
case "$err" in *"TaVO.LIB or USER.LIB"*) ;; *) fail "library message: $err" ;; esac
echo "1 passed, 0 failed"
