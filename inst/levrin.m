## -*- texinfo -*-
## @deftypefn  {} {[@var{output}, @var{state}] =} levrin (@var{input}, @var{Coeffs})
## @deftypefnx {} {[@var{output}, @var{state}] =} levrin (@var{input}, @var{Coeffs}, @var{state})
## Automatic gain control of a multi-channel signal, in S stages.
##
## @var{input} is C x N: column n holds sample n of all C channels.  A row vector is one channel;
## an N x 1 column is N channels of one sample (unlike @code{biqchain}, which reads any shape as
## one signal).  @var{Coeffs} is 2 x S, one column [target; epsilon] per stage.
##
## Each stage multiplies every channel by its gain, 1 - state, then moves the channel's state
## towards the stage's output level in units of target, with weight epsilon per sample, averaged
## with the states of the two neighbouring channels.  Exactly: for each sample, stages 1 to S run
## in order, stage 1 on the input sample and each further stage on the output of the one before.
## A stage with target t and epsilon e has the level weight @w{g = e / t} and the spread weight
## @w{w = (1 - e) / 3}, both true divisions.  For channel i, with s its state in this stage and
## l and r the states of channels i - 1 and i + 1 (an edge channel takes its own state for the
## missing neighbour), all three as they were before this sample:
##
## @display
## out(i) = abs (in(i) * (1 - s))
## v = out(i) * g + w * ((l + s) + r)
## @end display
##
## @noindent
## and the state becomes v, or 0.9 where v > 0.9 (a NaN stays NaN; there is no lower limit).
## The output is computed first and the state then from that output.  Every step is one
## double-precision operation in the order written, without fused multiply-add.
##
## Every state a stage stores is thus at most 0.9 or NaN, so every gain computed from such a
## state is at least 0.1 or NaN@.  A @var{state} handed in is used as it is for the first sample:
## @code{levrin ([1 1 1], [1; 0.5], 0.95)} gives 0.05 first.
##
## @var{output} is C x N and non-negative (or NaN).  @var{state} is C x S, column k the state of
## stage k; without a third argument every stage starts from zeros (gain 1).  Handing the
## returned state to the next call continues the signal: two calls give the same bits as one.
##
## A target of 0 with a positive epsilon makes the level weight infinite: the state of a channel
## with a nonzero output becomes 0.9, and a zero output makes it NaN, which then spreads to the
## neighbours.  NaN and NA: a result is NaN wherever the steps above give NaN, on every build,
## and every other result has the same bits; the sign and payload of a NaN are not kept, so an
## NA in may come out as plain NaN (@code{isnan} holds, @code{isna} may not).
##
## Example:
## @example
## @group
## x = abs (randn (4, 1000));
## Coeffs = [0.5 1.0; 0.05 0.01];      # targets; epsilons of two stages
## [y, s] = levrin (x(:, 1:500), Coeffs);
## [y2, s] = levrin (x(:, 501:end), Coeffs, s);
## isequal ([y y2], levrin (x, Coeffs))  # true: the pieces equal one call
## z = unlevrin ([y y2], Coeffs);       # recovers abs (x) up to rounding
## @end group
## @end example
##
## In Octave, @code{levrin} is the oct-file @file{levrin.oct}; the MEX file @file{levrin.mex},
## built from the same source for MATLAB and for anyone who asks for it, behaves the same, with
## one exception: a copy of the MEX file under another file name runs under that name (its
## error names the copy), while Octave finds no function in a renamed copy of the oct-file.
##
## @seealso{unlevrin, biqchain}
## @end deftypefn

%!function [printed, err] = failing_call (f, nout)
%!  ## What a refused call prints, and the error it raises.
%!  err = "";
%!  outs = cell (1, nout);
%!  printed = evalc ("try, [outs{1:nout}] = f (); catch e, err = e.message; end");
%!endfunction

%!function [y, st] = plain_levrin (x, k, st)
%!  ## The stages written out in m-code, one double operation at a time.
%!  y = zeros (size (x));
%!  for n = 1:columns (x)
%!    col = x(:, n);
%!    for j = 1:columns (k)
%!      s = st(:, j);
%!      out = abs (col .* (1 - s));
%!      v = out .* (k(2, j) / k(1, j)) + ((1 - k(2, j)) / 3) .* (([s(1); s(1:end-1)] + s) + [s(2:end); s(end)]);
%!      v(v > 0.9) = 0.9;
%!      st(:, j) = v;
%!      col = out;
%!    endfor
%!    y(:, n) = col;
%!  endfor
%!endfunction

%!shared k, x
%! k = [0.5 1 2; 0.05 0.02 0.01];
%! x = 3 * sin ((1:5)' * (1:400) / 7) .* linspace (0.1, 4, 400);

%!test
%! ## Bit for bit the stages in their documented order, from a given state.
%! s0 = [0 0.1 0.2; 0.85 0.5 -0.3; 0.9 0 0; 0.2 0.2 0.2; -1 0.4 0.1];
%! [y, s] = levrin (x, k, s0);
%! [yp, sp] = plain_levrin (x, k, s0);
%! assert (isequal (y, yp) && isequal (s, sp));
%! assert (all (y(:) >= 0) && all (s(:) <= 0.9));

%!test
%! ## Two calls with the state handed on give the same bits as one.
%! [y, s] = levrin (x, k);
%! [y1, s1] = levrin (x(:, 1:77), k);
%! [y2, s2] = levrin (x(:, 78:end), k, s1);
%! assert (isequal ([y1 y2], y) && isequal (s2, s));
%! assert (isequal (levrin (x, k, zeros (5, 3)), y));

%!test
%! ## An N x 1 column is N channels of one sample.
%! [y, s] = levrin ((1:6)', k);
%! assert (size (y), [6 1]);
%! assert (size (s), [6 3]);

%!test
%! ## A character array as first argument returns at once: nothing printed, nothing returned.
%! clear ans;
%! assert (evalc ("levrin ('abc', 1, 2, 3, 4)"), "");
%! assert (! exist ("ans", "var"));

%!test
%! ## Each refusal prints its lines, then raises the error shared with unlevrin.
%! usage = ["Incorrect calling syntax : [output,state] = levrin(input, Coeffs, state)\n" ...
%!          "        input is C x N\n        Coeffs is 2 x S (targets;epsilons)\n" ...
%!          "        state is C x S\n        output is C x N\n"];
%! cases = {
%!   @() levrin (1),                       1, usage
%!   @() levrin (1, k, zeros (1, 3), 4),   1, usage
%!   @() levrin (1, k),                    3, usage
%!   @() levrin (zeros (3, 0), zeros (3, 3)), 1, "Input array is empty\n"
%!   @() levrin (x, zeros (3, 3)),         1, "Coefficient Matrix must have 2 rows: Coeffs=[target;epsilon]"
%!   @() levrin (ones (4, 9), k(:, 1:2), zeros (2, 4)), 2, ...
%!       "MEX file levrin got a bad state input. Should be size 4x2.\n Got 2x 4.\n"
%! };
%! for i = 1:rows (cases)
%!   [printed, err] = failing_call (cases{i, 1:2});
%!   assert ({printed, err}, {sprintf(cases{i, 3}), "levrin: LEVRIN argument checking failed."});
%! endfor

%!error <^levrin: LEVRIN argument checking failed\.$> evalc ("levrin ([], [1; 0.1])")

%!demo
%! ## A tone that grows 100-fold over two seconds: the controlled level grows far less.
%! fs = 8000;
%! t = (0:2 * fs - 1) / fs;
%! x = sin (2 * pi * 440 * t) .* 10 .^ (2 * t / 2 - 1);
%! Coeffs = [0.05 0.1 0.2; 0.005 0.002 0.001];        # targets; epsilons of three stages
%! [y, s] = levrin (x, Coeffs);
%! quarter = reshape (1:numel (t), [], 4);
%! printf ("quarter %d: input rms %7.4f   controlled rms %7.4f\n", ...
%!         [1:4; sqrt(mean (x(quarter) .^ 2)); sqrt(mean (y(quarter) .^ 2))]);
%! printf ("final gain of each stage: %s\n", sprintf ("%.3f ", 1 - s));
