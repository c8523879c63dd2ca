#!/usr/bin/env bash
# tavo-batch's chart step: the chart window as SVG, one group per chart and
# per plot, checked as a script would check it.
set -u
batch="$1"
here="$(cd "$(dirname "$0")" && pwd)"
corpus="$here/../../../shared/corpus/metastock"
fixtures="$here/../fixtures"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Usage errors.
for opt in "--width 0" "--width x" "--scroll 101" "--spacing 0"; do
  # shellcheck disable=SC2086
  "$batch" new chart "$tmp/u.svg" $opt >/dev/null 2>&1; rc=$?
  [ "$rc" = 2 ] || fail "chart $opt: rc $rc"
done
"$batch" chart "$tmp/u.svg" >/dev/null 2>&1; rc=$?
[ "$rc" = 2 ] || fail "chart without a workbook: rc $rc"
[ ! -e "$tmp/u.svg" ] || fail "usage errors wrote a file"

# A workbook without roles: six empty charts, no plot.
"$batch" new chart "$tmp/new.svg" || fail "new chart"
for n in 1 2 3 4 5 6; do
  grep -q "<g id=\"chart-$n\" transform=\"translate(" "$tmp/new.svg" || fail "chart-$n of new"
done
! grep -q 'class="plot"' "$tmp/new.svg" || fail "plots in a new workbook"
grep -q '<svg xmlns="http://www.w3.org/2000/svg" width="1000" ' "$tmp/new.svg" || fail "default width"

# An ASCII table has a close column: candles and bars on it.
"$batch" open ascii "$fixtures/text/prices_ascii.txt" chart "$tmp/a.svg" --width 640 || fail "ascii chart"
grep -q 'width="640"' "$tmp/a.svg" || fail "width 640"
[ "$(grep -c 'data-kind="candle" data-column="1"' "$tmp/a.svg")" = 1 ] || fail "candles"
[ "$(grep -c 'data-kind="bar" data-column="1"' "$tmp/a.svg")" = 1 ] || fail "bars"
grep -q '>950320</text>' "$tmp/a.svg" || fail "date label"
! grep -Eo '(fill|stroke)="[^"]*"' "$tmp/a.svg" | grep -Ev '="(none|#[0-9a-f]{6})"$' >/dev/null || fail "colour forms"

# An unwritable target: exit 1 with a message, nothing left behind.
mkdir "$tmp/ro" && chmod 500 "$tmp/ro"
if [ ! -w "$tmp/ro" ]; then
  err=$("$batch" new chart "$tmp/ro/x.svg" 2>&1); rc=$?
  [ "$rc" = 1 ] || fail "unwritable: rc $rc"
  [ -n "$err" ] || fail "unwritable: no message"
  [ -z "$(ls -A "$tmp/ro")" ] || fail "unwritable: left files"
fi
chmod 700 "$tmp/ro"

if [ ! -d "$corpus" ]; then
  echo "SKIP: no market-data corpus at $corpus (not shipped to users)"
  exit 0
fi
oat="$corpus/traderjoe1968-metastock/Euro-OAT_L"
"$batch" open metastock "$oat" --security 1 chart "$tmp/m.svg" --scroll 0 --spacing 5 || fail "metastock chart"
kinds=$(grep -o 'data-kind="[a-z]*" data-column="[0-9]*"' "$tmp/m.svg" | tr '\n' ' ')
[ "$kinds" = 'data-kind="candle" data-column="4" data-kind="volume" data-column="5" data-kind="line" data-column="6" data-kind="bar" data-column="4" ' ] || fail "stack: $kinds"
# Candles red up and black down; volume bars in blue.
grep -A400 'data-kind="candle"' "$tmp/m.svg" | sed '/<\/g>/q' | grep -q '<rect .*fill="#ff0000"' || fail "red candles"
grep -A400 'data-kind="candle"' "$tmp/m.svg" | sed '/<\/g>/q' | grep -q '<rect .*fill="#000000"' || fail "black candles"
grep -A400 'data-kind="volume"' "$tmp/m.svg" | sed '/<\/g>/q' | grep -q '<rect .*fill="#0000ff"' || fail "blue volume"
echo "ok"
