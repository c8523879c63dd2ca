"""Writes a CSV of minute bars: date, time, open, high, low, close, volume, oi.

    make_prices.py ROWS FILE

A random walk of the logarithm from 100 (seeded, so every run writes the same file), prices
with two decimals, whole volumes and open interest, one bar a minute from
2000-01-03 00:00 on (ten million rows end in 2019)."""
import datetime
import sys

import numpy as np

rows, path = int(sys.argv[1]), sys.argv[2]
rng = np.random.default_rng(24)
chunk = 200_000
start = datetime.date(2000, 1, 3)
days = (rows + 1439) // 1440
dates = [(start + datetime.timedelta(days=d)).isoformat() for d in range(days)]
times = ["%02d:%02d" % divmod(m, 60) for m in range(1440)]
price = 100.0
with open(path + ".part", "w", newline="\n") as f:
    f.write("date,time,open,high,low,close,volume,oi\n")
    for first in range(0, rows, chunk):
        n = min(chunk, rows - first)
        steps = rng.normal(0.0, 0.0004, n)
        close = np.maximum(0.5, price * np.exp(np.cumsum(steps))).round(2)
        open_ = np.concatenate(([round(price, 2)], close[:-1]))
        high = (np.maximum(open_, close) + rng.uniform(0, 0.04, n)).round(2)
        low = np.maximum(0.5, np.minimum(open_, close) - rng.uniform(0, 0.04, n)).round(2)
        vol = rng.integers(100, 10_000, n)
        oi = rng.integers(10_000, 60_000, n)
        price = float(close[-1])
        lines = [
            "%s,%s,%.2f,%.2f,%.2f,%.2f,%d,%d\n"
            % (dates[(first + k) // 1440], times[(first + k) % 1440], o, h, l, c, v, i)
            for k, (o, h, l, c, v, i) in enumerate(
                zip(open_.tolist(), high.tolist(), low.tolist(), close.tolist(), vol.tolist(),
                    oi.tolist()))
        ]
        f.write("".join(lines))
import os
os.replace(path + ".part", path)
