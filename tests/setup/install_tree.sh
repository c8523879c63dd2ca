#!/usr/bin/env bash
# cmake --install as a package build does it: the programs, the shipped
# libraries, a valid menu entry and AppStream metadata, the icon; and the
# installed tavo, started away from any library, filling the user's own
# start directory on its first start.
set -u
build="$1"
cmake="${2:-cmake}"
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT
"$cmake" --install "$build" --prefix "$tmp/usr" >/dev/null || fail "cmake --install"
usr="$tmp/usr"
for f in bin/tavo bin/tavo-batch; do [ -x "$usr/$f" ] || fail "$f"; done
for f in TAVO.LIB USER.LIB TALIB.LIB TAVO.html; do [ -f "$usr/share/tavoscope/$f" ] || fail "share/tavoscope/$f"; done
desktop="$usr/share/applications/org.tavoscope.Tavoscope.desktop"
[ -f "$desktop" ] || fail "no .desktop entry"
[ -f "$usr/share/icons/hicolor/scalable/apps/org.tavoscope.Tavoscope.svg" ] || fail "no icon"
meta="$usr/share/metainfo/org.tavoscope.Tavoscope.metainfo.xml"
[ -f "$meta" ] || fail "no metainfo"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$meta" >/dev/null || fail "appstreamcli validate: $(appstreamcli validate --no-net "$meta")"
fi

# The first start from a directory without TAVO.LIB.
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
mkdir -p "$HOME/elsewhere"
(cd "$HOME/elsewhere" && exec "$usr/bin/tavo" >/dev/null 2>&1) &
pid=$!
for _ in $(seq 1 300); do
  [ -f "$XDG_DATA_HOME/tavoscope/TAVO.LIB" ] && [ -f "$XDG_DATA_HOME/tavoscope/USER.LIB" ] && break
  sleep 0.1
done
cmp -s "$XDG_DATA_HOME/tavoscope/TAVO.LIB" "$usr/share/tavoscope/TAVO.LIB" ||
  fail "TAVO.LIB not copied into the user's start directory"
cmp -s "$XDG_DATA_HOME/tavoscope/USER.LIB" "$usr/share/tavoscope/USER.LIB" || fail "USER.LIB"
[ -e "$HOME/elsewhere/TAVO.LIB" ] && fail "copied into the current directory"
# And tavo-batch works from it as its start directory.
printf '95010%d %d\n' 1 1 2 2 3 3 > "$tmp/p.txt"
"$usr/bin/tavo-batch" --start-dir "$XDG_DATA_HOME/tavoscope" open ascii "$tmp/p.txt" \
  indicator sma --in 1=2 --param 1=2 dump >/dev/null || fail "tavo-batch from the user's start directory"
echo "1 passed, 0 failed"
