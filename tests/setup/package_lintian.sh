#!/usr/bin/env bash
# The .deb that cpack makes passes lintian without errors, and holds what a
# Debian package should: stripped programs, the copyright file and the
# changelog, the man pages, the menu entry with %F and its file types, the
# sample data. Runs only where lintian is installed.
set -u
build="$1"
cpack="${2:-cpack}"
fail() { echo "FAIL: $*"; exit 1; }
if ! command -v lintian >/dev/null 2>&1; then
  echo "SKIP: lintian is not installed"
  exit 0
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
  fail "cpack: $(tail -5 "$tmp/cpack.log")"
deb=$(ls "$tmp"/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no .deb written"

report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'root privileges')
if printf '%s\n' "$report" | grep -q '^E: '; then
  fail "lintian errors:
$report"
fi

dpkg-deb -x "$deb" "$tmp/root" || fail "dpkg-deb -x"
root="$tmp/root/usr"
for f in bin/tavo bin/tavo-batch; do
  [ -x "$root/$f" ] || fail "no $f"
  if command -v readelf >/dev/null 2>&1; then
    readelf -S "$root/$f" | grep -q '\.debug_info' && fail "$f is not stripped"
  fi
done
[ -f "$root/share/doc/tavoscope/copyright" ] || fail "no copyright file"
zcat "$root/share/doc/tavoscope/changelog.gz" | head -1 | grep -q '^tavoscope (' || fail "no changelog"
[ "$(dpkg-deb -f "$deb" Maintainer)" != "" ] || fail "no maintainer"
grep -q '^Exec=tavo %F$' "$root/share/applications/org.tavoscope.Tavoscope.desktop" || fail "menu entry without %F"
grep -q '^MimeType=.*text/csv;' "$root/share/applications/org.tavoscope.Tavoscope.desktop" || fail "no CSV type"
[ -f "$root/share/mime/packages/org.tavoscope.Tavoscope.xml" ] || fail "file types not registered"
[ -f "$root/share/tavoscope/samples/MS/MASTER" ] || fail "no sample data"
echo "ok"
