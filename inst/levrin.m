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
