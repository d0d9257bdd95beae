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

%!function [printed, err] = failing_call (f, nout)
%!  ## What a refused call prints, and the error it raises.
%!  err = "";
%!  outs = cell (1, nout);
%!  printed = evalc ("try, [outs{1:nout}] = f (); catch e, err = e.message; end");
%!endfunction

%!function y = one_section (x, k, s)
%!  ## The section update written out, one double operation at a time.
%!  y = zeros (size (x));
%!  for n = 1:numel (x)
%!    y(n) = s(1) + k(1) * x(n);
%!    s(1) = s(2) + (k(2) * x(n) - k(4) * y(n));
%!    s(2) = k(3) * x(n) - k(5) * y(n);
%!  endfor
%!endfunction

%!shared k, x
%! k = [0.2 0.4 0.2 -0.5 0.25; 1 -1.2 0.5 -0.9 0.3; 0.7 0.1 0 0.2 0];
%! x = sin (0.37 * (1:500)) + cos (0.011 * (1:500) .^ 2);

%!test
%! ## Row c is sections 1 to c applied in turn, bit for bit, also from a given state.
%! s0 = [0.1 -0.2; 0.3 0.05; -1 2];
%! [y, s] = biqchain (x, k, s0);
%! assert (size (y), [3 500]);
%! assert (size (s), [3 2]);
%! previous = x;
%! for c = 1:3
%!   assert (isequal (y(c, :), one_section (previous, k(c, :), s0(c, :))));
%!   previous = y(c, :);
%! endfor

%!test
%! ## A long signal in pieces, the state handed on, equals one call on the whole.
%! [y, s] = biqchain (x, k);
%! [y1, s1] = biqchain (x(1:123), k);
%! [y2, s2] = biqchain (x(124:end)', k, s1);
%! assert (isequal ([y1 y2], y) && isequal (s2, s));
%! assert (isequal (biqchain (x, k, zeros (3, 2)), y));

%!test
%! ## Zero sections give a 0 x N output and a 0 x 2 state.
%! [y, s] = biqchain (1:4, zeros (0, 5));
%! assert (size (y), [0 4]);
%! assert (size (s), [0 2]);

%!test
%! ## A character array as first argument returns at once: nothing printed, nothing returned.
%! clear ans;
%! assert (evalc ("biqchain ('abc', 1, 2, 3, 4)"), "");
%! assert (! exist ("ans", "var"));

%!test
%! ## Each refusal prints its lines, then raises the same error.
%! usage = @(nlhs, nrhs) sprintf (["Incorrect calling syntax:\n [output,state] = " ...
%!   "biqchain(input, Coeffs, state)\n        input has N samples\n" ...
%!   "        Coeffs is C x 5 where C is the number of channels\n" ...
%!   "        state is C x 2\n        output is C x N\nnlhs is %d, nrhs is %d.\n"], nlhs, nrhs);
%! cases = {
%!   @() biqchain (1),                     1, usage(1, 1)
%!   @() biqchain (1, k, zeros (3, 2), 4), 1, usage(1, 4)
%!   @() biqchain (1, k),                  3, usage(3, 2)
%!   @() biqchain (zeros (0, 3), k),       1, "Input array is empty\n"
%!   @() biqchain (1:4, zeros (3, 6)),     1, "Coefficient Matrix Must have 5 Columns: Coeffs=[A0 A1 A2 B1 B2]\n"
%!   @() biqchain (1:4, k, zeros (2, 3)),  2, "MEX file biqchain got a bad state input. Should be size 3x2.\n"
%! };
%! for i = 1:rows (cases)
%!   [printed, err] = failing_call (cases{i, 1:2});
%!   assert ({printed, err}, {sprintf(cases{i, 3}), "biqchain: biqchain argument checking failed."});
%! endfor

%!error <^biqchain: biqchain argument checking failed\.$> evalc ("biqchain ()")
%!error <^biqchain: biqchain argument checking failed\.$> evalc ("biqchain ([], [1 0 0 0 0])")

%!demo
%! ## Three resonators in a chain, highest first: each peaks near its own frequency and passes
%! ## lower ones on, so a rising tone is loudest after section c when it reaches c's frequency.
%! fs = 8000;
%! t = (0:fs - 1) / fs;
%! x = sin (2 * pi * (100 + 1500 * t) .* t);         # 100 Hz rising to 3.1 kHz in one second
%! centre = [2000 1000 500];  r = 0.97;
%! b1 = -2 * r * cos (2 * pi * centre' / fs);  b2 = r ^ 2 * ones (3, 1);
%! k = [1 + b1 + b2, zeros(3, 2), b1, b2];           # unit gain at 0 Hz
%! y = biqchain (x, k);
%! [~, loudest] = max (abs (y), [], 2);
%! printf ("after section %d (peak %4d Hz): loudest when the tone is at %4.0f Hz\n", ...
%!         [1:3; centre; 100 + 3000 * t(loudest)]);
