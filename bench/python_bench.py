"""Speed of the Python module on the same data as its peers:
  biqchain against scipy.signal.sosfilt, per section-sample (biqchain returns every section's
  output, sosfilt only the last section's);
  pathfit against a plain loop (the same three-move recurrence, row by row in numpy);
  the throughput of independent calls on 1 and on 8 threads.
Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [--quick]
For steadier figures pin it: taskset -c 0-7 ... (the thread runs use up to 8 threads)."""
import sys
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np
from scipy import signal

import mexsig


def best(function, repeat):
    """Best wall time of repeat runs, in seconds."""
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return min(times)


def stable_sos(rng, count):
    sos = np.zeros((count, 6))
    for c in range(count):
        r, theta = rng.uniform(0.3, 0.97), rng.uniform(0.05, 3.0)
        sos[c] = [1.0, rng.uniform(-1, 1), rng.uniform(0, 0.9), 1.0, -2 * r * np.cos(theta), r * r]
    return sos


def bench_sosfilt(rng, repeat, samples):
    print(f"biqchain against scipy.signal.sosfilt, {samples} samples, best of {repeat}")
    print(f"{'sections':>8} {'biqchain ns':>12} {'sosfilt ns':>11} {'ratio':>6}   (per section-sample)")
    for sections in (1, 2, 4, 8, 16, 32):
        sos = stable_sos(rng, sections)
        coeffs = sos[:, [0, 1, 2, 4, 5]].copy()
        x = rng.standard_normal(samples)
        out = np.empty((sections, samples), order="F")
        ours = best(lambda: mexsig.biqchain(x, coeffs, out=out), repeat)
        theirs = best(lambda: signal.sosfilt(sos, x), repeat)
        assert out[-1].tobytes() == signal.sosfilt(sos, x).tobytes()
        work = sections * samples
        print(f"{sections:>8} {1e9 * ours / work:>12.3f} {1e9 * theirs / work:>11.3f} "
              f"{theirs / ours:>6.2f}")


def plain_dtw(s1, s2):
    """The three-move recurrence with float32 cells and float64 sums, rows in numpy: what one
    writes without the module. Returns (cost, p1, p2) with 0-based paths, -1 where unvisited."""
    n, m = s1.shape[1], s2.shape[1]
    diff = (s1.T[:, None, :] - s2.T[None, :, :]).astype(np.float32).astype(np.float64)
    d = (diff * diff).sum(axis=2).astype(np.float32).astype(np.float64)
    big = float(np.finfo(np.float32).max)
    g = np.full((n, m), big, dtype=np.float32)
    code = np.full((n, m), 2, dtype=np.uint8)
    g[0, 0] = d[0, 0]
    g[1, 1] = np.float32(g[0, 0] + d[1, 1])
    for i in range(2, n):
        c1 = (g[i - 2, 1:m - 1].astype(np.float64) + d[i - 1, 2:]) + d[i, 2:]
        c2 = g[i - 1, 1:m - 1].astype(np.float64) + d[i, 2:]
        c3 = (g[i - 1, 0:m - 2].astype(np.float64) + d[i, 1:m - 1]) + d[i, 2:]
        pick1 = (c1 < c2) & (c1 < c3)
        pick3 = ~pick1 & (c3 < c1) & (c3 < c2)
        g[i, 2:] = np.where(pick1, c1, np.where(pick3, c3, c2)).astype(np.float32)
        code[i, 2:] = np.where(pick1, 1, np.where(pick3, 3, 2))
    p1, p2 = np.full(n, -1), np.full(m, -1)
    i, j = n - 1, m - 1
    while i >= 0 and j >= 0:
        p1[i], p2[j] = j, i
        if code[i, j] == 1:
            i -= 1
            p1[i], p2[j] = j, i
        elif code[i, j] == 3:
            j -= 1
            p1[i], p2[j] = j, i
        i, j = i - 1, j - 1
    return float(g[n - 1, m - 1]), p1, p2


def bench_pathfit(rng, repeat, frames):
    print(f"\npathfit against the plain loop, K = 12, best of {repeat}")
    print(f"{'N x M':>11} {'pathfit ms':>11} {'plain ms':>10} {'ratio':>7}  same paths")
    for n in frames:
        s1 = rng.standard_normal((12, n))
        s2 = rng.standard_normal((12, n + n // 7))
        ours = best(lambda: mexsig.pathfit(s1, s2), repeat)
        theirs = best(lambda: plain_dtw(s1, s2), max(1, repeat // 2))
        e, p1, p2 = mexsig.pathfit(s1, s2)
        f, q1, q2 = plain_dtw(s1, s2)
        same = (p1 == q1).all() and (p2 == q2).all()
        print(f"{f'{n} x {n + n // 7}':>11} {1e3 * ours:>11.2f} {1e3 * theirs:>10.2f} "
              f"{theirs / ours:>7.1f}  {'yes' if same else 'no'}")


def bench_threads(rng, repeat, calls, samples, keep):
    """The same independent calls in a row on one thread, then spread over 8. keep: every
    result is kept, as a batch keeps its outputs, so each call fills fresh memory; otherwise
    each is dropped at once and the allocator hands the next call the same memory."""
    print(f"\nthroughput of {calls} independent calls, results {'kept' if keep else 'dropped'},"
          f" 8 threads against 1, best of {repeat}")
    sos = stable_sos(rng, 8)
    coeffs = sos[:, [0, 1, 2, 4, 5]].copy()
    g = np.vstack([rng.uniform(0.2, 2.0, 3), rng.uniform(0.01, 0.4, 3)])
    frames = max(20, samples // 64)
    work = {
        f"biqchain 8 x {samples}": [(mexsig.biqchain, (rng.standard_normal(samples), coeffs), {})
                                    for _ in range(calls)],
        f"levrin 8 x {samples}": [(mexsig.levrin, (rng.standard_normal((8, samples)), g), {})
                                  for _ in range(calls)],
        f"pathfit {frames} x {frames + 20}": [
            (mexsig.pathfit, (rng.standard_normal((12, frames)),
                              rng.standard_normal((12, frames + 20))), {"threads": 1})
            for _ in range(calls)],
    }
    print(f"{'call':>22} {'1 thread /s':>12} {'8 threads /s':>13} {'scaling':>8}")

    # Every thread takes the next call from one shared iterator until none is left: no pool
    # hand-over per call (Python code under the GIL), and a thread on a busy core takes fewer.
    def drain(calls):
        kept = []
        for function, args, kwargs in calls:
            result = function(*args, **kwargs)
            if keep:
                kept.append(result)
        return kept

    def spread(jobs):
        calls = iter(jobs)
        return list(pool.map(lambda _: drain(calls), range(8)))

    with ThreadPoolExecutor(max_workers=8) as pool:
        for name, jobs in work.items():
            one = best(lambda: drain(jobs), repeat)
            eight = best(lambda: spread(jobs), repeat)
            print(f"{name:>22} {len(jobs) / one:>12.0f} {len(jobs) / eight:>13.0f} "
                  f"{one / eight:>7.2f}x")


def main():
    quick = "--quick" in sys.argv
    rng = np.random.default_rng(7)
    bench_sosfilt(rng, 3 if quick else 7, 20000 if quick else 200000)
    bench_pathfit(rng, 2 if quick else 5, (200, 600) if quick else (200, 600, 1500))
    for keep in (True, False):
        bench_threads(rng, 2 if quick else 5, 64 if quick else 256, 20000, keep)


if __name__ == "__main__":
    main()
