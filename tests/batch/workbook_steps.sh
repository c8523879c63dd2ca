#!/usr/bin/env bash
# tavo-batch as a pipeline runs it: new, dump and info on standard output,
# usage errors with exit code 2 on standard error.
set -u
batch="$1"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$batch" new dump info) || fail "new dump info exited $?"
[ "$(printf '%s\n' "$out" | grep -c '^rowCount=30$')" = 1 ] || fail "rowCount"
[ "$(printf '%s\n' "$out" | grep -c '^roles=-1,-1,-1,-1,-1,-1,-1,-1$')" = 1 ] || fail "roles"

# A file that cannot be read is a failed step (1), not a usage error (2).
"$batch" new open ascii /nonexistent 2>/dev/null; [ $? = 1 ] || fail "a missing file must exit 1"

"$batch" nosuchstep 2>/dev/null; [ $? = 2 ] || fail "unknown step must exit 2"
echo "1 passed, 0 failed"
