## -*- texinfo -*-
## @deftypefn  {} {@var{error} =} pathfit (@var{s1}, @var{s2})
## @deftypefnx {} {[@var{error}, @var{p1}, @var{p2}] =} pathfit (@var{s1}, @var{s2})
## Align two sequences of feature vectors by dynamic time warping.
##
## @var{s1} is K x N and @var{s2} is K x M: each column is one frame of K features, and both
## must have the same number of rows K (K may be 0).  Each needs 2 to 32767 frames.  Both must
## be real, full, double matrices.  Further arguments are ignored.
##
## Frames are compared by their squared Euclidean distance, each difference rounded to single
## precision and the squares summed in extended precision.  The path starts at frames (1, 1),
## passes (2, 2) and ends at (N, M); each step is a diagonal move or matches two frames of one
## sequence to one frame of the other.  A slanted step is taken only when strictly cheaper.
##
## @var{error} (1 x 1) is the accumulated distance along the best path, a single-precision value
## returned as a double.  If no path can reach (N, M), which happens when N > 2M - 2 or
## M > 2N - 2, it is @code{realmax ("single")}.
##
## @var{p1} (1 x N) gives, for every frame of @var{s1}, the number of the frame of @var{s2}
## matched to it; @var{p2} (1 x M) does the same for the frames of @var{s2}.  Frames that the
## path never reaches hold 0.
##
## Memory grows as N*M/4 bytes; when it runs out, pathfit raises an error.
##
## Large alignments run on several threads, as many as the CPUs Octave may use; the
## environment variable MEXSIG_THREADS caps them (1: one thread).  The results are the
## same on any number of threads.
##
## @example
## @group
## s1 = [0 1 2 3];
## s2 = [0 1 3];
## [error, p1, p2] = pathfit (s1, s2)
##   @result{} error = 1
##   @result{} p1 = 1 2 3 3
##   @result{} p2 = 1 2 3
## @end group
## @end example
## @end deftypefn
