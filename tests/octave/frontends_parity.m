## The MEX files and the oct-files side by side in one process: every call of the hostile tables,
## with every class in every argument position and every count of results, prints, raises and
## returns the same under both, results bit for bit; both show the same help.

%!test
%! build = getenv ('MEXSIG_BUILD');
%! mex = frontend_outcomes (fullfile (build, 'mex'));
%! oct = frontend_outcomes (fullfile (build, 'oct'));
%! assert (mex(:, 1), oct(:, 1));
%! assert (rows (mex) > 300);
%! for k = 1:rows (mex)
%!   assert (isequal (oct{k, 2}, mex{k, 2}), '%s differs', mex{k, 1});
%! end
