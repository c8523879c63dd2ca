#!/usr/bin/env bash
# export-split: three files beside the chosen name, the summary on standard
# error, warm-up rows left out on request, each file readable again, and
# bad shares refused.
set -u
batch="$1"
src="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cp "$src/data/TAVO.LIB" "$tmp/"
cd "$tmp" || fail "cd"
for i in $(seq 1 40); do echo "$((950100 + i)) $((100 + i % 7))"; done >p.txt

err=$("$batch" --start-dir "$tmp" open ascii p.txt indicator sma --param 1=5 \
  export-split brainmaker out.dat --drop-warmup 2>&1 >/dev/null) || fail "export: $err"
[ "$err" = "train 25 rows (5-29), validation 5 rows (30-34), test 6 rows (35-40); 4 warm-up rows left out
Written: out-train.dat, out-validation.dat, out-test.dat, out.split.json." ] ||
  fail "summary: $err"
for part in train validation test; do
  [ -f "out-$part.dat" ] || fail "no out-$part.dat"
  n=$("$batch" open brainmaker "out-$part.dat" dump | awk -F'\t' 'NR > 1 && $1 != ""' | wc -l)
  case $part in train) want=25 ;; validation) want=5 ;; test) want=6 ;; esac
  [ "$n" = "$want" ] || fail "$part has $n rows, not $want"
done
first=$("$batch" open brainmaker out-test.dat dump | sed -n 2p | cut -f1)
[ "$first" = "950135  " ] || [ "$first" = "950135" ] || fail "test part starts at $first"

# Percentages and first rows; a zero share writes no file.
err=$("$batch" open ascii p.txt export-split ascii pct.txt --fractions 80,20,0 2>&1) ||
  fail "percent: $err"
[ "$err" = "train 32 rows (1-32), validation 8 rows (33-40), test no rows
Written: pct-train.txt, pct-validation.txt, pct.split.json." ] || fail "percent: $err"
[ ! -e pct-test.txt ] || fail "an empty part was written"
err=$("$batch" open ascii p.txt export-split ascii fr.txt --first-rows 21,31 2>&1) || fail "rows: $err"
[ "$err" = "train 20 rows (1-20), validation 10 rows (21-30), test 10 rows (31-40)
Written: fr-train.txt, fr-validation.txt, fr-test.txt, fr.split.json." ] ||
  fail "first rows: $err"

# An export with a zero share over an earlier one of three parts: the stale
# test file (its rows now inside the new validation part) is removed, and
# the message says so.
"$batch" open ascii p.txt export-split csv set.csv 2>/dev/null || fail "70/15/15"
[ -f set-test.csv ] || fail "no set-test.csv"
err=$("$batch" open ascii p.txt export-split csv set.csv --fractions 80,20,0 2>&1) || fail "80/20/0: $err"
[ "$err" = "train 32 rows (1-32), validation 8 rows (33-40), test no rows
Written: set-train.csv, set-validation.csv, set.split.json.  Removed (its part has no rows now): set-test.csv." ] ||
  fail "stale part: $err"
[ ! -e set-test.csv ] || fail "the stale test part is still there"

# A part that cannot be written (its name is a directory): no file of the
# set changes, and the message names the part.
"$batch" open ascii p.txt export-split ascii whole.txt 2>/dev/null || fail "first set"
for part in train validation; do cp "whole-$part.txt" "keep-$part.txt"; done
rm whole-test.txt && mkdir whole-test.txt
printf '950101 1\n950102 2\n950103 3\n950104 4\n' >short.txt
err=$("$batch" open ascii short.txt export-split ascii whole.txt --fractions 50,25,25 2>&1); rc=$?
[ "$rc" = 1 ] || fail "a failed part must exit 1, got $rc"
[ "$err" = "Error - Cannot open the selected file.
whole-test.txt is a directory, not a regular file; nothing was replaced.  No file of the set was changed." ] ||
  fail "failed part: $err"
for part in train validation; do
  cmp -s "whole-$part.txt" "keep-$part.txt" || fail "whole-$part.txt changed after a failed export"
done
[ -z "$(ls -A | grep '^\.tavo-')" ] || fail "temporary files left: $(ls -A)"
"$batch" open ascii p.txt export-split ascii - >/dev/null 2>&1; [ $? = 2 ] || fail "- is no set"

err=$("$batch" open ascii p.txt export-split ascii bad.txt --fractions 0.5,0.5,0.5 2>&1); rc=$?
[ "$rc" = 1 ] || fail "bad shares must exit 1, got $rc"
[ "$err" = "The three shares of a split must add up to 1 (100%)." ] || fail "bad shares: $err"
"$batch" open ascii p.txt export-split ascii bad.txt --fractions x >/dev/null 2>&1
[ $? = 2 ] || fail "a bad option value is a usage error"
ls bad-* >/dev/null 2>&1 && fail "a refused split wrote files"
echo "1 passed, 0 failed"
