#!/usr/bin/env bash
# One recipe over many securities: every entry of a data directory, or every
# file of a list; one output per input named after it, a summary line per
# input in input order, failures reported without stopping the others, and
# the same bytes whatever the number of jobs.
set -u
batch="$1"
samples="$(cd "$(dirname "$batch")/.." && pwd)/tools/sample-data/tavo-samples"
src="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ -x "$samples" ] || fail "tavo-samples is not built next to tavo-batch"
"$samples" "$tmp/run" >/dev/null || fail "tavo-samples"
cp "$src/data/TAVO.LIB" "$tmp/"
cd "$tmp" || fail "cd"

"$batch" --start-dir "$tmp" open metastock run/MS --security 0 --last 200 \
  indicator ema --param 1=10 recipe ms.tav || fail "record"
out=$("$batch" --start-dir "$tmp" --recipe ms.tav --each run/MS --out one --jobs 1) ||
  fail "each, one job: $out"
[ "$(printf '%s\n' "$out" | wc -l)" = 5 ] || fail "summary lines: $out"
[ "$(printf '%s\n' "$out" | cut -f1 | tr '\n' ' ')" = "SMPL CL ACME TVX STEC " ] ||
  fail "names in listing order: $out"
printf '%s\n' "$out" | grep -q $'^CL\t200 rows\t' || fail "rows: $out"
"$batch" --start-dir "$tmp" --recipe ms.tav --each run/MS --out four --jobs 4 >/dev/null ||
  fail "each, four jobs"
for f in one/*.txt; do cmp -s "$f" "four/$(basename "$f")" || fail "$f differs with 4 jobs"; done
[ -z "$(ls -A one | grep -v '\.txt$')" ] || fail "stray files in the output: $(ls -A one)"
# The saved file of one input is what a single replay saves.
"$batch" --start-dir "$tmp" --recipe ms.tav --input run/MS --input-security 2 save ascii acme.txt ||
  fail "single replay"
cmp -s acme.txt one/ACME.txt || fail "ACME differs from its single replay"

# A list of files: a missing one fails on its own line; the others are written.
"$batch" open metastock run/MS --security 1 save ascii cl.txt || fail "export"
printf 'open ascii x.txt\nindicator sma --param 1=3\n' >text.tav
printf '# inputs\ncl.txt\nmissing.txt\n%s\n' "$tmp/acme.txt" >list.txt
out=$("$batch" --start-dir "$tmp" --recipe text.tav --each list.txt --out lists --out-type brainmaker)
rc=$?
[ "$rc" = 1 ] || fail "a failed input must give exit 1, got $rc"
[ "$(printf '%s\n' "$out" | sed -n 2p | cut -f1,2)" = $'missing\tfailed' ] || fail "failure line: $out"
[ -f lists/cl.dat ] && [ -f lists/acme.dat ] || fail "outputs of the good inputs: $(ls lists)"
"$batch" --recipe text.tav --each list.txt >/dev/null 2>&1; [ $? = 2 ] || fail "--each without --out"
echo "1 passed, 0 failed"
