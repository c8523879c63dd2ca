"""numpy.save of the array bench_split_npy writes: (1,000,000 - 31, 32, 10)
float32 windows, for comparison with the export (run by hand, not in CI)."""

import os
import tempfile
import time

import numpy as np

rows, features, window = 1_000_000, 10, 32
rng = np.random.default_rng(1)
table = (100 + rng.integers(0, 20000, (rows, features)) / 100).astype(np.float32)
X = np.ascontiguousarray(np.lib.stride_tricks.sliding_window_view(table, window, axis=0).transpose(0, 2, 1))
path = os.path.join(tempfile.mkdtemp(prefix="tavo-bench-numpy-"), "X.npy")
times = []
for _ in range(3):
    start = time.perf_counter()
    with open(path, "wb") as f:
        np.save(f, X)
        f.flush()
        os.fsync(f.fileno())
    times.append(time.perf_counter() - start)
best, mean = min(times), sum(times) / len(times)
size = os.path.getsize(path)
os.remove(path)
os.rmdir(os.path.dirname(path))
print(f"numpy.save {X.shape} float32, {size / 1e9:.2f} GB with its sync: mean {mean:.2f} s, best {best:.2f} s of 3")
