import os
import sys
from pathlib import Path

import numpy as np
import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))


def same_bits(a, b):
    """Same shape and bytes, except that any NaN matches any NaN."""
    a, b = np.asarray(a), np.asarray(b)
    if a.shape != b.shape or a.dtype != b.dtype:
        return False
    if a.dtype.kind == "f":
        nan = np.isnan(a)
        if not np.array_equal(nan, np.isnan(b)):
            return False
        a, b = np.where(nan, 0.0, a), np.where(nan, 0.0, b)
    return np.ascontiguousarray(a).tobytes() == np.ascontiguousarray(b).tobytes()


@pytest.fixture
def rng():
    return np.random.default_rng(20261224)


@pytest.fixture(scope="session")
def mex_dir():
    path = os.environ.get("MEXSIG_MEX_DIR")
    if not path:
        pytest.skip("MEXSIG_MEX_DIR is not set: no built plug-ins to compare with")
    return path
