## -*- texinfo -*-
## @deftypefn  {} {[@var{output}, @var{state}] =} unlevrin (@var{input}, @var{Coeffs})
## @deftypefnx {} {[@var{output}, @var{state}] =} unlevrin (@var{input}, @var{Coeffs}, @var{state})
## Undo the automatic gain control of @code{levrin}.
##
## Runs the S stages of @code{levrin} in reverse order, from the last to the first, and
## divides every channel by its gain, 1 - state, instead of multiplying by it.  Each stage's
## state is driven by the stage's own input, with its sign, so that for the output of
## @code{levrin} it follows the matching forward stage: exactly for the last stage, up to
## rounding for the others.  Given the output of @code{levrin}, the same @var{Coeffs} and the
## same starting state, @code{unlevrin} returns the magnitude of the signal that was fed to
## @code{levrin}, up to rounding.
##
## @var{input} is C x N: column n holds sample n of all C channels; as in @code{levrin}, an
## N x 1 column is N channels of one sample.  @var{Coeffs} is 2 x S, one column
## [target; epsilon] per stage, laid out as for @code{levrin}; stage k uses column k of
## @var{Coeffs} and of the state in both.
##
## Exactly: for each sample, stages S down to 1 run in order, stage S on the input sample and
## each further stage on the output of the one before.  A stage with target t and epsilon e has
## the level weight @w{g = e / t} and the spread weight @w{w = (1 - e) / 3}, both true
## divisions.  For channel i, with s its state in this stage and l and r the states of channels
## i - 1 and i + 1 (an edge channel takes its own state for the missing neighbour), all three as
## they were before this sample:
##
## @display
## out(i) = abs (in(i) / (1 - s))
## v = w * ((l + s) + r) + in(i) * g
## @end display
##
## @noindent
## and the state becomes v, or 0.9 where v > 0.9 (a NaN stays NaN; there is no lower limit).
## The state is driven by the stage's signed input in(i), not by its output.  Every step is one
## double-precision operation in the order written, without fused multiply-add.
##
## @var{output} is C x N and non-negative (or NaN).  @var{state} is C x S; without a third
## argument every stage starts from zeros.  Handing the returned state to the next call continues
## the signal: two calls give the same bits as one.
##
## A state value of exactly 1 handed in makes that gain 0: the channel's next output is Inf,
## or NaN for a zero input.  States computed by the stages never exceed 0.9.  NaN and NA: a
## result is NaN wherever the steps above give NaN, on every build, and every other result has
## the same bits; the sign and payload of a NaN are not kept, so an NA in may come out as plain
## NaN (@code{isnan} holds, @code{isna} may not).
##
## Example:
## @example
## @group
## x = randn (8, 2000);
## Coeffs = [0.2 0.5 1.0; 0.05 0.02 0.01];
## [y, s] = levrin (x, Coeffs);
## [z, t] = unlevrin (y, Coeffs);
## max (abs (z(:) - abs (x(:))))        # rounding error only
## isequal (t(:, end), s(:, end))       # true: the last stage's state is exact
## @end group
## @end example
##
## A long signal in pieces, each call given the state the previous one returned:
## @example
## @group
## st = zeros (8, 3);
## z2 = zeros (size (y));
## for first = 1:500:columns (y)
##   idx = first:min (first + 499, columns (y));
##   [z2(:, idx), st] = unlevrin (y(:, idx), Coeffs, st);
## endfor
## isequal (z2, z)                      # true: the pieces equal one call
## @end group
## @end example
##
## In Octave, @code{unlevrin} is the oct-file @file{unlevrin.oct}; the MEX file @file{unlevrin.mex},
## built from the same source for MATLAB and for anyone who asks for it, behaves the same, with
## one exception: a copy of the MEX file under another file name runs under that name (its
## error names the copy), while Octave finds no function in a renamed copy of the oct-file.
##
## @seealso{levrin}
## @end deftypefn
