## -*- texinfo -*-
## @deftypefn  {} {@var{error} =} pathfit (@var{s1}, @var{s2})
## @deftypefnx {} {[@var{error}, @var{p1}, @var{p2}] =} pathfit (@var{s1}, @var{s2})
## Align two sequences of feature vectors by dynamic time warping.
##
## @var{s1} is K x N and @var{s2} is K x M: each column is one frame of K features, and both
## must have the same number of rows K (K may be 0).  Each needs 2 to 32767 frames.  Both must
## be real, full, double matrices.  Further arguments are ignored.  pathfit keeps no state:
## each call aligns two whole sequences.
##
## Frames are compared by their squared Euclidean distance, each difference rounded to single
## precision and the squares summed in extended precision.  When a path can reach (N, M), the
## best one starts at frames (1, 1), passes (2, 2) and ends at (N, M); each step is a diagonal
## move or matches two frames of one sequence to one frame of the other.  A slanted step is
## taken only when strictly cheaper than both other steps; a tie or a NaN candidate goes to the
## diagonal.
##
## @var{error} (1 x 1) is the accumulated distance along the best path, a single-precision value
## returned as a double (Inf beyond the single range).  No path can reach (N, M) when
## N > 2M - 2 or M > 2N - 2; @var{error} is then @code{realmax ("single")} as long as every
## local distance is below 2^103 (about 1e31) and not NaN@.  Larger distances make it Inf:
## @code{pathfit ([0 0 0 0 1e16], [0 0 0])} gives Inf.
##
## @var{p1} (1 x N) gives, for every frame of @var{s1}, the number of the frame of @var{s2}
## matched to it; @var{p2} (1 x M) does the same for the frames of @var{s2}.  Where a step
## matches two frames of one sequence to one frame of the other, that frame's entry holds the
## earlier of the two: in the example below frames 3 and 4 of @var{s1} are matched to frame 3
## of @var{s2}, and @var{p2}(3) is 3.  When no path reaches (N, M), the paths are still filled
## back from (N, M), diagonally, until the first frame of either sequence is passed; entries it
## never visits hold 0: @code{[e, p1, p2] = pathfit (0:9, [0 1 2])} gives
## p1 = [0 0 0 0 0 0 0 1 2 3] and p2 = [8 9 10].
##
## NaN and NA: @var{error} is NaN wherever the rules above give NaN, on every build, and has the
## same bits otherwise; the sign and payload of a NaN are not kept, so an NA in may come out as
## plain NaN (@code{isnan} holds, @code{isna} may not).
##
## Memory grows as N*M/4 bytes; when it runs out, pathfit raises an error.
##
## Large alignments run on several threads, as many as the CPUs Octave may use; the
## environment variable MEXSIG_THREADS caps them (1: one thread).  The results are the
## same on any number of threads.
##
## Name the first result @code{err} or the like, not @code{error}: a variable called
## @code{error} hides Octave's @code{error} function.
##
## @example
## @group
## s1 = [0 1 2 3];
## s2 = [0 1 3];
## [err, p1, p2] = pathfit (s1, s2)
##   @result{} err = 1
##   @result{} p1 = 1 2 3 3
##   @result{} p2 = 1 2 3
## @end group
## @end example
##
## In Octave, @code{pathfit} is the oct-file @file{pathfit.oct}; the MEX file @file{pathfit.mex},
## built from the same source for MATLAB and for anyone who asks for it, behaves the same, with
## one exception: a copy of the MEX file under another file name runs under that name (its
## error names the copy), while Octave finds no function in a renamed copy of the oct-file.
## @end deftypefn

%!function [printed, err] = failing_call (f, nout)
%!  ## What a refused call prints, and the error it raises.
%!  err = "";
%!  outs = cell (1, nout);
%!  printed = evalc ("try, [outs{1:nout}] = f (); catch e, err = e.message; end");
%!endfunction

%!test
%! ## The documented example.
%! [e, p1, p2] = pathfit ([0 1 2 3], [0 1 3]);
%! assert (isequal ({e, p1, p2}, {1, [1 2 3 3], [1 2 3]}));

%!test
%! ## Equal sequences match frame for frame at no cost; K = 0 is allowed.
%! s = [1 5 2 7 3; 0 -1 4 4 2];
%! [e, p1, p2] = pathfit (s, s);
%! assert (isequal ({e, p1, p2}, {0, 1:5, 1:5}));
%! [e, p1] = pathfit (zeros (0, 4), zeros (0, 6));
%! assert (e, 0);
%! assert (size (p1), [1 4]);

%!test
%! ## Further arguments are ignored; fewer results give the same values.
%! s1 = sin ((1:3)' * (1:40) / 5);
%! s2 = sin ((1:3)' * (1:55) / 7);
%! [e, p1, p2] = pathfit (s1, s2);
%! [e3, q1, q2] = pathfit (s1, s2, "ignored", 7);
%! assert (isequal ({e3, q1, q2}, {e, p1, p2}));
%! assert (isequal (pathfit (s1, s2), e));
%! assert ([p1([1 end]) p2([1 end])], [1 55 1 40]);
%! assert (all (diff (p1) >= 0) && all (diff (p2) >= 0));

%!test
%! ## Each refusal prints its lines, then raises the same error.
%! usage = ["Incorrect calling syntax:\n [error,p1,p2] = pathfit(s1,s2)\n" ...
%!          "\twhere s1 is KxN and S2 is KxM in size\n"];
%! frames = "s1 and s2 must each have 2 to 32767 frames (columns)\n";
%! cases = {
%!   @() pathfit (ones (2, 5)),                1, usage
%!   @() pathfit (ones (2, 5), ones (2, 6)),   0, usage
%!   @() pathfit (ones (3, 10), ones (4, 12)), 3, "Two input arrays are not the same height\n"
%!   @() pathfit (ones (2, 1), ones (2, 5)),   1, frames
%!   @() pathfit (1:3, 1:32768),               1, frames
%! };
%! for i = 1:rows (cases)
%!   [printed, err] = failing_call (cases{i, 1:2});
%!   assert ({printed, err}, {cases{i, 3}, "pathfit: pathfit argument checking failed."});
%! endfor

%!error <^pathfit: pathfit argument checking failed\.$> evalc ("e = pathfit ([1 2 3])")

%!demo
%! ## A rising and falling contour, and the same contour spoken slower in its middle part.
%! t = linspace (0, 1, 40);
%! u = [linspace(0, 0.3, 12), linspace(0.3, 0.7, 30), linspace(0.7, 1, 12)];
%! s1 = [sin(pi * t); cos(3 * pi * t)];
%! s2 = [sin(pi * u); cos(3 * pi * u)];
%! [err, p1, p2] = pathfit (s1, s2);
%! printf ("cost %.4g; frame of s2 matched to each frame of s1:\n", err);
%! printf ("%s\n", sprintf (" %d", p1));
