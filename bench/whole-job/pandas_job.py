"""The whole job with pandas: read the CSV, sma(20) and Wilder's rsi(14) of
the close, write the CSV.   pandas_job.py IN OUT"""
import sys

import pandas as pd

source, target = sys.argv[1], sys.argv[2]
n = 14
bars = pd.read_csv(source)
close = bars["close"]
delta = close.diff()
up = delta.clip(lower=0).ewm(alpha=1 / n, adjust=False, min_periods=n).mean()
down = (-delta).clip(lower=0).ewm(alpha=1 / n, adjust=False, min_periods=n).mean()
bars["sma"] = close.rolling(20).mean()
bars["rsi"] = 100 - 100 / (1 + up / down)
bars.to_csv(target, index=False)
