#!/usr/bin/env bash
# "-" as the FILE of save, recipe and chart: the bytes on standard output
# after what earlier steps printed, the same bytes as the file; a write
# that fails there is the step's failure with the reason.
set -u
batch="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$tmp" || fail "cd"
for i in $(seq 1 30); do echo "$((950100 + i)) $((100 + i % 7))"; done >p.txt

for type in csv ascii brainmaker; do
  "$batch" open ascii p.txt save $type "f.$type" || fail "save $type"
  "$batch" open ascii p.txt save $type - >"o.$type" || fail "save $type -"
  cmp -s "f.$type" "o.$type" || fail "save $type - differs from the file"
done
"$batch" open ascii p.txt chart f.svg && "$batch" open ascii p.txt chart - >o.svg || fail "chart -"
cmp -s f.svg o.svg || fail "chart - differs from the file"
"$batch" open ascii p.txt recipe - | grep -qx "open ascii p.txt" || fail "recipe -"
# After a dump, in order: the dump's lines end in LF, the CSV's in CR LF.
"$batch" open ascii p.txt dump save csv - >both.txt || fail "dump, save csv -"
"$batch" open ascii p.txt dump >dump.txt || fail "dump"
[ "$(head -c "$(wc -c <dump.txt)" both.txt | cmp -s - dump.txt && echo same)" = same ] ||
  fail "the dump does not come first"
tail -c +"$(($(wc -c <dump.txt) + 1))" both.txt | cmp -s - f.csv || fail "the CSV does not follow the dump"
if [ -w /dev/full ]; then
  err=$("$batch" open ascii p.txt save csv - 2>&1 >/dev/full); rc=$?
  [ "$rc" = 1 ] || fail "a full standard output must exit 1, got $rc"
  [ "$err" = "Error - The file could not be written to standard output (No space left on device)." ] ||
    fail "full: $err"
fi
[ ! -e ./- ] || fail "a file named - was made"
echo "1 passed, 0 failed"
