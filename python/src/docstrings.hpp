// Docstrings of the Python module, kept apart from the binding code.
#pragma once

namespace mexsig {
namespace binding {

// Holds the help texts that the module definition attaches to the module and its four functions.
// The texts for biqchain and pathfit are single raw literals, while levrin and unlevrin each join
// their own introduction to a body shared through a macro, which is undefined once both have used
// it. The module definition switches off generated signatures, so the first line of each
// function's text is the signature a user sees and has to be kept in step with the argument names
// and defaults registered there.
inline constexpr const char* kModuleDoc = R"doc(Biquad cascade, gain control and time alignment on numpy arrays.

The same kernels as the Octave and MATLAB plug-ins, giving the same bits. Each call runs
with the GIL released and keeps nothing between calls, so calls from many threads at once
give what each would give alone.

Layout: the kernels read and write column-major (Fortran-ordered) float64 data, channel c
of sample n at c + n*C. Arguments already in that layout (aligned, native float64,
F-contiguous) are used in place; others are copied once. Input that numpy casts safely to
float64 (bool, integers, float16/32/64) is accepted; complex, object and other arrays raise
TypeError. Results are new float64 arrays in Fortran order (or the arrays passed as out= and
state_out=).
)doc";

// The quoted errors repeat texts thrown by the binding, so a change to one needs the same change
// here; their line breaks are only wrapping. In the streaming example out has the fixed shape (C,
// block), so a shorter last block needs an out of its own size. By the module's layout rule,
// output[1, 2] with C = 3 lies at 1 + 2*3 = 7 in memory, which puts all sections of one sample
// side by side.
inline constexpr const char* kBiqchainDoc = R"doc(biqchain(x, coeffs, state=None, *, out=None, state_out=None) -> (output, state)

Filter x through a chain of C biquad sections, the output of section c being the input of
section c + 1, and return the output of every section at every sample.

Parameters
----------
x : array_like, shape (N,)
    The signal, N >= 1 samples.
coeffs : array_like, shape (C, 5)
    Row c holds [a0, a1, a2, b1, b2] of section c (C may be 0).
state : array_like, shape (C, 2), optional
    The state returned by the previous call on the same signal; without it the filter
    starts from rest. It is only read.
out : ndarray, shape (C, N), optional
    Preallocated output: writeable, float64, Fortran-ordered (e.g. np.empty((C, N),
    order="F")). A wrong out raises ValueError and nothing is written.
state_out : ndarray, shape (C, 2), optional
    Preallocated destination of the final state, same rules as out. It may be the very
    array passed as state: that state then advances in place, so a stream of blocks
    allocates nothing per block:
        y = np.empty((C, block), order="F"); s = np.zeros((C, 2), order="F")
        for x in blocks: biqchain(x, coeffs, s, out=y, state_out=s)

Returns
-------
output : ndarray, shape (C, N), float64, Fortran-ordered
    output[c, n] is the output of section c for sample n.
state : ndarray, shape (C, 2), float64, Fortran-ordered
    The state after the last sample: hand it to the next call to continue the signal.

Raises
------
ValueError
    "Input array is empty", "Coefficient Matrix Must have 5 Columns: Coeffs=[A0 A1 A2 B1
    B2]", "MEX file biqchain got a bad state input. Should be size Cx2.", the plug-in's
    texts, or a text naming a wrong dimension count, out or state_out.
TypeError
    An argument that does not cast safely to float64.
)doc";

// The argument has to be a string literal, because the body is built by joining adjacent literals;
// a const char* variable would not compile. A raw string could not replace it, since the
// preprocessor does not substitute parameters inside literals. The doubled backslash before n
// prints a visible \n, standing for the real line break in the thrown text. Coeffs is column-major
// with two rows, so the pair of stage k is adjacent: stage 3 has its target at index 6 and its
// epsilon at index 7.
#define MEXSIG_GAIN_DOC_BODY(kName)                                                        \
    "Parameters\n"                                                                               \
    "----------\n"                                                                               \
    "x : array_like, shape (C, N)\n"                                                             \
    "    C >= 1 channels of N >= 1 samples; column n holds sample n of every channel.\n"         \
    "coeffs : array_like, shape (2, S)\n"                                                        \
    "    Column k holds the target (row 0) and the epsilon (row 1) of stage k, S >= 1.\n"        \
    "state : array_like, shape (C, S), optional\n"                                               \
    "    The state returned by the previous call on the same signal (from levrin or\n"           \
    "    unlevrin: both use the same layouts); without it every stage starts at zero.\n"        \
    "    It is only read.\n"                                                                     \
    "out : ndarray, shape (C, N), optional\n"                                                    \
    "    Preallocated output: writeable, float64, Fortran-ordered. A wrong out raises\n"         \
    "    ValueError and nothing is written. It may be x itself, when x is such an array.\n"      \
    "state_out : ndarray, shape (C, S), optional\n"                                              \
    "    Preallocated destination of the final state, same rules as out. Pass the array\n"       \
    "    given as state to advance that state in place:\n"                                       \
    "        " kName "(x, coeffs, s, out=y, state_out=s)\n"                                      \
    "\n"                                                                                         \
    "Returns\n"                                                                                  \
    "-------\n"                                                                                  \
    "output : ndarray, shape (C, N), float64, Fortran-ordered\n"                                 \
    "state : ndarray, shape (C, S), float64, Fortran-ordered\n"                                  \
    "    The state after the last sample.\n"                                                     \
    "\n"                                                                                         \
    "Raises\n"                                                                                   \
    "------\n"                                                                                   \
    "ValueError\n"                                                                               \
    "    \"Input array is empty\", \"Coefficient Matrix must have 2 rows:\n"                     \
    "    Coeffs=[target;epsilon]\", \"Coeffs must have at least one column, one\n"               \
    "    [target;epsilon] per stage\", \"MEX file " kName " got a bad state input. Should be\n"  \
    "    size CxS.\\n Got RxC.\" (the plug-in's texts), or a text naming a wrong dimension\n"    \
    "    count, out or state_out.\n"                                                             \
    "TypeError\n"                                                                                \
    "    An argument that does not cast safely to float64.\n"

// The lone "\n" before the macro follows a literal that already ends its line, which gives the
// empty line numpy-style help needs ahead of "Parameters". The stage order stated here matters to
// callers because every stage works on what the one before it produced: with S = 3 the signal
// passes stages 0, 1, 2, and swapping coefficient columns describes a different chain.
inline constexpr const char* kLevrinDoc =
    "levrin(x, coeffs, state=None, *, out=None, state_out=None) -> (output, state)\n"
    "\n"
    "Automatic gain control of S stages over C channels. Each stage has a target and a\n"
    "rate; each channel's gain state follows the stage's output level and is averaged with\n"
    "its neighbours' states. Stages run in order 0 .. S-1. unlevrin undoes it.\n"
    "\n" MEXSIG_GAIN_DOC_BODY("levrin");

// The last stage applied has to be undone first, so for S = 3 the order is 2, 1, 0. Callers pass
// the same coeffs as to levrin, with the columns not reversed: the binding hands them over
// unchanged and selects the direction by a template flag. The text promises the magnitude of the
// original signal and says nothing of its sign.
inline constexpr const char* kUnlevrinDoc =
    "unlevrin(x, coeffs, state=None, *, out=None, state_out=None) -> (output, state)\n"
    "\n"
    "The inverse of levrin: the same stages in reverse order (S-1 .. 0), dividing by the\n"
    "gains, recovering the magnitude of the signal that was fed to levrin.\n"
    "\n" MEXSIG_GAIN_DOC_BODY("unlevrin");

#undef MEXSIG_GAIN_DOC_BODY

// The limit 32767 is typed by hand here, whereas the binding takes it from kMaxFrames, so both
// must change together. It is also the largest value of the int16_t in which the kernel returns
// its 1-based frame numbers. A kernel entry of 1 becomes 0 and an entry of 0 becomes -1; since
// numpy reads index -1 as the last element, callers must test for it before indexing with a path.
// The error is exact because every float converts to double without loss.
inline constexpr const char* kPathfitDoc = R"doc(pathfit(s1, s2, *, threads=None) -> (error, p1, p2)

Align two sequences of K-dimensional feature vectors by dynamic time warping.

Parameters
----------
s1 : array_like, shape (K, N)
    N frames of K features, one frame per column; 2 <= N <= 32767.
s2 : array_like, shape (K, M)
    M frames of the same K features; 2 <= M <= 32767.
threads : int, optional
    The most threads the alignment may use, at least 1; small alignments use fewer.
    None takes the default: the CPUs this process may run on, or the environment
    variable MEXSIG_THREADS where that is lower. The results do not depend on it.

Returns
-------
error : float
    The total alignment cost (a single-precision value, exactly).
p1 : ndarray of int (np.intp), shape (N,)
    For frame i of s1, the frame of s2 matched to it.
p2 : ndarray of int (np.intp), shape (M,)
    For frame j of s2, the frame of s1 matched to it.

Unlike the plug-ins, whose paths count frames from 1 and hold 0 where the path never
visits, p1 and p2 count frames from 0, like every numpy index, and hold -1 where the path
never visits a frame (when no path reaches the last cell).

Raises
------
ValueError
    "Two input arrays are not the same height", "s1 and s2 must each have 2 to 32767
    frames (columns)", a wrong dimension count, or a bad threads count.
TypeError
    An argument that does not cast safely to float64, or threads not an int.
MemoryError
    The alignment's work memory could not be allocated.
)doc";

}  // namespace binding
}  // namespace mexsig
