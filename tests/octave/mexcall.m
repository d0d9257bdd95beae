## [printed, err, outs] = mexcall (f, nout)
## Calls f() with nout results and returns what it printed, the error text ('' if none) and
## the results it gave, so tests can check a plug-in's exact messages.
function [printed, err, outs] = mexcall (f, nout)
  err = '';
  outs = cell (1, nout);
  if nout == 0
    printed = evalc ('try, f (); catch e, err = e.message; end');
  else
    printed = evalc ('try, [outs{1:nout}] = f (); catch e, err = e.message; end');
  end
end
