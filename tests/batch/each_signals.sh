#!/usr/bin/env bash
# --each and the end of its own process: a killed run leaves no child
# working on (each dies with it, checked in the process table by a
# subreaper that takes in any orphan) and no logs; a stopped run (SIGTERM)
# ends its children and removes its private folder; progress is shown on a
# terminal and nowhere else.
set -u
batch="$1"
src="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
py=/usr/bin/python3
[ -x "$py" ] || { echo "no $py: skipped"; exit 0; }
cp "$src/data/TAVO.LIB" "$tmp/"
cd "$tmp" || fail "cd"

# Inputs that keep a child busy for a while: a long file, many indicator
# runs (each taken back, so that memory stays small).
awk 'BEGIN { for (i = 0; i < 200000; i++) printf "%d %d\n", 950101 + i % 300, 100 + i % 7 }' >big.txt
{
  echo "open ascii big.txt"
  for i in $(seq 200); do echo "indicator sma --param 1=5"; echo "undo"; done
} >slow.tav
for i in $(seq 8); do echo big.txt; done >inputs.txt

# A subreaper starts the run, waits for its children, kills it with the
# signal given, then reaps every process left: an orphan would be taken in
# by the subreaper and show how it ended.
cat >reaper.py <<'EOF'
import ctypes, os, signal, sys, time
batch, sig, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
libc = ctypes.CDLL(None, use_errno=True)
PR_SET_CHILD_SUBREAPER = 36
if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
    print("no subreaper"); sys.exit(3)
pid = os.fork()
if pid == 0:
    os.execv(batch, [batch, "--start-dir", ".", "--recipe", "slow.tav", "--each", "inputs.txt",
                     "--out", out, "--jobs", "2"])
def children(p):
    try:
        with open(f"/proc/{p}/task/{p}/children") as f:
            return [int(x) for x in f.read().split()]
    except OSError:
        return []
# The event waited for: the run has children at work (bounded, never a guess).
deadline = time.monotonic() + 120
while not children(pid) and time.monotonic() < deadline:
    time.sleep(0.01)
kids = children(pid)
if not kids:
    print("the run started no children"); sys.exit(4)
os.kill(pid, sig)
_, status = os.waitpid(pid, 0)
if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != sig:
    print("the run did not end by its signal:", status); sys.exit(5)
# Every process still about ends here: ours or an orphan taken in.
ended = {}
while True:
    try:
        p, st = os.waitpid(-1, 0)
    except ChildProcessError:
        break
    ended[p] = st
# A child killed with its parent ends by SIGKILL; one forked just before the
# kill that finds its parent gone before its own start ends at once with 127.
def stopped_at_once(st):
    return (os.WIFSIGNALED(st) and os.WTERMSIG(st) == signal.SIGKILL) or \
        (os.WIFEXITED(st) and os.WEXITSTATUS(st) == 127)
for k in kids:
    st = ended.get(k)
    if st is not None and not stopped_at_once(st):
        print("child", k, "went on after its parent was killed:", st); sys.exit(6)
print("ok", len(kids))
EOF

# Killed outright: the children die with the run; no log is left.
r=$("$py" reaper.py "$batch" 9 killed) || fail "SIGKILL: $r"
# (Inputs finished before the kill keep their outputs; nothing else is left
# but the run's private folder, empty.)
[ -z "$(find killed -mindepth 2)" ] || fail "files left by a killed run: $(find killed)"
[ -z "$(ls -A killed | grep -v '^big.*\.csv$' | grep -v '^\.tavo-each-')" ] ||
  fail "left by a killed run: $(ls -A killed)"
# The next run into the folder removes what the killed one left.
printf 'open ascii x.txt\n' >quick.tav
"$batch" --start-dir . --recipe quick.tav --each inputs.txt --out killed --jobs 2 >/dev/null ||
  fail "a run after a killed one"
[ "$(ls -A killed | wc -l)" = 8 ] && [ -z "$(ls -A killed | grep '^\.')" ] ||
  fail "left over after a later run: $(ls -A killed)"

# Stopped by SIGTERM: the children end with it and its folder goes.
r=$("$py" reaper.py "$batch" 15 stopped) || fail "SIGTERM: $r"
[ -z "$(ls -A stopped | grep -v '^big.*\.csv$')" ] || fail "left by a stopped run: $(ls -A stopped)"

# Progress on a terminal (standard error), none in a pipe.
err=$("$batch" --start-dir . --recipe quick.tav --each inputs.txt --out quiet --jobs 2 2>&1 >/dev/null)
[ -z "$err" ] || fail "progress in a pipe: $err"
if command -v script >/dev/null; then
  script -qec "'$batch' --start-dir . --recipe quick.tav --each inputs.txt --out tty --jobs 2" \
    tty.log >/dev/null || fail "run on a terminal"
  grep -q "8 of 8 inputs done, 0 failures" tty.log || fail "no progress on a terminal: $(cat -v tty.log)"
fi
echo "1 passed, 0 failed"
