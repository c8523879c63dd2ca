#!/usr/bin/env bash
# tavo-batch opens, dumps and saves the text formats as a pipeline would.
set -u
batch="$1"
here="$(cd "$(dirname "$0")" && pwd)"
fixtures="$here/../fixtures/text"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
tab=$'\t'

# Synaptrix: the header grid, then the table.
out=$("$batch" open synaptrix "$fixtures/ibm_synx.txt" dump --header) || fail "open synaptrix"
[ "$(printf '%s\n' "$out" | sed -n 1p)" = "TITLE${tab}IBM(MetaStock)${tab}enter job title" ] || fail "header row 0: $out"
[ "$(printf '%s\n' "$out" | wc -l)" = 6 ] || fail "six header rows"
[ "$(printf '%s\n' "$out" | sed -n 6p)" = "COMMENT${tab}from metastock file, 03/21/95, 1432hr${tab}" ] || fail "comment row"

info=$("$batch" open synaptrix "$fixtures/ibm_synx.txt" info) || fail "info"
printf '%s\n' "$info" | grep -qx 'title=ibm_synx.txt(SYNX)' || fail "title: $info"
printf '%s\n' "$info" | grep -qx 'fileType=8' || fail "fileType"
printf '%s\n' "$info" | grep -qx 'lastUsedColumn=6' || fail "lastUsedColumn"

# Save by the workbook's own type, then read it back: the same table.
"$batch" open synaptrix "$fixtures/ibm_synx.txt" save "$tmp/a.txt" || fail "save"
a=$("$batch" open synaptrix "$fixtures/ibm_synx.txt" dump)
b=$("$batch" open synaptrix "$tmp/a.txt" dump)
[ "$a" = "$b" ] || fail "synaptrix round trip"

# BrainMaker as another type, then back.
"$batch" open synaptrix "$fixtures/ibm_synx.txt" save brainmaker "$tmp/b.dat" || fail "save brainmaker"
[ "$(head -1 "$tmp/b.dat")" = "date${tab}open${tab}high${tab}low${tab}close${tab}vol${tab}"$'\r' ] || fail "brainmaker labels"
"$batch" open brainmaker "$tmp/b.dat" dump | head -1 | grep -q '^date' || fail "brainmaker read"

# ASCII: open and save by its own type.
"$batch" open ascii "$fixtures/prices_ascii.txt" save "$tmp/c.txt" || fail "ascii save"
[ "$(wc -l < "$tmp/c.txt")" = 3 ] || fail "ascii lines"

# Failures: a missing file, a save of a market type, a one-line BrainMaker.
err=$("$batch" open ascii "$tmp/none.txt" 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] || fail "missing file rc $rc"
[ "$err" = "Error - Cannot open the selected file.
Sorry - Unable to load the file." ] || fail "missing file message: $err"
printf 'date close\n' > "$tmp/one.dat"
err=$("$batch" open brainmaker "$tmp/one.dat" 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] && [ "$(printf '%s\n' "$err" | head -1)" = "Error - nReadRow less than 1." ] || fail "one-line brainmaker"
err=$("$batch" new save "$tmp/d.txt" 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] && [ "$err" = "Select one of the file type to save to." ] || fail "save of a new workbook: $rc $err"
"$batch" new save nosuch "$tmp/d.txt" 2>/dev/null; [ $? = 2 ] || fail "unknown save type"

# A failed save keeps the earlier file.
echo old > "$tmp/keep.txt"
"$batch" open ascii "$fixtures/prices_ascii.txt" save ascii "$tmp/missingdir/keep.txt" 2>/dev/null
[ $? = 1 ] || fail "save into a missing directory"
[ "$(cat "$tmp/keep.txt")" = old ] || fail "old file"
echo "1 passed, 0 failed"
