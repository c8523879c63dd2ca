"""How far two outputs of the job differ: the largest and the mean absolute
difference of each result column, over the rows after the first `skip`
(where the averages of both have warmed up).

    compare.py A.csv B.csv [COLUMN ...] [--skip N]   (columns default: sma rsi)"""
import csv
import sys

args = sys.argv[1:]
skip = 300
if "--skip" in args:
    i = args.index("--skip")
    skip = int(args[i + 1])
    del args[i:i + 2]
a_path, b_path, columns = args[0], args[1], args[2:] or ["sma", "rsi"]


def column(path, name):
    with open(path, newline="") as f:
        rows = csv.reader(f)
        head = next(rows)
        k = head.index(name)
        return [float(r[k]) if r[k] not in ("", "empty") else None for r in rows]


for name in columns:
    a, b = column(a_path, name), column(b_path, name)
    pairs = [(x, y) for x, y in list(zip(a, b))[skip:] if x is not None and y is not None]
    if not pairs:
        print("%s: no rows to compare" % name)
        continue
    d = [abs(x - y) for x, y in pairs]
    print("%s: %d rows, largest difference %.6g, mean %.6g (values %.6g to %.6g)" % (
        name, len(pairs), max(d), sum(d) / len(d), min(x for x, _ in pairs),
        max(x for x, _ in pairs)))
