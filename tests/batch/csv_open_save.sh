#!/usr/bin/env bash
# tavo-batch opens CSV files with and without its CSV options and saves CSV.
set -u
batch="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
tab=$'\t'

# Detected: semicolons, decimal commas, a header, day.month.year dates.
printf 'Datum;Schluss\r\n31.01.2024;1,5\r\n01.02.2024;2,25\r\n' > "$tmp/eu.csv"
out=$("$batch" open csv "$tmp/eu.csv" dump) || fail "open csv"
[ "$out" = "Datum${tab}Schluss
1240131${tab}1.5
1240201${tab}2.25" ] || fail "detected: $out"
info=$("$batch" open csv "$tmp/eu.csv" info) || fail "info"
printf '%s\n' "$info" | grep -qx 'fileType=10' || fail "fileType: $info"
printf '%s\n' "$info" | grep -qx 'title=eu.csv(CSV)' || fail "title: $info"
printf '%s\n' "$info" | grep -qx 'roles=0,-1,-1,-1,-1,1,-1,-1' || fail "roles: $info"

# Options given: no header, another separator, dates kept as written.
printf '2024-01-31|1.5\n2024-02-01|2\n' > "$tmp/pipe.txt"
out=$("$batch" open csv "$tmp/pipe.txt" --delimiter '|' --no-header --date-format none dump) || fail "options"
[ "$out" = "A${tab}B
2024-01-31${tab}1.5
2024-02-01${tab}2" ] || fail "with options: $out"
out=$("$batch" open csv "$tmp/pipe.txt" --delimiter '|' --no-header dump) || fail "iso"
[ "$(printf '%s\n' "$out" | sed -n 2p)" = "1240131${tab}1.5" ] || fail "iso dates: $out"
printf 'a;b\n1,5;2\n' > "$tmp/c.csv"
out=$("$batch" open csv "$tmp/c.csv" --delimiter semicolon --decimal-comma dump) || fail "decimal comma"
[ "$out" = "a${tab}b
1.5${tab}2" ] || fail "decimal comma: $out"

# Save as CSV and read it back: the same table; by its own type too.
"$batch" open csv "$tmp/eu.csv" save csv "$tmp/out.csv" || fail "save csv"
[ "$(head -1 "$tmp/out.csv")" = $'Datum,Schluss\r' ] || fail "header row: $(head -1 "$tmp/out.csv")"
[ "$(sed -n 2p "$tmp/out.csv")" = $'2024-01-31,1.5\r' ] || fail "data row: $(sed -n 2p "$tmp/out.csv")"
a=$("$batch" open csv "$tmp/eu.csv" dump)
b=$("$batch" open csv "$tmp/out.csv" dump)
[ "$a" = "$b" ] || fail "round trip: $b"
"$batch" open csv "$tmp/out.csv" save "$tmp/own.csv" || fail "save by own type"
cmp -s "$tmp/out.csv" "$tmp/own.csv" || fail "own type differs"
printf '1 2\n' > "$tmp/a.txt"
"$batch" open ascii "$tmp/a.txt" save csv "$tmp/a.csv" || fail "ascii to csv"
[ "$(cat "$tmp/a.csv")" = $'A,B\r\n1,2\r' ] || fail "ascii as csv: $(cat "$tmp/a.csv")"

# A file that is not sound: read as far as it is, one warning, exit 0.
printf 'a,b\n1,2\n3\n' > "$tmp/ragged.csv"
err=$("$batch" open csv "$tmp/ragged.csv" dump 2>&1 >/dev/null); rc=$?
[ "$rc" = 0 ] || fail "ragged rc $rc"
printf '%s\n' "$err" | grep -q '^Warning - line 3 of the CSV file' || fail "ragged warning: $err"

# Usage: bad option values, CSV options on another type, a missing file.
"$batch" open csv "$tmp/eu.csv" --delimiter ab dump 2>/dev/null; [ $? = 2 ] || fail "bad delimiter"
"$batch" open csv "$tmp/eu.csv" --date-format yyyy dump 2>/dev/null; [ $? = 2 ] || fail "bad date format"
"$batch" open ascii "$tmp/a.txt" --no-header dump 2>/dev/null; [ $? = 2 ] || fail "csv option on ascii"
err=$("$batch" open csv "$tmp/none.csv" 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] && [ "$err" = "Error - Cannot open the selected file.
Sorry - Unable to load the file." ] || fail "missing: $rc $err"
echo "csv open save: ok"
