## -*- texinfo -*-
## @deftypefn  {} {[@var{output}, @var{state}] =} levrin (@var{input}, @var{Coeffs})
## @deftypefnx {} {[@var{output}, @var{state}] =} levrin (@var{input}, @var{Coeffs}, @var{state})
## Automatic gain control of a multi-channel signal, in S stages.
##
## @var{input} is C x N: column n holds sample n of all C channels.  @var{Coeffs} is 2 x S,
## one column [target; epsilon] per stage.  Each stage multiplies every channel by its gain,
## 1 - state, then moves the channel's state towards the stage's output level in units of
## target, with weight epsilon per sample, averaged with the states of the two neighbouring
## channels (an edge channel counts its own state for the missing neighbour).  States are
## limited to at most 0.9, so no gain falls below 0.1; they have no lower limit.
##
## @var{output} is C x N and non-negative.  @var{state} is C x S, column k the state of stage
## k; without a third argument every stage starts from zeros (gain 1).  Handing the returned
## state to the next call continues the signal: two calls give the same bits as one.
##
## A target of 0 makes the level weight infinite: the state of a channel with a nonzero output
## becomes 0.9, and a zero output makes it NaN, which then spreads to the neighbours.
##
## Example:
## @example
## @group
## x = abs (randn (4, 1000));
## Coeffs = [0.5 1.0; 0.05 0.01];      # targets; epsilons of two stages
## [y, s] = levrin (x(:, 1:500), Coeffs);
## [y2, s] = levrin (x(:, 501:end), Coeffs, s);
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
