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
[ "$err" = "train 25 rows (5-29), validation 5 rows (30-34), test 6 rows (35-40); 4 warm-up rows left out" ] ||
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
[ "$err" = "train 32 rows (1-32), validation 8 rows (33-40), test no rows" ] || fail "percent: $err"
[ ! -e pct-test.txt ] || fail "an empty part was written"
err=$("$batch" open ascii p.txt export-split ascii fr.txt --first-rows 21,31 2>&1) || fail "rows: $err"
[ "$err" = "train 20 rows (1-20), validation 10 rows (21-30), test 10 rows (31-40)" ] ||
  fail "first rows: $err"

err=$("$batch" open ascii p.txt export-split ascii bad.txt --fractions 0.5,0.5,0.5 2>&1); rc=$?
[ "$rc" = 1 ] || fail "bad shares must exit 1, got $rc"
[ "$err" = "The three shares of a split must add up to 1 (100%)." ] || fail "bad shares: $err"
"$batch" open ascii p.txt export-split ascii bad.txt --fractions x >/dev/null 2>&1
[ $? = 2 ] || fail "a bad option value is a usage error"
ls bad-* >/dev/null 2>&1 && fail "a refused split wrote files"
echo "1 passed, 0 failed"
