#!/usr/bin/env bash
# Recipes: a workbook built step by step records its steps; replaying the
# written recipe gives the same table and the same saved bytes, on the same
# input or on another one named by --input; a failing step names its line.
set -u
batch="$1"
samples="$(cd "$(dirname "$batch")/.." && pwd)/tools/sample-data/tavo-samples"
src="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ -x "$samples" ] || fail "tavo-samples is not built next to tavo-batch"
"$samples" "$tmp/run" >/dev/null || fail "tavo-samples"
cp "$src/data/TAVO.LIB" "$src/data/USER.LIB" "$tmp/"
cd "$tmp" || fail "cd"

# A market-data workbook: open the last 120 bars, two indicators (one bound
# by a click on another column), typed cells in the data and label rows.
"$batch" --start-dir "$tmp" open metastock run/MS --security 1 --last 120 \
  indicator ema --param 1=9.5 --label 1="ema fast" \
  indicator rsi --in 1=4 \
  cell 3 2 "1234.5" cell 0 7 "my label" \
  recipe "$tmp/made.tav" dump >first.txt || fail "first run"
"$batch" --start-dir "$tmp" --recipe made.tav save ascii again.txt dump >second.txt ||
  fail "replay"
cmp -s first.txt second.txt || fail "replayed table differs: $(diff first.txt second.txt | head)"
"$batch" --start-dir "$tmp" open metastock run/MS --security 1 --last 120 \
  indicator ema --param 1=9.5 --label 1="ema fast" indicator rsi --in 1=4 \
  cell 3 2 "1234.5" cell 0 7 "my label" save ascii once.txt || fail "direct save"
cmp -s once.txt again.txt || fail "saved bytes differ"
grep -q '^open metastock run/MS --security 1 --last 120$' made.tav || fail "open step: $(cat made.tav)"
grep -q '^cell 0 7 "my label"$' made.tav || fail "cell step: $(cat made.tav)"
# Replaying records the same recipe again.
"$batch" --start-dir "$tmp" --recipe made.tav recipe again.tav || fail "recipe of the replay"
cmp -s made.tav again.tav || fail "recipe of the replay differs"

# Edits, operations and undo: an undone change leaves the recipe, and the
# answers of a command's questions come back with it.
"$batch" --start-dir "$tmp" open metastock run/MS --security 0 --last 60 \
  edit delete-columns --cols 2 \
  operation add2 --in 1=4 --in 2=5 --label sum \
  operation multiply --in 1=4 --value 2.5 --label twice \
  edit fill-columns --cols 9 --fill sequence=1,0.5 \
  edit copy --rows 1-3 --cols 4 edit paste --rows 10 --cols 9 \
  edit zero-rows --rows 5 undo \
  edit insert-row --rows 7 \
  recipe "$tmp/edits.tav" dump >e1.txt || fail "edits run"
grep -q '^edit zero-rows' edits.tav && fail "an undone step stayed in the recipe: $(cat edits.tav)"
grep -q '^answer yes$' edits.tav || fail "no answer recorded for the guarded column: $(cat edits.tav)"
"$batch" --start-dir "$tmp" --recipe edits.tav dump >e2.txt || fail "edits replay"
cmp -s e1.txt e2.txt || fail "edits replay differs: $(diff e1.txt e2.txt | head)"

# The same recipe on another security's file via --input (a text table).
"$batch" open metastock run/MS --security 1 --last 120 save ascii other.txt || fail "export"
printf 'open ascii in.txt\nindicator sma --param 1=3\n' >text.tav
"$batch" --start-dir "$tmp" --recipe text.tav --input other.txt dump >t1.txt || fail "--input"
"$batch" --start-dir "$tmp" open ascii other.txt indicator sma --param 1=3 dump >t2.txt
cmp -s t1.txt t2.txt || fail "--input replay differs"

# A failing step stops the replay and names its line; later steps never run.
printf '# comment\nopen ascii other.txt\n\nindicator sma --in 1=40\ndump\n' >bad.tav
err=$("$batch" --start-dir "$tmp" --recipe bad.tav 2>&1 >out.txt); rc=$?
[ "$rc" = 1 ] || fail "failing step must exit 1, got $rc"
case "$err" in *"bad.tav line 4: step indicator failed"*) ;; *) fail "line number: $err" ;; esac
[ ! -s out.txt ] || fail "steps after the failure ran"
# Usage errors in a recipe name their line too and run nothing.
printf 'new\nfrobnicate\n' >usage.tav
err=$("$batch" --recipe usage.tav 2>&1); rc=$?
[ "$rc" = 2 ] || fail "unknown step must exit 2, got $rc"
case "$err" in *"usage.tav line 2: unknown step: frobnicate"*) ;; *) fail "usage: $err" ;; esac
"$batch" --input x.txt new >/dev/null 2>&1; [ $? = 2 ] || fail "--input without --recipe"
echo "1 passed, 0 failed"
