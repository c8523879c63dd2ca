#!/usr/bin/env bash
# The three programs print their help and version without a display and
# exit 0; tavo started without a display says so and exits 1.
set -u
tavo="$1" setup="$2" batch="$3"
fail() { echo "FAIL: $*"; exit 1; }
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

for p in "$tavo" "$setup" "$batch"; do
  name=$(basename "$p")
  out=$(nodisplay "$p" --version 2>&1) || fail "$name --version: rc $?"
  printf '%s\n' "$out" | head -1 | grep -Eq "^$name \(Tavoscope\) [0-9]" || fail "$name --version: $out"
  out=$(nodisplay "$p" --help 2>&1) || fail "$name --help: rc $?"
  printf '%s\n' "$out" | head -1 | grep -q "^Usage: $name " || fail "$name --help: $out"
done

err=$(nodisplay "$tavo" 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] || fail "tavo without a display: rc $rc"
printf '%s\n' "$err" | head -1 | grep -q "^tavo: no display found" || fail "tavo without a display: $err"
# A display named but not there.
err=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:7391 "$tavo" 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] || fail "tavo with an unreachable display: rc $rc"
printf '%s\n' "$err" | grep -q "^tavo: no display found" || fail "unreachable display: $err"
echo ok
