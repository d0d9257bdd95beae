"""Biquad cascade, gain control and time alignment on numpy arrays (see mexsig)."""
from typing import Optional, Tuple

import numpy as np
import numpy.typing as npt

_F64 = npt.NDArray[np.float64]
_Int = npt.NDArray[np.intp]

def biqchain(
    x: npt.ArrayLike,
    coeffs: npt.ArrayLike,
    state: Optional[npt.ArrayLike] = None,
    *,
    out: Optional[_F64] = None,
    state_out: Optional[_F64] = None,
) -> Tuple[_F64, _F64]:
    """Every section's output of a biquad chain: x (N,), coeffs (C, 5) [a0 a1 a2 b1 b2],
    state (C, 2) -> output (C, N), state (C, 2), both Fortran-ordered float64."""

def levrin(
    x: npt.ArrayLike,
    coeffs: npt.ArrayLike,
    state: Optional[npt.ArrayLike] = None,
    *,
    out: Optional[_F64] = None,
    state_out: Optional[_F64] = None,
) -> Tuple[_F64, _F64]:
    """Gain control: x (C, N), coeffs (2, S) [targets; epsilons], state (C, S) -> output
    (C, N), state (C, S), both Fortran-ordered float64."""

def unlevrin(
    x: npt.ArrayLike,
    coeffs: npt.ArrayLike,
    state: Optional[npt.ArrayLike] = None,
    *,
    out: Optional[_F64] = None,
    state_out: Optional[_F64] = None,
) -> Tuple[_F64, _F64]:
    """The inverse of levrin, with the same shapes."""

def pathfit(
    s1: npt.ArrayLike, s2: npt.ArrayLike, *, threads: Optional[int] = None
) -> Tuple[float, _Int, _Int]:
    """Time alignment of s1 (K, N) and s2 (K, M): the cost and the 0-based frame paths
    p1 (N,) and p2 (M,), -1 where a path never visits a frame."""
