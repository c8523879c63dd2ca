#!/usr/bin/env bash
# tavo-batch lists and opens the MetaStock directories of the shared corpus
# as a pipeline would. Skipped when the corpus is not there.
set -u
batch="$1"
here="$(cd "$(dirname "$0")" && pwd)"
corpus="${TAVO_CORPUS_DIR:-$here/../../../shared/corpus}/metastock"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
tab=$'\t'

# Usage errors need no corpus.
"$batch" list ascii "$tmp" >/dev/null 2>&1; rc=$?
[ "$rc" = 2 ] || fail "list of a file type: rc $rc"
"$batch" open metastock "$tmp" --security x >/dev/null 2>&1; rc=$?
[ "$rc" = 2 ] || fail "bad --security: rc $rc"
"$batch" open metastock "$tmp" --all --last 5 >/dev/null 2>&1; rc=$?
[ "$rc" = 2 ] || fail "--all with --last: rc $rc"

# A directory without a master file: the browser's messages, exit 1.
err=$("$batch" list metastock "$tmp" 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] || fail "no master: rc $rc"
[ "$err" = "Error - Cannot find the master file 'master' in the selected directory.
If the directory was deleted, select 'File/Open..' and click on the directory button to change the directory path." ] || fail "no master: $err"
err=$("$batch" list csi "$tmp" 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] || fail "no qmaster: rc $rc"
printf '%s\n' "$err" | head -1 | grep -qx "Error - Cannot find the master file 'qmaster' in the selected directory." || fail "no qmaster: $err"

if [ ! -d "$corpus" ]; then
  echo "SKIP: no market-data corpus at $corpus (not shipped to users)"
  exit 0
fi
oat="$corpus/traderjoe1968-metastock/Euro-OAT_L"
meta="$corpus/upuldi-MetaStockProcess/META-MASTER"

out=$("$batch" list metastock "$oat") || fail "list"
[ "$(printf '%s\n' "$out" | wc -l)" = 6 ] || fail "six entries: $out"
[ "$(printf '%s\n' "$out" | sed -n 1p)" = "001 Euro-OAT L 2021     ${tab}OAT4_2021Z      ${tab}1210928${tab}1211208${tab}Daily" ] || fail "line 1: $out"
# The same directory as Computrac lists the same.
[ "$("$batch" list computrac "$oat")" = "$out" ] || fail "computrac listing"
# 255 MASTER entries, then 10 of XMASTER.
out=$("$batch" list metastock "$meta") || fail "list with xmaster"
[ "$(printf '%s\n' "$out" | wc -l)" = 265 ] || fail "265 entries"
[ "$(printf '%s\n' "$out" | sed -n 256p)" = "256${tab}KFP.N0000           ${tab}KFP.N0000       ${tab}1110503${tab}1110505" ] || fail "line 256: $(printf '%s\n' "$out" | sed -n 256p)"
# 597 securities, listed up to the limit of a fresh settings file.
crude="$corpus/traderjoe1968-metastock/Crude_Oil_C"
[ "$("$batch" list metastock "$crude" | wc -l)" = 500 ] || fail "500 of 597 entries"
info=$("$batch" open metastock "$crude" --security 443 info) || fail "open F450.mwd"
printf '%s\n' "$info" | grep -qx 'title=Crude Oil C 202005(MetaStock)' || fail "F450 title: $info"
printf '%s\n' "$info" | grep -qx 'rowCount=1369' || fail "F450 rowCount: $info"
"$batch" open metastock "$meta" --security 255 dump | sed -n 2p | grep -q "^1110503${tab}125319.0000${tab}" || fail "F256.MWD"

info=$("$batch" open metastock "$oat" --security 1 info) || fail "open"
printf '%s\n' "$info" | grep -qx 'fileType=4' || fail "fileType: $info"
printf '%s\n' "$info" | grep -qx 'title=Euro-OAT L 2022(MetaStock)' || fail "title: $info"
printf '%s\n' "$info" | grep -qx 'fileName=Euro-OAT L 2022' || fail "fileName: $info"
printf '%s\n' "$info" | grep -qx 'lastUsedColumn=7' || fail "lastUsedColumn: $info"
printf '%s\n' "$info" | grep -qx 'roles=0,-1,1,2,3,4,5,6' || fail "roles: $info"
printf '%s\n' "$info" | grep -qx 'rowCount=120' || fail "rowCount: $info"

dump=$("$batch" open metastock "$oat" dump) || fail "dump"
[ "$(printf '%s\n' "$dump" | sed -n 1p)" = "date${tab}open${tab}high${tab}low${tab}close${tab}vol${tab}oi" ] || fail "labels"
[ "$(printf '%s\n' "$dump" | sed -n 2p)" = "1210928${tab}166.4800${tab}166.5100${tab}165.5800${tab}165.9100${tab}226905${tab}558812.0000" ] || fail "row 1: $(printf '%s\n' "$dump" | sed -n 2p)"

# The last 10 rows by seeking: the same rows as the end of a full load.
all=$("$batch" open metastock "$oat" dump | sed -n '44,53p')
last=$("$batch" open metastock "$oat" --last 10 dump | sed -n '2,11p')
[ "$all" = "$last" ] || fail "last 10 rows"

# Few rows: the warning, then the load.
err=$("$batch" open metastock "$oat" --last 3 info 2>&1 >/dev/null) || fail "last 3"
[ "$err" = "Warning:  Not enough data rows." ] || fail "few rows warning: $err"
err=$("$batch" open metastock "$oat" --last 0 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] && [ "$err" = "Error: nLoadRows<1" ] || fail "no rows: rc $rc $err"

# Upper-case F1.DAT, eight fields; a listed entry whose data file is missing.
"$batch" open metastock "$meta" dump | sed -n 1p | grep -qx "date${tab}time${tab}open${tab}high${tab}low${tab}close${tab}vol${tab}oi" || fail "eight fields"
err=$("$batch" open metastock "$meta" --security 5 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] || fail "missing data file rc $rc"
[ "$err" = "Sorry, the file could have been deleted or moved to another directory.
Sorry - Unable to load the file." ] || fail "missing data file: $err"
"$batch" open metastock "$meta" --security 265 >/dev/null 2>&1; rc=$?
[ "$rc" = 2 ] || fail "entry past the listing: rc $rc"

# Save the loaded table as a Synaptrix file and read it back.
"$batch" open metastock "$oat" save synaptrix "$tmp/oat.txt" || fail "save"
"$batch" open synaptrix "$tmp/oat.txt" info | grep -qx 'lastUsedColumn=7' || fail "read back"
echo "ok"
