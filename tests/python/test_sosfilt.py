"""biqchain against scipy.signal.sosfilt, which computes the same section update: row c of the
output is sosfilt over the first c + 1 sections, and the state its final state, bit for bit."""
import numpy as np
import pytest
from scipy import signal

import mexsig
from conftest import same_bits
from signals import stable_sections, with_specials


@pytest.mark.parametrize("sections, samples, from_rest, specials", [
    (1, 500, True, 0), (5, 4000, False, 0), (12, 2500, False, 0), (4, 300, False, 6),
])
def test_every_row_is_sosfilt_of_the_sections_before_it(rng, sections, samples, from_rest, specials):
    k, sos = stable_sections(rng, sections)
    x = with_specials(rng, rng.standard_normal(samples), specials)
    zi = np.zeros((sections, 2)) if from_rest else rng.uniform(-0.5, 0.5, (sections, 2))
    y, state = mexsig.biqchain(x, k, None if from_rest else zi)
    for c in range(sections):
        want, zf = signal.sosfilt(sos[: c + 1], x, zi=zi[: c + 1].copy())
        assert same_bits(y[c], want), f"row {c}"
    assert same_bits(state, zf)
