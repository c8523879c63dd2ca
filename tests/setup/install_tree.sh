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
# Man pages made from the programs' --help, where help2man is there; the
# bash completion of tavo-batch.
if command -v help2man >/dev/null 2>&1; then
  for p in tavo tavo-batch setup; do
    page="$usr/share/man/man1/$p.1.gz"
    [ -f "$page" ] || fail "no man page $p.1.gz"
    zcat "$page" | grep -q '^\.SH NAME' || fail "$p.1.gz is no man page"
  done
  zcat "$usr/share/man/man1/tavo-batch.1.gz" | grep -q 'export\\-split' || fail "the steps are not in tavo-batch.1"
fi
[ -f "$usr/share/bash-completion/completions/tavo-batch" ] || fail "no bash completion"
bash -c "source '$usr/share/bash-completion/completions/tavo-batch' && complete -p tavo-batch" >/dev/null ||
  fail "the bash completion does not register"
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

# The installed tavo-batch, before tavo ever ran, reads the shipped
# libraries where they are: an indicator step needs no --start-dir, and
# nothing is written into the user's folders.
printf '95010%d %d\n' 1 1 2 2 3 3 > "$tmp/p.txt"
out=$(cd "$HOME/elsewhere" && "$usr/bin/tavo-batch" open ascii "$tmp/p.txt" \
  indicator sma --in 1=2 --param 1=2 dump) || fail "installed tavo-batch without --start-dir: $out"
[ "$(printf '%s\n' "$out" | sed -n 1p | cut -f3)" != "" ] || fail "no indicator column: $out"
[ -e "$XDG_DATA_HOME/tavoscope" ] && fail "tavo-batch wrote the user's start directory"
[ -z "$(ls -A "$HOME/elsewhere")" ] || fail "tavo-batch wrote into the current directory"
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
# And tavo-batch works from it as its start directory, given or not: the
# user's own library comes before the shipped one.
"$usr/bin/tavo-batch" --start-dir "$XDG_DATA_HOME/tavoscope" open ascii "$tmp/p.txt" \
  indicator sma --in 1=2 --param 1=2 dump >/dev/null || fail "tavo-batch from the user's start directory"
grep -v '^sma' "$XDG_DATA_HOME/tavoscope/TAVO.LIB" > "$tmp/lib" && cp "$tmp/lib" "$XDG_DATA_HOME/tavoscope/TAVO.LIB"
(cd "$HOME/elsewhere" && "$usr/bin/tavo-batch" open ascii "$tmp/p.txt" indicator sma --in 1=2 \
  --param 1=2 >/dev/null 2>&1) && fail "the user's TAVO.LIB without sma was not the one read"
echo "1 passed, 0 failed"
