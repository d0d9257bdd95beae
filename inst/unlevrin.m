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
## @var{input} is C x N: column n holds sample n of all C channels.  @var{Coeffs} is 2 x S,
## one column [target; epsilon] per stage, laid out as for @code{levrin}; stage k uses column
## k of @var{Coeffs} and of the state in both.  @var{output} is C x N and non-negative.
## @var{state} is C x S; without a third argument every stage starts from zeros.  Handing the
## returned state to the next call continues the signal.
##
## A state value of exactly 1 handed in makes that gain 0: the channel's next output is Inf,
## or NaN for a zero input.  States computed by the stages never exceed 0.9.
##
## Example:
## @example
## @group
## x = randn (8, 2000);
## Coeffs = [0.2 0.5 1.0; 0.05 0.02 0.01];
## [y, s] = levrin (x, Coeffs);
## [z, t] = unlevrin (y, Coeffs);
## max (abs (z(:) - abs (x(:))))        # rounding error only
## isequal (t(:, end), s(:, end))       # the last stage's state is exact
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
