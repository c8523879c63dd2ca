#!/usr/bin/env bash
# The distribution installed by setup in silent mode into a fresh home, as a
# script would: the files, the menu entries, and the installed workbench
# running an indicator from the installed TAVO.LIB in its start directory.
set -u
dist="$1"
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" XDG_CONFIG_HOME="$tmp/home/config"
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
setup="$dist/DISK1/setup"
[ -x "$setup" ] || fail "no setup in $dist/DISK1"

# The default destination (~/Tavoscope), every message on standard error.
err=$("$setup" --silent 2>&1 >/dev/null); rc=$?
[ "$rc" = 0 ] || fail "setup exited $rc: $err"
[ "$err" = "$(printf 'Setup has installed the program successfully\nand added it to the Program Manager.')" ] ||
  fail "closing message: $err"
dest="$HOME/Tavoscope"
for f in tavo tavo-batch; do [ -x "$dest/$f" ] || fail "$f not installed as a program"; done
for f in TAVO.LIB USER.LIB TALIB.LIB TAVO.html tavo.svg MS/MASTER CSI/QMASTER ASCII/SAMPLE.TXT; do
  cmp -s "$dist/DISK1/$f" "$dest/$f" || fail "$f differs from the distribution"
done
[ "$(stat -c %Y "$dest/TAVO.LIB")" = "$(stat -c %Y "$dist/DISK1/TAVO.LIB")" ] ||
  fail "TAVO.LIB lost its modification time"
[ -e "$dest/SETUP.INF" ] && fail "SETUP.INF is not part of the installation"
[ -n "$(find "$dest" -perm -o+w)" ] && fail "world-writable files: $(find "$dest" -perm -o+w)"

entry="$XDG_DATA_HOME/applications/setup-tavo-tavoscope.desktop"
[ -f "$entry" ] || fail "no menu entry: $(ls -R "$XDG_DATA_HOME")"
grep -qx "Exec=$dest/tavo" "$entry" || fail "Exec: $(cat "$entry")"
grep -qx "Path=$dest" "$entry" || fail "Path (the start directory): $(cat "$entry")"
grep -qx "Icon=$dest/tavo.svg" "$entry" || fail "Icon: $(cat "$entry")"
[ -f "$XDG_DATA_HOME/desktop-directories/setup-tavo.directory" ] || fail "no group directory file"
grep -q "setup-tavo-tavoscope.desktop" "$XDG_CONFIG_HOME/menus/applications-merged/setup-tavo.menu" ||
  fail "menu merge file"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry" || fail "desktop-file-validate"
  desktop-file-validate "$XDG_DATA_HOME/desktop-directories/setup-tavo.directory" ||
    fail "desktop-file-validate of the group"
fi

# The installed workbench in its start directory, from the installed library.
out=$(cd "$tmp" && "$dest/tavo-batch" --start-dir "$dest" open brainmaker "$dest/BRAINMAK/SAMPLE.DAT" \
  indicator sma --param 1=5 dump) || fail "tavo-batch exited $?"
header=$(printf '%s\n' "$out" | sed -n 1p)
case "$header" in *"	sma"*) ;; *) fail "no sma column: $header" ;; esac
[ "$(printf '%s\n' "$out" | sed -n 6p | awk -F'\t' '{print $NF}' | tr -d ' ')" != "empty" ] ||
  fail "sma has no value on row 5: $(printf '%s\n' "$out" | sed -n 1,6p)"

# Installing again over it keeps it whole; a destination with a blank works.
err=$("$setup" --silent --dest "$HOME/My Apps" 2>&1 >/dev/null) || fail "second install: $err"
grep -qx "Exec=\"$HOME/My Apps/tavo\"" "$entry" || fail "quoted Exec: $(cat "$entry")"

# A file missing from the distribution: Cancel, non-zero, the reason told.
cp -r "$dist/DISK1" "$tmp/disk"
rm "$tmp/disk/MS/F2.DAT"
err=$("$tmp/disk/setup" --silent --dest "$HOME/Broken" 2>&1 >/dev/null); rc=$?
[ "$rc" = 0 ] && fail "an incomplete install exited 0"
case "$err" in *"Tavoscope Disk 1"*"The program was not successfully installed."*) ;;
  *) fail "incomplete install messages: $err" ;; esac
[ -e "$HOME/Broken/MS/F2.DAT" ] && fail "a missing file was installed"

# A SETUP.INF that reaches outside the destination: refused, nothing copied.
sed -i 's/^2 = MS/2 = ..\/..\/ESCAPED/' "$tmp/disk/SETUP.INF"
err=$("$tmp/disk/setup" --silent --dest "$HOME/Refused" 2>&1 >/dev/null); rc=$?
[ "$rc" = 0 ] && fail "a refused SETUP.INF exited 0"
case "$err" in *'"../../ESCAPED"'*refused*) ;; *) fail "refusal message: $err" ;; esac
[ -e "$HOME/Refused" ] && fail "something was created for a refused SETUP.INF"
[ -e "$tmp/ESCAPED" ] || [ -e "$HOME/../ESCAPED" ] && fail "a directory escaped"
echo "1 passed, 0 failed"
