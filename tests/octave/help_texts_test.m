## The help texts promise only what holds: every example runs against the build, its lines
## marked "# true" are true, its "rounding error only" is below 1e-12, and its @result{} lines
## are the values shown; the claims made in the prose hold too.

%!function blocks = examples (name)
%!  ## The code of each @example block of name's help, texinfo escapes undone.
%!  text = get_help_text (name);
%!  blocks = regexp (text, '@example\n(.*?)@end example', 'tokens');
%!  blocks = cellfun (@(b) regexprep (b{1}, '@(end )?group\n', ''), blocks, 'UniformOutput', false);
%!  blocks = strrep (strrep (strrep (blocks, '@{', '{'), '@}', '}'), '@@', '@');
%!endfunction

%!function code = checked (block)
%!  ## Turns each claim of an example into an assertion.
%!  code = '';
%!  for line = strsplit (block, "\n")
%!    l = line{1};
%!    if any (regexp (l, '#\s*true'))
%!      l = sprintf ('assert (%s);', strtrim (regexprep (l, '#.*$', '')));
%!    elseif any (regexp (l, '#\s*rounding error only'))
%!      l = sprintf ('assert (%s < 1e-12);', strtrim (regexprep (l, '#.*$', '')));
%!    else
%!      t = regexp (l, '^\s*@result\{\}\s*(\w+)\s*=\s*(.*)$', 'tokens', 'once');
%!      if ! isempty (t)
%!        l = sprintf ('assert (isequal (%s, [%s]));', t{1}, t{2});
%!      end
%!    end
%!    code = [code l "\n"];
%!  end
%!endfunction

%!function run_examples (name)
%!  ## Each block in a workspace of its own, with its output captured.
%!  blocks = examples (name);
%!  assert (! isempty (blocks));
%!  for b = blocks
%!    evalc (checked (b{1}));
%!  end
%!endfunction

%!test run_examples ("biqchain");
%!test run_examples ("levrin");
%!test run_examples ("unlevrin");
%!test run_examples ("pathfit");

%!test
%! ## levrin: a handed-in state above 0.9 is used as it is for the first sample, after which the
%! ## stored state is limited; an N x 1 column is N channels of one sample.
%! y = levrin ([1 1 1], [1; 0.5], 0.95);
%! assert (y(1), abs (1 * (1 - 0.95)));
%! [y, s] = levrin ([1; 2; 3], [1; 0.5]);
%! assert (size (y), [3 1]); assert (size (s), [3 1]);
%! assert (y, [1; 2; 3]);

%!test
%! ## pathfit with no path to (N, M): realmax ("single") while the distances stay below 2^103,
%! ## Inf beyond; the paths are filled back from (N, M), unvisited entries 0.
%! unreached = double (realmax ("single"));
%! below = double (single (sqrt (2^103))) * (1 - 2^-20);
%! assert (pathfit ([0 0 0 0 below], [0 0 0]), unreached);
%! assert (pathfit ([0 0 0 0 1e16], [0 0 0]), Inf);
%! [e, p1, p2] = pathfit (0:9, [0 1 2]);
%! assert ({e, p1, p2}, {unreached, [0 0 0 0 0 0 0 1 2 3], [8 9 10]});
