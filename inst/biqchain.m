## -*- texinfo -*-
## @deftypefn  {} {[@var{output}, @var{state}] =} biqchain (@var{input}, @var{Coeffs})
## @deftypefnx {} {[@var{output}, @var{state}] =} biqchain (@var{input}, @var{Coeffs}, @var{state})
## Filter a signal through a chain of C biquad sections and return every section's output.
##
## @var{input} is any real double matrix; its elements in storage order are the N samples.
## @var{Coeffs} is C x 5, one row per section: [A0 A1 A2 B1 B2], the transfer function
## (A0 + A1 z^-1 + A2 z^-2) / (1 + B1 z^-1 + B2 z^-2).  Section c + 1 filters the output of
## section c.
##
## @var{output} is C x N: row c holds the signal after sections 1 to c.  @var{state} is C x 2,
## the two delay values of each section after the last sample.  Without a @var{state} argument
## every section starts at rest (all zeros).
##
## Hand the returned state to the next call to process a long signal in pieces; the pieces,
## side by side, equal one call on the whole signal, bit for bit:
##
## @example
## @group
## k = [0.2 0.4 0.2 -0.5 0.25; 1 -1.2 0.5 -0.9 0.3];
## x = randn (1, 100000);
## state = zeros (2, 2);
## y = zeros (2, numel (x));
## for first = 1:10000:numel (x)
##   idx = first:min (first + 9999, numel (x));
##   [y(:, idx), state] = biqchain (x(idx), k, state);
## endfor
## isequal (y, biqchain (x, k))   # true
## @end group
## @end example
##
## NaN and NA: a result is NaN wherever the loop gives NaN, on every build, and every other
## result has the same bits; the sign and payload of a NaN are not kept, so an NA in may come
## out as plain NaN (@code{isnan} holds, @code{isna} may not).
##
## A character array as first argument returns at once, without result or message.
##
## In Octave, @code{biqchain} is the oct-file @file{biqchain.oct}; the MEX file @file{biqchain.mex},
## built from the same source for MATLAB and for anyone who asks for it, behaves the same, with
## one exception: a copy of the MEX file under another file name runs under that name (its
## error names the copy), while Octave finds no function in a renamed copy of the oct-file.
## @end deftypefn
