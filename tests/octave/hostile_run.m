## [printed, err, outs] = hostile_run (p, args, nout)
## One call of plug-in p, checked for what no call may do whatever its arguments: change an
## argument, or leave the host unable to repeat the plug-in's valid call bit for bit.
function [printed, err, outs] = hostile_run (p, args, nout)
  before = cellfun (@bits, args, 'UniformOutput', false);
  [printed, err, outs] = mexcall (@() p.fn (args{:}), nout);
  after = cellfun (@bits, args, 'UniformOutput', false);
  assert (isequal (before, after), '%s changed an argument', p.name);
  [~, e, again] = mexcall (@() p.fn (p.args{:}), p.nout);
  assert (e, '');
  assert (all (cellfun (@same_bits, again, p.golden)), '%s: valid call changed after a hostile one', p.name);
end

function b = bits (a)
  if isa (a, 'double') && isreal (a) && ! issparse (a)
    b = {size(a), typecast(a(:), 'uint64')};
  else
    b = {};
  end
end
