"""The golden cases of tests/golden/*_golden.hpp, drawn in Python from the same seeded generator
in the same order, and the same hash of the results, so that the module can be checked against
the hashes in tests/golden/golden.txt. Each case is (name, run) where run(mexsig) returns the
list of values to hash; inputs the module refuses are yielded with run None."""
import math
import struct

import numpy as np

MASK = (1 << 64) - 1
SPECIALS = [0.0, -0.0, math.inf, -math.inf, math.nan, 5e-324, float.fromhex("-0x1.8p-1060"),
            2.2250738585072014e-308, 1.7976931348623157e308, -2.0**1000, 2.0**-1000, 1.0, -1.0, 0.5]


class Rng:
    """splitmix64 and the doubles golden::Rng builds from it."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def uniform(self, lo, hi):
        return lo + (hi - lo) * (float(self.next() >> 11) * 2.0**-53)

    def sparse(self, exponent):
        top = 1 << 52
        m = top
        pick = self.below(4)
        if pick == 0:
            m = top | (1 << self.below(52))
        elif pick == 1:
            m = (top << 1) - 1
        elif pick == 2:
            m = top | (self.next() & 0xFF)
        x = math.ldexp(float(m), exponent - 52)
        return -x if self.next() & 1 else x

    def special(self):
        return SPECIALS[self.below(len(SPECIALS))]

    def awkward(self):
        pick = self.below(4)
        if pick == 0:
            return self.special()
        if pick == 1:
            return self.sparse(self.below(2098) - 1074)
        return self.uniform(-2.0, 2.0)


def fnv(values):
    """FNV-1a over (length, elements) of each array, little-endian, every NaN the same."""
    state = 0xCBF29CE484222325
    for array in values:
        array = np.asarray(array)
        if array.dtype == np.float64:
            array = np.where(np.isnan(array), np.float64(math.nan), array)
            data = array.astype("<f8").tobytes()
        elif array.dtype == np.int16:
            data = array.astype("<i2").tobytes()
        else:
            raise TypeError(array.dtype)
        prefix = b"" if array.ndim == 0 else struct.pack("<Q", array.size)
        for byte in prefix + data:
            state = ((state ^ byte) * 0x100000001B3) & MASK
    return f"{state:016x}"


def column_major(values, rows, cols):
    return np.array(values, dtype=np.float64).reshape((rows, cols), order="F")


def cascade_case(channels, coeffs, state, samples):
    if not samples:
        return None
    x = np.array(samples, dtype=np.float64)
    k = column_major(coeffs, channels, 5)
    s = column_major(state, channels, 2)

    def run(mexsig):
        y, t = mexsig.biqchain(x, k, s)
        return [y.ravel(order="F"), t.ravel(order="F")]
    return run


def stable_cascade(rng, channels, samples):
    coeffs = [0.0] * (channels * 5)
    for i in range(channels):
        for k in range(3):
            coeffs[k * channels + i] = rng.uniform(-1.0, 1.0)
        b2 = rng.uniform(-0.95, 0.95)
        coeffs[3 * channels + i] = (1.0 + b2) * rng.uniform(-0.95, 0.95)
        coeffs[4 * channels + i] = b2
    state = [rng.uniform(-0.5, 0.5) for _ in range(channels * 2)]
    x = [rng.uniform(-1.0, 1.0) for _ in range(samples)]
    return [channels, coeffs, state, x]


def filled_cascade(rng, channels, samples, value):
    return [channels, [value(rng) for _ in range(channels * 5)],
            [value(rng) for _ in range(channels * 2)], [value(rng) for _ in range(samples)]]


def biqchain_cases():
    rng = Rng(0xB1C4A1)
    yield "biqchain/ordinary", cascade_case(*stable_cascade(rng, 6, 400))
    for s, special in enumerate(SPECIALS):
        c = stable_cascade(rng, 3, 12)
        c[3][3] = special
        yield f"biqchain/special-input-{s}", cascade_case(*c)
        c = stable_cascade(rng, 3, 12)
        c[1][rng.below(15)] = special
        yield f"biqchain/special-coefficient-{s}", cascade_case(*c)
    for seed in range(8):
        yield f"biqchain/awkward-{seed}", cascade_case(*filled_cascade(rng, 5, 40, Rng.awkward))
    yield "biqchain/ties", cascade_case(
        *filled_cascade(rng, 4, 60, lambda r: r.sparse(r.below(5) - 2)))
    yield "biqchain/subnormal", cascade_case(
        *filled_cascade(rng, 3, 60, lambda r: r.sparse(r.below(20) - 540)))
    yield "biqchain/overflow", cascade_case(
        *filled_cascade(rng, 3, 30, lambda r: r.sparse(r.below(20) + 500)))
    for channels in (0, 1, 2, 3, 4, 5, 7, 8, 9, 17):
        for samples in (0, 1, 33):
            yield (f"biqchain/size-{channels}x{samples}",
                   cascade_case(*stable_cascade(rng, channels, samples)))


class GainCase:
    def __init__(self, rng, channels, samples, stages):
        self.channels, self.stages = channels, stages
        self.input = [rng.uniform(-2.0, 2.0) for _ in range(channels * samples)]
        self.coeffs = [0.0] * (2 * stages)
        for s in range(stages):
            self.coeffs[2 * s] = rng.uniform(0.2, 2.0)
            self.coeffs[2 * s + 1] = rng.uniform(0.01, 0.4)
        self.state = [rng.uniform(-0.2, 0.8) for _ in range(channels * stages)]

    def runner(self, reverse):
        """The pass on a snapshot of the case; like golden's runGain it hands the case its
        output and final state, here when run."""
        c, n, s = self.channels, len(self.input) // self.channels, self.stages
        x, k, st = (column_major(self.input, c, n), column_major(self.coeffs, 2, s),
                    column_major(self.state, c, s))

        def run(mexsig):
            y, t = (mexsig.unlevrin if reverse else mexsig.levrin)(x, k, st)
            self.input, self.state = list(y.ravel(order="F")), list(t.ravel(order="F"))
            return [y.ravel(order="F"), t.ravel(order="F")]
        return run


def gain_cases():
    rng = Rng(0x6A1)
    for reverse in (False, True):
        p = "gaincontrol/" + ("unlevrin-" if reverse else "levrin-")
        yield p + "ordinary", GainCase(rng, 8, 200, 3).runner(reverse)
        for s, special in enumerate(SPECIALS):
            c = GainCase(rng, 5, 6, 2)
            c.input[7] = special
            yield p + f"special-input-{s}", c.runner(reverse)
            c = GainCase(rng, 5, 6, 2)
            c.coeffs[rng.below(4)] = special
            yield p + f"special-coefficient-{s}", c.runner(reverse)
        c = GainCase(rng, 6, 40, 2)
        c.input = [v * 50.0 for v in c.input]
        yield p + "limit", c.runner(reverse)
        c = GainCase(rng, 4, 5, 1)
        c.coeffs[0] = 0.0
        yield p + "zero-target", c.runner(reverse)
        c = GainCase(rng, 4, 5, 2)
        c.state[1], c.state[6], c.input[1] = 1.0, 0.9, 0.0
        yield p + "unit-state", c.runner(reverse)
        c = GainCase(rng, 5, 30, 2)
        c.input = [rng.awkward() for _ in c.input]
        c.state = [rng.awkward() for _ in c.state]
        yield p + "awkward", c.runner(reverse)
        for channels in (1, 2, 3, 4, 5, 8, 9, 17):
            yield p + f"channels-{channels}", GainCase(rng, channels, 9, 2).runner(reverse)

    c = GainCase(rng, 7, 120, 3)
    start = list(c.state)
    forward = c.runner(False)

    def round_trip(mexsig):
        forward(mexsig)
        c.state = list(start)
        return c.runner(True)(mexsig)
    yield "gaincontrol/round-trip", round_trip


def alignment(s1, n, s2, m, k):
    a, b = column_major(s1, k, n), column_major(s2, k, m)

    def run(mexsig):
        error, p1, p2 = mexsig.pathfit(a, b)
        # The kernel's entries count from 1 with 0 where never visited.
        return [np.float64(error), (p1 + 1).astype(np.int16), (p2 + 1).astype(np.int16)]
    return run


def midpoint_difference(r):
    """The midpoint of a single and the next single up, or now and then 0 or +-2^-62."""
    if r.below(3) == 0:
        return 0.0 if r.below(2) else math.ldexp(1.0 if r.below(2) else -1.0, -62)
    fraction = np.float32(r.below(0x7FFFFF)) * np.float32(2.0**-23)
    exponent = r.below(6) - 4
    f = np.float32(math.ldexp(float(np.float32(1.0) + fraction), exponent))
    return (float(f) + float(np.nextafter(f, np.float32(4.0)))) / 2


def pathfit_cases():
    yield "pathfit/two-by-two", alignment([0.5, 1.5], 2, [0.25, 2.0], 2, 1)
    yield "pathfit/two-for-one", alignment([0, 1, 2, 3], 4, [0, 1, 3], 3, 1)
    yield "pathfit/diagonal-tie", alignment([0, 0, 0, 1, 0], 5, [0, 0, 1, 0, 1], 5, 1)
    yield "pathfit/unreachable-end", alignment([0, 1, 2, 3, 4], 5, [0, 1, 2], 3, 1)
    yield "pathfit/no-components", alignment([], 4, [], 5, 0)
    rng = Rng(0xD7)
    uniform = lambda r: r.uniform(-1.0, 1.0)
    steps = lambda r: float(r.below(3))
    shapes = [
        ("ordinary", 40, 52, 3, uniform),
        ("identical-steps", 30, 30, 1, steps),
        ("move-ties", 33, 29, 2, steps),
        ("unreachable-rows", 40, 15, 2, uniform),
        ("unreachable-columns", 9, 30, 2, uniform),
        ("near-ties", 24, 26, 4, lambda r: 1.0 + r.sparse(-20 - r.below(40))),
        ("overflowing-distances", 12, 14, 2, lambda r: r.sparse(60 + r.below(8))),
        ("vanishing-distances", 12, 14, 2, lambda r: r.sparse(-80 + r.below(10))),
        ("awkward", 14, 12, 3, Rng.awkward),
        ("midpoint-differences", 30, 34, 2, midpoint_difference),
        ("boundary-squares", 26, 28, 3,
         lambda r: 1.0 + math.ldexp(float(1 + r.below(3)), -12) if r.below(2)
         else math.ldexp(float(r.below(4)), -31)),
        ("integers-near-1e9", 40, 36, 5, lambda r: 1e9 + float(r.below(9))),
        ("beyond-2^63", 36, 20, 1, lambda r: math.ldexp(r.uniform(-1.0, 1.0), 32)),
        ("tiny-on-large", 40, 44, 2,
         lambda r: math.ldexp(r.uniform(-1.0, 1.0), -40) if r.below(4) else 1e6 * r.below(3)),
        ("larger", 150, 170, 13, uniform),
    ]
    for name, n, m, k, value in shapes:
        s1 = [value(rng) for _ in range(n * k)]
        s2 = [value(rng) for _ in range(m * k)]
        if name == "identical-steps":
            s2 = s1
        yield "pathfit/" + name, alignment(s1, n, s2, m, k)


def all_cases():
    """Every case in the recorded order; a case's inputs are drawn before the next one's."""
    yield from biqchain_cases()
    yield from gain_cases()
    yield from pathfit_cases()


def read_golden(path):
    with open(path) as lines:
        return dict(line.split() for line in lines if line.strip() and not line.startswith("#"))
