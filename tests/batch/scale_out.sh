#!/usr/bin/env bash
# The README's scale-out lines, run as written on this machine: GNU
# parallel in its local mode, the Spark pipe command as PySpark starts it
# (one process per partition, the records on its standard input), and the
# Dask lines on a LocalCluster; each writes the same bytes as --each, and
# a failed input is reported without losing the others.
set -u
batch="$1"
src="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
py=/usr/bin/python3
command -v parallel >/dev/null && "$py" -c 'import dask.distributed' 2>/dev/null ||
  { echo "GNU parallel or python3-distributed missing (tools/install-deps): skipped"; exit 77; }
export PATH="$(dirname "$batch"):$PATH"
cd "$tmp" || fail "cd"
mkdir run data
cp "$src/data/TAVO.LIB" run/
for s in aaa bbb ccc ddd; do
  awk -v s=${#s} -v k="$s" 'BEGIN { for (i = 0; i < 120; i++)
    printf "%d %.2f\n", 950101 + i, 100 + (i * 7 + length(k) * 13) % 17 }' >"data/$s.txt"
done
tavo-batch --start-dir run open ascii data/aaa.txt indicator sma --param 1=5 recipe prep.tav ||
  fail "record"
ls data/*.txt >inputs.txt
tavo-batch --start-dir run --recipe prep.tav --each inputs.txt --out each --jobs 2 >/dev/null ||
  fail "--each"

# The README's code blocks, as they stand.
block() { # the indented block that starts with the line given
  "$py" - "$src/README.md" "$1" <<'PY'
import sys
lines = open(sys.argv[1]).read().split("\n")
start = next(i for i, l in enumerate(lines) if l.startswith("    " + sys.argv[2]))
out = []
for l in lines[start:]:
    if l and not l.startswith("    "):
        break
    out.append(l[4:])
while out and not out[-1]:
    out.pop()
print("\n".join(out))
PY
}
same() { # every output of --each, byte for byte, in folder $1
  for f in each/*.csv; do cmp -s "$f" "$1/$(basename "$f")" || fail "$1: $(basename "$f") differs"; done
  [ "$(ls "$1" | wc -l)" = 4 ] || fail "$1 holds $(ls "$1")"
}

# GNU parallel: the remote hosts become this machine.
sh -c "$(block 'mkdir -p out' | sed 's/-S host1,host2/-S :/')" || fail "parallel"
same out
rm -rf out

# Spark: the pipe command split as PySpark splits it, fed the records.
spark=$(block 'sc.textFile')
"$py" - "$spark" "$tmp/spark-out" <<'PY' >spark.txt || fail "spark pipe"
import ast, re, shlex, subprocess, sys
code, out = sys.argv[1], sys.argv[2]
cmd = ast.literal_eval("(" + re.search(r"\.pipe\((.*)\)\.collect\(\)", code, re.S).group(1).strip() + ")")
cmd = cmd.replace("/shared/out", out)
lines = [l for l in open("inputs.txt").read().splitlines()] + ["data/missing.txt"]
r = subprocess.run(shlex.split(cmd), input="\n".join(lines) + "\n", capture_output=True, text=True)
sys.stdout.write(r.stdout)
PY
same spark-out
grep -qx "failed data/missing.txt" spark.txt || fail "spark: no failure line: $(cat spark.txt)"
[ "$(grep -c '^ok ' spark.txt)" = 4 ] || fail "spark: $(cat spark.txt)"

# Dask: a LocalCluster of two workers in place of the scheduler's address.
echo data/missing.txt >>inputs.txt
block 'import os, subprocess' |
  sed 's/client = Client()  # or Client("scheduler:8786")/client = Client(LocalCluster(n_workers=2, threads_per_worker=1, dashboard_address=None))/' |
  sed 's/^from dask.distributed import Client$/from dask.distributed import Client, LocalCluster/' >dask_run.py
grep -q "Client(LocalCluster" dask_run.py || fail "the Dask lines changed: $(cat dask_run.py)"
"$py" dask_run.py >dask.txt 2>dask.err ||
  fail "dask: $(tail -5 dask.err)"
same out
grep -q "^data/missing.txt failed: Error - Cannot open the selected file." dask.txt ||
  fail "dask: no failure line: $(cat dask.txt)"
[ "$(grep -c ' ok$' dask.txt)" = 4 ] || fail "dask: $(cat dask.txt)"
echo "1 passed, 0 failed"
