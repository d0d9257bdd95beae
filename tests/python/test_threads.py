"""Calls from many threads at once give what each gives alone."""
from concurrent.futures import ThreadPoolExecutor

import numpy as np

import mexsig
from conftest import same_bits
from signals import gains, stable_sections


def jobs(rng, count):
    """A mix of calls on independent data, each as (function, args, kwargs)."""
    work = []
    for i in range(count):
        k, _ = stable_sections(rng, 1 + i % 9)
        x = rng.standard_normal(2000 + 37 * i)
        y = rng.standard_normal((1 + i % 11, 1500))
        g = gains(rng, 1 + i % 3)
        kind = i % 4
        if kind == 0:
            work.append((mexsig.biqchain, (x, k), {}))
        elif kind == 1:
            work.append((mexsig.levrin, (y, g), {}))
        elif kind == 2:
            work.append((mexsig.unlevrin, (y, g), {}))
        else:
            f1, f2 = rng.standard_normal((4, 150 + i)), rng.standard_normal((4, 170))
            work.append((mexsig.pathfit, (f1, f2), {"threads": 1 + i % 3}))
    # Alignments large enough for the kernel's own threads, started from several at once.
    for _ in range(3):
        f1, f2 = rng.standard_normal((2, 2100)), rng.standard_normal((2, 2300))
        work.append((mexsig.pathfit, (f1, f2), {"threads": 3}))
    return work


def test_concurrent_calls_give_their_solo_results(rng):
    work = jobs(rng, 64)
    solo = [f(*a, **kw) for f, a, kw in work]
    with ThreadPoolExecutor(max_workers=8) as pool:
        for _ in range(3):
            together = list(pool.map(lambda job: job[0](*job[1], **job[2]), work))
            for want, got in zip(solo, together):
                for u, v in zip(want, got):
                    assert same_bits(np.asarray(u), np.asarray(v))


def test_threads_streaming_into_their_own_destinations(rng):
    """Each thread advances its own state in place block by block, as a streaming user would."""
    k, _ = stable_sections(rng, 6)
    signals = [rng.standard_normal(4096) for _ in range(8)]
    whole = [mexsig.biqchain(x, k) for x in signals]

    def stream(x):
        state = np.zeros((6, 2), order="F")
        block = np.empty((6, 512), order="F")
        rows = []
        for start in range(0, x.size, 512):
            mexsig.biqchain(x[start:start + 512], k, state, out=block, state_out=state)
            rows.append(block.copy(order="F"))
        return np.concatenate(rows, axis=1), state

    with ThreadPoolExecutor(max_workers=8) as pool:
        for (y, s), (want_y, want_s) in zip(pool.map(stream, signals), whole):
            assert same_bits(y, want_y) and same_bits(s, want_s)
