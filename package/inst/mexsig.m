## -*- texinfo -*-
## @deftypefn {} {} mexsig
## Exact signal-processing plug-ins: a biquad cascade, a multi-stage gain control and its
## inverse, and a time alignment.
##
## @table @code
## @item biqchain
## filters a signal through a chain of biquad sections and returns every section's output.
## @item levrin
## automatic gain control of a multi-channel signal in S stages.
## @item unlevrin
## the same stages in reverse, dividing by the gains: undoes @code{levrin}.
## @item pathfit
## aligns two feature sequences by dynamic time warping.
## @end table
##
## Each function's results have the same bits on every machine and build route, and a long
## signal processed in pieces, with the state handed on, equals one call on the whole.
##
## @code{demo mexsig} runs the whole chain on synthesised speech: one sentence spoken at two
## rates (with espeak-ng) through a filterbank, gain control, and the alignment of the two
## renditions, drawn as PNG pictures in a scratch folder.  @code{mexsig_demo (folder)} does the
## same into a folder of your choice.
## @seealso{biqchain, levrin, unlevrin, pathfit, mexsig_demo}
## @end deftypefn

function mexsig ()
  help mexsig
end

%!demo
%! ## The speech demo: filterbank, gain control and alignment of two speaking rates.
%! folder = tempname ();
%! mexsig_demo (folder);
