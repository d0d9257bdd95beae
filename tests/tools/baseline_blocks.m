## Blocks for the memcheck baseline: test() itself, shared variables, asserts and caught errors.
%!shared a
%! a = {1, 'x'};
%!test
%! ## A comment, as the suites have.
%! assert (a{1}, 1);
%!error <baseline> error ('baseline: raised')
