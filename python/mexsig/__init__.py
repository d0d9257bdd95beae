"""Biquad cascade, gain control and time alignment on numpy arrays, with the same bits as the
Octave and MATLAB plug-ins. See help(mexsig._mexsig) for the layout and casting rules."""
from ._mexsig import biqchain, levrin, pathfit, unlevrin

__all__ = ["biqchain", "levrin", "unlevrin", "pathfit"]
