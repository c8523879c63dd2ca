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
# CSV by default: a header row and the 200 data rows.
[ "$(wc -l < one/CL.csv)" = 201 ] || fail "CL.csv has $(wc -l < one/CL.csv) lines"
"$batch" --start-dir "$tmp" --recipe ms.tav --each run/MS --out four --jobs 4 >/dev/null ||
  fail "each, four jobs"
for f in one/*.csv; do cmp -s "$f" "four/$(basename "$f")" || fail "$f differs with 4 jobs"; done
[ -z "$(ls -A one | grep -v '\.csv$')" ] || fail "stray files in the output: $(ls -A one)"
# Named as the default is: the same files, ending .csv, with the same rows.
out=$("$batch" --start-dir "$tmp" --recipe ms.tav --each run/MS --out csvs --out-type csv --jobs 2) ||
  fail "--out-type csv: $out"
printf '%s\n' "$out" | grep -q $'^CL\t200 rows\t' || fail "csv rows: $out"
for f in one/*.csv; do cmp -s "$f" "csvs/$(basename "$f")" || fail "$f differs with --out-type csv"; done
[ "$(ls csvs | wc -l)" = 5 ] || fail "csv outputs: $(ls csvs)"
# The saved file of one input is what a single replay saves.
"$batch" --start-dir "$tmp" --recipe ms.tav --input run/MS --input-security 2 save csv acme.csv ||
  fail "single replay"
cmp -s acme.csv one/ACME.csv || fail "ACME differs from its single replay"
"$batch" --start-dir "$tmp" --recipe ms.tav --input run/MS --input-security 2 save ascii acme.txt ||
  fail "single replay, ascii"
out=$("$batch" --start-dir "$tmp" --recipe ms.tav --each run/MS --out asc --out-type ascii --jobs 2) ||
  fail "ascii: $out"
printf '%s\n' "$out" | grep -q $'^CL\t200 rows\t' || fail "ascii rows: $out"
cmp -s acme.txt asc/ACME.txt || fail "ACME.txt differs from its single replay"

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

# Links planted in the output folder, at an output's name and at the names
# the per-input logs once had: no victim is touched, the output replaces
# its link.
mkdir planted
for v in v1 v2 v3; do echo "$v keep" >"$v"; done
ln -s "$tmp/v1" planted/CL.csv
ln -s "$tmp/v2" planted/.CL.out
ln -s "$tmp/v3" planted/.CL.err
"$batch" --start-dir "$tmp" --recipe ms.tav --each run/MS --out planted --jobs 2 >/dev/null ||
  fail "each into a folder with planted links"
for v in v1 v2 v3; do [ "$(cat "$v")" = "$v keep" ] || fail "$v was written through a link"; done
[ -f planted/CL.csv ] && [ ! -L planted/CL.csv ] || fail "CL.csv is still a link"
cmp -s planted/CL.csv one/CL.csv || fail "CL.csv differs"
[ -z "$(ls -A planted | grep '^\.tavo')" ] || fail "a private folder is left: $(ls -A planted)"

# Two runs into one folder at once: every output whole, nothing left over.
"$batch" --start-dir "$tmp" --recipe ms.tav --each run/MS --out shared --jobs 2 >shared1.txt &
p1=$!
"$batch" --start-dir "$tmp" --recipe ms.tav --each run/MS --out shared --jobs 2 >shared2.txt &
p2=$!
wait $p1 || fail "first of two runs"
wait $p2 || fail "second of two runs"
for f in one/*.csv; do cmp -s "$f" "shared/$(basename "$f")" || fail "$f differs after two runs"; done
[ "$(ls -A shared | wc -l)" = 5 ] || fail "stray files after two runs: $(ls -A shared)"

# A list entry of 251 characters: its output has a name of 255.
long=$(printf 'L%.0s' $(seq 251))
cp cl.txt "$long.txt"
printf '%s.txt\n' "$long" >long.txt
out=$("$batch" --start-dir "$tmp" --recipe text.tav --each long.txt --out longs) || fail "long name: $out"
[ -f "longs/$long.csv" ] || fail "no output for the long name: $(ls longs)"

# A recipe that ends in a split export writes one set per input, named by
# its symbol; an earlier test part of a set without one now is removed.
cp ms.tav split.tav
echo 'export-split csv ignored.csv --fractions 80,20,0' >>split.tav
mkdir sets && echo stale >sets/CL-test.csv
out=$("$batch" --start-dir "$tmp" --recipe split.tav --each run/MS --out sets --jobs 2) ||
  fail "split sets: $out"
printf '%s\n' "$out" | grep -q $'^CL\t200 rows\t' || fail "split rows: $out"
[ "$(LC_ALL=C ls sets | tr '\n' ' ')" = "ACME-train.csv ACME-validation.csv ACME.split.json CL-train.csv CL-validation.csv CL.split.json SMPL-train.csv SMPL-validation.csv SMPL.split.json STEC-train.csv STEC-validation.csv STEC.split.json TVX-train.csv TVX-validation.csv TVX.split.json " ] ||
  fail "split set names: $(ls sets)"
[ ! -e ignored-train.csv ] || fail "the recipe's own name was written"
"$batch" --start-dir "$tmp" --recipe ms.tav --input run/MS --input-security 1 \
  export-split csv cl.csv --fractions 80,20,0 2>/dev/null || fail "single split"
cmp -s cl-train.csv sets/CL-train.csv || fail "CL-train differs from a single export"

# A write that fails names the path and the reason.
mkdir ro && mkdir ro/CL.csv
out=$("$batch" --start-dir "$tmp" --recipe ms.tav --each run/MS --out ro --jobs 2); rc=$?
[ "$rc" = 1 ] || fail "a failed write must exit 1, got $rc"
printf '%s\n' "$out" | grep -qF "CL	failed	cannot write $tmp/ro/CL.csv: it is a directory, not a regular file" ||
  fail "write failure: $out"
# A child's write that fails (the file size limit) names the output's own
# path, not the run's private one, and the system's reason.
out=$( (trap '' XFSZ; ulimit -f 4; "$batch" --start-dir "$tmp" --recipe ms.tav --each run/MS --out big --jobs 2) )
rc=$?
[ "$rc" = 1 ] || fail "a failed child write must exit 1, got $rc: $out"
printf '%s\n' "$out" | grep -qF "CL	failed	Error - The file $tmp/big/CL.csv could not be written (write failed: File too large)" ||
  fail "child write failure: $out"
echo "1 passed, 0 failed"
