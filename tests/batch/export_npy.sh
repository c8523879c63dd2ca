#!/usr/bin/env bash
# export-split npy on a corpus MetaStock security with a label, a gap, three
# walk-forward folds, z-scores and windows: every file loads in numpy and
# holds what the metadata says; a replay of the recipe writes the same bytes.
set -u
batch="$1"
here="$(cd "$(dirname "$0")" && pwd)"
src="$here/../.."
corpus="$src/../shared/corpus/metastock/traderjoe1968-metastock/Back_Adjusted"
py=/usr/bin/python3
fail() { echo "FAIL: $*"; exit 1; }
[ -d "$corpus" ] || { echo "SKIP: no market-data corpus at $corpus"; exit 77; }
"$py" -c 'import numpy' 2>/dev/null || { echo "python3-numpy missing (tools/install-deps): skipped"; exit 77; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cp "$src/data/TAVO.LIB" "$tmp/"
cd "$tmp" || fail "cd"

steps=(open metastock "$corpus" --security 0 indicator sma --param 1=10
       label 5 --horizon 5 --kind log)
split=(--walk-forward 3 --test-rows 400 --embargo 2)
err=$("$batch" --start-dir "$tmp" "${steps[@]}" recipe made.tav dump \
  export-split npy ex.npy "${split[@]}" --scale zscore --window 16 2>&1 >cells.tsv) ||
  fail "export: $err"
case "$err" in
  *"gap 5 rows and embargo 2 rows at each boundary"*) ;;
  *) fail "the summary shows no gaps: $err" ;;
esac
# The same rows unscaled, one row a sample, in float64: what numpy's
# statistics are taken over.
"$batch" --start-dir "$tmp" "${steps[@]}" export-split npy raw "${split[@]}" --dtype float64 \
  2>/dev/null || fail "raw export"
"$py" "$here/export_npy_check.py" "$tmp" || fail "numpy checks"

# A replay of the recipe gives the same bytes in every file.
mkdir again
"$batch" --start-dir "$tmp" --recipe made.tav \
  export-split npy again/ex.npy "${split[@]}" --scale zscore --window 16 2>/dev/null ||
  fail "replay"
for f in ex-*.npy ex.split.json; do cmp -s "$f" "again/$f" || fail "$f differs after a replay"; done

# A text export scales the same way: the train rows' z-scores have mean 0
# and deviation 1, the test rows are scaled by the train rows' statistics,
# and the label is left as it is.
"$batch" --start-dir "$tmp" "${steps[@]}" export-split csv sc.csv --scale zscore 2>/dev/null ||
  fail "scaled csv"
"$py" - "$tmp" <<'PY' || fail "scaled csv checks"
import json, sys
import numpy as np
meta = json.load(open(sys.argv[1] + "/sc.split.json"))
stats = {c["column"]: c for c in meta["scaling"]["folds"][0]["columns"]}
assert meta["scaling"]["folds"][0]["fittedOn"] == "train" and 9 not in stats and 1 not in stats
def load(part):
    return np.genfromtxt(f"{sys.argv[1]}/sc-{part}.csv", delimiter=",", skip_header=1)
train, test = load("train"), load("test")
for c, st in stats.items():
    col = train[:, c - 1]
    assert abs(np.nanmean(col)) < 1e-5 and abs(np.nanstd(col) - 1) < 1e-5, (c, np.nanmean(col))
cells = [l.split("\t") for l in open(sys.argv[1] + "/cells.tsv").read().split("\n")]
first = meta["parts"][2]["firstRow"]
raw = float(cells[first][4])
want = np.float32((raw - stats[5]["center"]) / stats[5]["spread"])
assert np.float32(test[0, 4]) == want, (test[0, 4], want)
assert test[0, 8] == float(cells[first][8]), "the label is not scaled"
PY

# Bad words are refused before anything is written.
for bad in "--window 0" "--dtype int8" "--scale mean" "--walk-forward 3" \
           "--walk-forward 2 --test-rows 5 --fractions 50,25,25" "--gap -1"; do
  # shellcheck disable=SC2086
  "$batch" "${steps[@]}" export-split npy bad.npy $bad >/dev/null 2>&1; rc=$?
  [ "$rc" = 2 ] || fail "$bad: exit $rc, not 2"
done
"$batch" "${steps[@]}" export-split csv bad.csv --window 4 >/dev/null 2>&1
[ $? = 2 ] || fail "--window with a text type"
# Too few rows for the folds: a message, no files.
err=$("$batch" "${steps[@]}" export-split npy few.npy --walk-forward 5 --test-rows 1000 2>&1); rc=$?
[ "$rc" = 1 ] || fail "too few rows: exit $rc"
case "$err" in "Too few rows for 5 folds of 1000 test rows"*) ;; *) fail "too few rows: $err" ;; esac
ls bad* few* >/dev/null 2>&1 && fail "a refused export wrote files"
echo "1 passed, 0 failed"
