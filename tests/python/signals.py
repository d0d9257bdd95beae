"""Seeded test signals shared by the Python tests."""
import numpy as np


def stable_sections(rng, count):
    """(coeffs (C, 5) as biqchain takes them, sos (C, 6) as scipy takes them): poles and zeros
    inside the unit circle, denominators normalised."""
    sos = np.zeros((count, 6))
    for c in range(count):
        r, theta = rng.uniform(0.3, 0.97), rng.uniform(0.05, 3.0)
        zr, ztheta = rng.uniform(0.0, 1.2), rng.uniform(0.0, 3.1)
        gain = rng.uniform(0.1, 2.0)
        sos[c, :3] = gain * np.array([1.0, -2.0 * zr * np.cos(ztheta), zr * zr])
        sos[c, 3:] = [1.0, -2.0 * r * np.cos(theta), r * r]
    return sos[:, [0, 1, 2, 4, 5]].copy(), sos


def gains(rng, stages):
    """(2, S) [targets; epsilons]."""
    return np.vstack([rng.uniform(0.2, 2.0, stages), rng.uniform(0.01, 0.4, stages)])


def with_specials(rng, x, count):
    """x with count entries replaced by NaN, infinities, zeros of both signs and subnormals."""
    x = np.array(x, dtype=np.float64)
    specials = np.array([np.nan, np.inf, -np.inf, 0.0, -0.0, 5e-324, 1e308])
    flat = x.reshape(-1, order="A")
    flat[rng.choice(flat.size, count, replace=False)] = rng.choice(specials, count)
    return x
