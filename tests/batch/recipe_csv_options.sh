#!/usr/bin/env bash
# Recipes of CSV workbooks: every open option that changed how the file was
# read is recorded, and replaying the recipe gives the same table; a recipe
# with a UTF-8 byte-order mark reads, one past the size bound says so.
set -u
batch="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$tmp" || fail "cd"

# Files each option reads differently from what detection gives.
printf '1,2\n3,4\n5,6\n7,8\n' >plain.csv
printf 'a;b\n1;2\n3;4\n' >semi.csv
printf 'a;b\n1,5;2\n3,5;4\n' >comma.csv
printf 'a;b\n1,5;2\n3,5;4\n' >point.csv
printf 'd,v\n31.01.2024,1\n01.02.2024,2\n' >dates.csv
printf 'd,v\n2024-01-02,1\n2024-01-03,2\n' >nodates.csv
printf 'v;w\n1.002,5;1\n2.003,5;2\n' >grouped.csv
printf 'v,w\n1,x\n?,y\nNA,z\n4,w\n' >na.csv
printf 'v,w\n1,x\n2,y\n' >header.csv

n=0
check() { # FILE OPTIONS... : the recipe holds the options and replays to the same table
  local file="$1"; shift
  n=$((n + 1))
  "$batch" open csv "$file" "$@" recipe "r$n.tav" dump >"d$n.txt" || fail "open $file $*"
  local line; line=$(grep '^open csv' "r$n.tav")
  for o in "$@"; do
    case "$o" in --*) case "$line" in *"$o"*) ;; *) fail "$o not recorded: $line" ;; esac ;; esac
  done
  "$batch" --recipe "r$n.tav" dump >"e$n.txt" || fail "replay of $file $*"
  cmp -s "d$n.txt" "e$n.txt" || fail "replay of $file $* differs: $(diff "d$n.txt" "e$n.txt" | head -5)"
  # The replay records the same recipe again.
  "$batch" --recipe "r$n.tav" recipe "s$n.tav" || fail "recipe of the replay"
  cmp -s "r$n.tav" "s$n.tav" || fail "recipe of the replay of $file differs"
}
check plain.csv --no-header
check header.csv --header
check semi.csv --delimiter comma
check semi.csv --delimiter tab
check comma.csv --decimal-comma
check point.csv --decimal-point
check dates.csv --date-format none
check nodates.csv --date-format mdy
check grouped.csv --thousands none
check grouped.csv --thousands point
check na.csv --na-values "?,x"
check na.csv --na-values ""
check grouped.csv --delimiter semicolon --decimal-comma --thousands . --no-header --na-values NA

# The replay of --no-header has all four rows.
"$batch" open csv plain.csv --no-header info | grep -q '^rowCount=5$' || fail "--no-header rows"
"$batch" --recipe r1.tav info | grep -q '^rowCount=5$' || fail "replayed --no-header rows"
# Without options, the recipe holds none.
"$batch" open csv plain.csv recipe bare.tav || fail "bare open"
grep -q '^open csv plain.csv$' bare.tav || fail "bare open step: $(cat bare.tav)"
# Options of open csv are refused for other types and bad values.
"$batch" open ascii plain.csv --thousands point >/dev/null 2>&1; [ $? = 2 ] || fail "--thousands on ascii"
"$batch" open csv plain.csv --thousands 5 >/dev/null 2>&1; [ $? = 2 ] || fail "--thousands 5"
"$batch" open csv plain.csv --header --no-header >/dev/null 2>&1; [ $? = 2 ] || fail "--header --no-header"
"$batch" open csv plain.csv --decimal-comma --thousands comma >/dev/null 2>&1; [ $? = 2 ] ||
  fail "--thousands as the decimal mark"

# A recipe saved with a byte-order mark reads.
printf '\xef\xbb\xbfopen csv plain.csv --no-header\ninfo\n' >bom.tav
"$batch" --recipe bom.tav | grep -q '^rowCount=5$' || fail "recipe with a byte-order mark"
# A recipe past the size bound says so.
head -c $((16 * 1024 * 1024 + 1)) /dev/zero | tr '\0' '#' >big.tav
err=$("$batch" --recipe big.tav 2>&1); rc=$?
[ "$rc" != 0 ] || fail "an oversized recipe ran"
case "$err" in *"larger than the 16 MiB a recipe may hold"*) ;; *) fail "size bound: $err" ;; esac
echo "$n passed, 0 failed"
