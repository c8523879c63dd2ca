#!/usr/bin/env bash
# tavo-batch edit and operation steps as a pipeline runs them: results on
# standard output, questions on standard error, --answer deciding them.
set -u
batch="$1"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$batch" new edit fill-columns --cols 1 --fill sequence=1,1 \
      operation multiply --in 1=1 --value 2 --label double dump) || fail "fill and multiply exited $?"
[ "$(printf '%s\n' "$out" | sed -n 1p)" = "$(printf 'A\tdouble')" ] || fail "labels: $(printf '%s\n' "$out" | sed -n 1p)"
[ "$(printf '%s\n' "$out" | sed -n 4p)" = "$(printf '3\t6.0000  ')" ] || fail "row 3"

# Paste to a column past the next empty one asks; cancel leaves it unchanged.
err=$("$batch" --answer cancel new edit fill-columns --cols 1 --fill values=5 \
      edit copy-column --cols 1 edit paste-column --cols 4 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] || fail "cancelled question must exit 1, got $rc"
[ "$err" = "OK to paste to the next empty column?" ] || fail "question: $err"

err=$("$batch" new operation statistics --in 1=1 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] || fail "statistics of an empty column must exit 1, got $rc"
[ "$err" = "Error - Operator not implemented or an error was encountered." ] || fail "message: $err"
echo "1 passed, 0 failed"
