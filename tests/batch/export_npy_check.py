"""Loads every file of a walk-forward npy export (see export_npy.sh) and checks
it against the workbook's own cells and numpy's statistics."""

import json
import math
import os
import sys

import numpy as np

folder = sys.argv[1]
os.chdir(folder)
meta = json.load(open("ex.split.json"))
raw_meta = json.load(open("raw.split.json"))
W = meta["arrays"]["window"]
assert W == 16, W
features = meta["arrays"]["features"]
ys = meta["arrays"]["y"]
F = len(features)

# The workbook as dumped: row 0 the labels, then grid rows 1, 2, ...
lines = open("cells.tsv").read().split("\n")
cells = [line.split("\t") for line in lines]
label_col = [c for c in meta["columns"] if c["horizon"]]
assert [c["column"] for c in label_col] == ys, (label_col, ys)
H = label_col[0]["horizon"]
assert H == 5 and label_col[0]["looksAhead"] and label_col[0]["label"] == "log5"
assert meta["split"]["gap"] == H and meta["split"]["embargo"] == 2
close = meta["columns"][4]
assert close["role"] == "close", close


def cell(row, col):
    return cells[row][col - 1].strip()


def value(row, col):
    t = cell(row, col)
    return math.nan if t == "" or t.startswith("e") else float(t)


def load(name):
    a = np.load(name, allow_pickle=False)
    return a


parts = meta["parts"]
assert [p["name"] for p in parts] == [f"fold{k}-{s}" for k in (1, 2, 3) for s in ("train", "test")]
for k in range(3):
    train, test = parts[2 * k], parts[2 * k + 1]
    # No train row has a label computed from a test row.
    assert train["lastRow"] + H < test["firstRow"], (train, test)
    assert test["firstRow"] - train["lastRow"] - 1 >= H + 2
    assert test["rows"] == 400

for p in parts:
    name = p["name"]
    rows = [r for a, b in p["rowRuns"] for r in range(a, b + 1)]
    assert len(rows) == p["rows"]
    X = load(f"ex-{name}-X.npy")
    y = load(f"ex-{name}-y.npy")
    d = load(f"ex-{name}-dates.npy")
    rawX = load(f"raw-{name}-X.npy")
    rawd = load(f"raw-{name}-dates.npy")
    samples = sum(max(0, b - a + 1 - W + 1) for a, b in p["rowRuns"])
    assert X.shape == (samples, W, F) and X.dtype == np.float32, (name, X.shape, X.dtype)
    assert y.shape == (samples,) and y.dtype == np.float32, (name, y.shape)
    assert d.shape == (samples,) and d.dtype == np.dtype("datetime64[D]"), (name, d.dtype)
    assert rawX.shape == (p["rows"], F) and rawX.dtype == np.float64
    assert rawd.shape == (p["rows"],)

    # The raw rows are the cells, missing ones NaN.
    want = np.array([[value(r, c) for c in features] for r in rows])
    assert np.array_equal(np.isnan(rawX), np.isnan(want)), name
    assert np.allclose(rawX[~np.isnan(want)], want[~np.isnan(want)], rtol=0, atol=0), name
    # The dates are the date role's, as days.
    assert str(rawd[0]) == p["firstDate"] and str(rawd[-1]) == p["lastDate"], (name, rawd[0])

    # Each window is W consecutive rows of one run, ending at its sample's
    # date; its label is that last row's, which looks H rows ahead.
    fold = int(name[4]) - 1
    stats = {c["column"]: c for c in meta["scaling"]["folds"][fold]["columns"]}
    assert meta["scaling"]["folds"][fold]["fittedOn"] == f"fold{fold + 1}-train"
    centers = np.array([stats[c]["center"] for c in features])
    spreads = np.array([stats[c]["spread"] for c in features])
    scaled = ((rawX - centers) / spreads).astype(np.float32)
    s = 0
    pos = 0
    for a, b in p["rowRuns"]:
        n = b - a + 1
        for start in range(0, n - W + 1):
            window = X[s]
            expect = scaled[pos + start : pos + start + W]
            assert np.array_equal(np.isnan(window), np.isnan(expect)), (name, s)
            assert np.array_equal(window[~np.isnan(window)], expect[~np.isnan(expect)]), (name, s)
            last = a + start + W - 1
            assert last <= b
            assert d[s] == rawd[pos + start + W - 1]
            ahead = last + H
            lbl = value(last, ys[0])
            if math.isnan(lbl):
                assert np.isnan(y[s])
            else:
                assert abs(y[s] - lbl) < 1e-6, (name, s)
                c0, c1 = value(last, close["column"]), value(ahead, close["column"])
                assert abs(lbl - math.log(c1 / c0)) < 6e-5, (lbl, c0, c1)
            if name.endswith("-train"):
                # Neither the window nor its label reaches the test part.
                assert ahead < parts[parts.index(p) + 1]["firstRow"]
            s += 1
        pos += n
    assert s == samples
    # NaN stands for the missing cells of the sma's warm-up.
    if name == "fold1-train":
        sma = features.index(8)
        assert np.isnan(X[0, 0, sma]) and not np.isnan(X[-1, -1, sma])

# The scalers: numpy's mean and standard deviation over each fold's train
# rows alone.
for k in range(3):
    rawX = load(f"raw-fold{k + 1}-train-X.npy")
    for j, c in enumerate(features):
        st = [x for x in meta["scaling"]["folds"][k]["columns"] if x["column"] == c][0]
        col = rawX[:, j]
        assert st["count"] == np.count_nonzero(~np.isnan(col))
        assert math.isclose(st["mean"], np.nanmean(col), rel_tol=1e-12, abs_tol=1e-12), (k, c)
        assert math.isclose(st["std"], np.nanstd(col), rel_tol=1e-9, abs_tol=1e-12), (k, c)
        assert math.isclose(st["median"], np.nanmedian(col), rel_tol=1e-12), (k, c)
        q25, q75 = np.nanpercentile(col, [25, 75])
        assert math.isclose(st["q25"], q25, rel_tol=1e-12) and math.isclose(st["q75"], q75, rel_tol=1e-12)
        assert st["min"] == np.nanmin(col) and st["max"] == np.nanmax(col)
        assert st["center"] == st["mean"] and st["spread"] == st["std"]
    # A later fold's statistics differ: they are not the whole table's.
assert meta["scaling"]["folds"][0]["columns"][0]["mean"] != meta["scaling"]["folds"][2]["columns"][0]["mean"]
assert meta["recipeSha256"] == __import__("hashlib").sha256(meta["recipe"].encode()).hexdigest()
print("numpy checks passed")
