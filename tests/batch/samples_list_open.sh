#!/usr/bin/env bash
# The sample market data a new run directory gets: tavo-samples writes it,
# tavo-batch lists and opens every security as File Open would.
set -u
batch="$1"
samples="$(cd "$(dirname "$batch")/.." && pwd)/tools/sample-data/tavo-samples"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
tab=$'\t'
[ -x "$samples" ] || fail "tavo-samples is not built next to tavo-batch ($samples)"

run="$tmp/run"
"$samples" "$run" >/dev/null || fail "tavo-samples"
"$samples" >/dev/null 2>&1; [ $? = 2 ] || fail "usage without a directory"

# Listings: every entry, each line as the browser shows it.
ms=$("$batch" list metastock "$run/MS") || fail "list MS"
[ "$(printf '%s\n' "$ms" | wc -l)" = 5 ] || fail "MS entries: $ms"
[ "$(printf '%s\n' "$ms" | sed -n 1p)" = "001 SAMPLE INDUSTRY     ${tab}SMPL            ${tab}1230102${tab}1240223${tab}Daily" ] ||
  fail "MS line 1: $ms"
# Across 2000 the dates gain their seventh digit.
printf '%s\n' "$ms" | grep -q "GLOBEX CRUDE.*${tab}990601${tab}1000724${tab}Daily" || fail "MS crude: $ms"
[ "$("$batch" list computrac "$run/CPT" | wc -l)" = 3 ] || fail "CPT entries"
csi=$("$batch" list csi "$run/CSI") || fail "list CSI"
[ "$(printf '%s\n' "$csi" | wc -l)" = 5 ] || fail "CSI entries: $csi"
[ "$(printf '%s\n' "$csi" | sed -n 1p)" = "001 SAMPLE INDUSTRIES   ${tab}SMPL  ${tab}Stock        ${tab}Daily" ] ||
  fail "CSI line 1: $csi"

# Every security opens with all its bars and the roles of its layout.
check_open() { # type dir security rows roles
  local info
  info=$("$batch" open "$1" "$2" --security "$3" info 2>&1) || fail "open $1 $3: $info"
  printf '%s\n' "$info" | grep -qx "rowCount=$4" || fail "$1 $3 rowCount: $info"
  printf '%s\n' "$info" | grep -qx "roles=$5" || fail "$1 $3 roles: $info"
}
# MetaStock keeps the room it made (records + 5), the others rows + 1.
check_open metastock "$run/MS" 0 306 0,-1,1,2,3,4,5,6
check_open metastock "$run/MS" 1 306 0,-1,1,2,3,4,5,6
check_open metastock "$run/MS" 2 256 0,-1,-1,1,2,3,4,-1
check_open metastock "$run/MS" 3 266 0,-1,1,2,3,4,5,-1
check_open metastock "$run/MS" 4 266 0,1,2,3,4,5,6,7
check_open computrac "$run/CPT" 0 306 0,-1,1,2,3,4,5,6
check_open computrac "$run/CPT" 1 306 0,-1,1,2,3,4,5,-1
check_open computrac "$run/CPT" 2 206 0,-1,1,2,3,4,5,6
for i in 0 1 2 3; do check_open csi "$run/CSI" $i 301 0,-1,1,2,3,4,5,6; done
check_open csi "$run/CSI" 4 261 0,-1,1,2,3,4,5,6

"$batch" open computrac "$run/CPT" info | grep -qx 'title=TREASURY BONDS(Computrac)' || fail "CPT title"
# Bonds in 32nds: the prices are whole 32nds.
"$batch" open csi "$run/CSI" --security 3 dump | sed -n 2p |
  grep -Eq "^1220901${tab}112\.[0-9]{4}" || fail "CSI bonds row"
# Load Last through the seek gives the tail of a full load.
all=$("$batch" open metastock "$run/MS" --security 1 dump | sed -n '292,301p')
last=$("$batch" open metastock "$run/MS" --security 1 --last 10 dump | sed -n '2,11p')
[ -n "$all" ] && [ "$all" = "$last" ] || fail "last 10 rows"

check_fs() { # file rows lastUsedColumn labels
  local out
  out=$("$batch" open futuresource "$run/FSDATA/$1" info dump 2>&1) || fail "open $1: $out"
  printf '%s\n' "$out" | grep -qx "rowCount=$2" || fail "$1 rowCount: $out"
  printf '%s\n' "$out" | grep -qx "lastUsedColumn=$3" || fail "$1 columns"
  printf '%s\n' "$out" | grep -qx "$4" || fail "$1 labels"
}
check_fs CRUDE.DCH 301 5 "date${tab}open${tab}high${tab}low${tab}close"
check_fs CRUDE.DVI 301 3 "date${tab}volume${tab}openint"
check_fs CORN.PCH 301 5 "date${tab}open${tab}high${tab}low${tab}close"
check_fs SP500.WCH 261 5 "date${tab}open${tab}high${tab}low${tab}close"
check_fs GOLD.VCH 221 6 "date${tab}time${tab}open${tab}high${tab}low${tab}close"
check_fs BONDS.TCH 401 3 "date${tab}time${tab}close"
"$batch" open futuresource "$run/FSDATA/GOLD.VCH" dump | sed -n 2p | grep -q "^1240304${tab}08.20${tab}" ||
  fail "GOLD first bar"

# A second run changes nothing, and a user's own directory is left alone.
before=$(cd "$run" && find . -type f -exec md5sum {} + | sort)
"$samples" "$run" >/dev/null || fail "second run"
[ "$(cd "$run" && find . -type f -exec md5sum {} + | sort)" = "$before" ] || fail "second run changed files"
mkdir -p "$tmp/user/MS"
printf 'mine' > "$tmp/user/MS/Master"
"$samples" "$tmp/user" >/dev/null || fail "user run"
[ "$(ls "$tmp/user/MS")" = "Master" ] && [ "$(cat "$tmp/user/MS/Master")" = mine ] || fail "user MASTER touched"
echo "ok"
