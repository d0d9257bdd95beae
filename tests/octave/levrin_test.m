## Tests of levrin and unlevrin in the host: what a user sees printed, raised and returned.

%!shared usage, coeffs, plugins
%! usage = @(name) [sprintf("Incorrect calling syntax : [output,state] = %s", name) ...
%!   "(input, Coeffs, state)\n        input is C x N\n" ...
%!   "        Coeffs is 2 x S (targets;epsilons)\n        state is C x S\n" ...
%!   "        output is C x N\n"];
%! coeffs = [0.8 1.5; 0.1 0.03];
%! plugins = {"levrin", "unlevrin"};

%!test
%! ## Wrong call forms print the six usage lines, each plug-in with its own name, and both
%! ## raise the same text.
%! for p = plugins
%!   f = str2func (p{1});
%!   err = [p{1} ": LEVRIN argument checking failed."];
%!   [t, e] = mexcall (@() f (), 0);                        assert ({t, e}, {usage(p{1}), err});
%!   [t, e] = mexcall (@() f (ones (2, 3)), 1);             assert ({t, e}, {usage(p{1}), err});
%!   [t, e] = mexcall (@() f (1, coeffs, zeros (1, 2), 4), 1);
%!   assert ({t, e}, {usage(p{1}), err});
%!   [t, e] = mexcall (@() f (ones (2, 3), coeffs), 3);     assert ({t, e}, {usage(p{1}), err});
%! end

%!test
%! ## A character array as first argument: nothing printed, raised or returned, whatever the
%! ## counts.
%! for p = plugins
%!   clear ans;
%!   assert (evalc ([p{1} " ('abc')"]), '');
%!   assert (! exist ('ans', 'var'));
%!   assert (evalc ([p{1} " ('abc', 1, 2, 3, 4)"]), '');
%! end

%!test
%! ## Empty inputs come before the coefficient test; the coefficient text has no line end; a
%! ## Coeffs without columns is refused.
%! ctext = "Coefficient Matrix must have 2 rows: Coeffs=[target;epsilon]";
%! for p = plugins
%!   f = str2func (p{1});
%!   err = [p{1} ": LEVRIN argument checking failed."];
%!   for x = {[], zeros(3, 0), zeros(0, 3)}
%!     [t, e] = mexcall (@() f (x{1}, zeros (3, 2)), 1);
%!     assert ({t, e}, {"Input array is empty\n", err});
%!   end
%!   for k = {zeros(3, 2), zeros(1, 2), zeros(0, 2)}
%!     [t, e] = mexcall (@() f (ones (2, 3), k{1}), 1);
%!     assert ({t, e}, {ctext, err});
%!   end
%!   [t, e] = mexcall (@() f (ones (2, 3), zeros (2, 0)), 2);
%!   assert ({t, e}, {"Coeffs must have at least one column, one [target;epsilon] per stage\n", err});
%! end

%!test
%! ## A state of the wrong size: what was wanted, then what was given.
%! for p = plugins
%!   f = str2func (p{1});
%!   err = [p{1} ": LEVRIN argument checking failed."];
%!   [t, e] = mexcall (@() f (ones (4, 5), coeffs, zeros (2, 4)), 2);
%!   want = sprintf ("MEX file %s got a bad state input. Should be size 4x2.\n Got 2x 4.\n", p{1});
%!   assert ({t, e}, {want, err});
%!   [t, e] = mexcall (@() f (ones (4, 5), coeffs, zeros (4, 3)), 2);
%!   want = sprintf ("MEX file %s got a bad state input. Should be size 4x2.\n Got 4x 3.\n", p{1});
%!   assert ({t, e}, {want, err});
%! end

%!test
%! ## Under another file name the bad-state text and the error of a MEX file follow the new name;
%! ## the usage text keeps the plug-in's own. An oct-file holds the one name it was built with, so
%! ## Octave finds no function in a renamed copy (its help says so).
%! dir = tempname ();
%! mkdir (dir);
%! unwind_protect
%!   for p = plugins
%!     built = which (p{1});
%!     [~, ~, ext] = fileparts (built);
%!     copyfile (built, fullfile (dir, ["renamed_" p{1} ext]));
%!   end
%!   addpath (dir);
%!   for p = plugins
%!     name = ["renamed_" p{1}];
%!     f = str2func (name);
%!     err = [name ": LEVRIN argument checking failed."];
%!     if strcmp (ext, ".oct")
%!       try
%!         eval ([name " ();"]);
%!         error ("%s: a renamed oct-file was called", name);
%!       catch e
%!         assert (e.identifier, "Octave:undefined-function");
%!       end
%!       continue;
%!     end
%!     [t, e] = mexcall (@() f (ones (4, 5), coeffs, zeros (2, 4)), 2);
%!     want = sprintf ("MEX file %s got a bad state input. Should be size 4x2.\n Got 2x 4.\n", name);
%!     assert ({t, e}, {want, err});
%!     [t, e] = mexcall (@() f (), 0);
%!     assert ({t, e}, {usage(p{1}), err});
%!   end
%! unwind_protect_cleanup
%!   rmpath (dir);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (dir, "s");
%! end_unwind_protect

%!test
%! ## A transposed state is accepted only when C = S.
%! for p = plugins
%!   f = str2func (p{1});
%!   k3 = [coeffs [2; 0.2]];
%!   s0 = 0.1 * magic (3);
%!   [y, s] = f (randn (3, 20), k3, s0.');
%!   assert (size (s), [3 3]);
%!   [t, e] = mexcall (@() f (ones (3, 5), coeffs, zeros (2, 3)), 2);
%!   assert (t, sprintf ("MEX file %s got a bad state input. Should be size 3x2.\n Got 2x 3.\n", p{1}));
%! end

%!test
%! ## nlhs 0, 1 and 2 give the same output; the state comes only with two results.
%! for p = plugins
%!   f = str2func (p{1});
%!   x = randn (3, 50);
%!   [y2, s] = f (x, coeffs);
%!   y1 = f (x, coeffs);
%!   f (x, coeffs);
%!   assert (same_bits (ans, y2)); assert (same_bits (y1, y2));
%!   assert (size (y2), [3 50]); assert (size (s), [3 2]);
%! end

%!test
%! ## The results equal the stages written out in m-code, bit for bit, from zeros and from a
%! ## given state, with negative inputs and states, for one channel and several.
%! for inverse = [false true]
%!   f = str2func (plugins{inverse + 1});
%!   for C = [1 2 5 9]
%!     x = 2 * randn (C, 40);
%!     k = [0.5 + rand(1, 3); 0.3 * rand(1, 3)];
%!     s0 = 1.2 * rand (C, 3) - 0.4;
%!     [y, s] = f (x, k);
%!     [yw, sw] = plain_gain (x, k, zeros (C, 3), inverse);
%!     assert (same_bits (y, yw)); assert (same_bits (s, sw));
%!     [y, s] = f (x, k, s0);
%!     [yw, sw] = plain_gain (x, k, s0, inverse);
%!     assert (same_bits (y, yw)); assert (same_bits (s, sw));
%!     assert (all (y(:) >= 0));
%!   end
%! end

%!test
%! ## Pieces with the state handed on equal one call; no state equals a zero state.
%! for p = plugins
%!   f = str2func (p{1});
%!   x = randn (6, 1000);
%!   [y, s] = f (x, coeffs);
%!   [ya, sa] = f (x(:, 1:377), coeffs);
%!   [yb, sb] = f (x(:, 378:end), coeffs, sa);
%!   assert (same_bits ([ya yb], y)); assert (same_bits (sb, s));
%!   [y0, s0] = f (x, coeffs, zeros (6, 2));
%!   assert (same_bits (y0, y)); assert (same_bits (s0, s));
%! end

%!test
%! ## unlevrin undoes levrin: the magnitude of the input up to rounding, the last stage's
%! ## state exactly.
%! x = randn (8, 500);
%! k = [0.2 0.5 1.0; 0.05 0.02 0.01];
%! s0 = 0.3 * rand (8, 3);
%! [y, s] = levrin (x, k, s0);
%! [z, t] = unlevrin (y, k, s0);
%! assert (z, abs (x), 1e-12);
%! assert (same_bits (t(:, 3), s(:, 3)));
%! assert (t, s, 1e-12);

%!test
%! ## Target 0 and a state of exactly 1.
%! [y, s] = levrin ([1; 0; 1], [0; 0.5]);
%! assert (same_bits (s, [0.9; NaN; 0.9]));
%! [y, s] = levrin ([1 1; 0 1; 1 1], [0; 0.5]);
%! assert (! any (isnan (y(:, 1)))); assert (isnan (y(2, 2)));
%! assert (all (isnan (s)));
%! y = unlevrin ([2; 0; 3], [1; 0.1], [1; 1; 0]);
%! assert (y(1), Inf); assert (isnan (y(2))); assert (y(3), 3);

%!test
%! ## Arguments are only read.
%! x = randn (3, 20); k = coeffs; s0 = 0.2 * randn (3, 2); x0 = x; s00 = s0;
%! for p = plugins
%!   f = str2func (p{1});
%!   [y, s] = f (x, k, s0);
%!   assert (isequal (k, coeffs)); assert (isequal (s0, s00)); assert (isequal (x, x0));
%! end

%!test
%! ## Every argument that is not a real, full double matrix is refused by name.
%! bad = {int8(1), uint16(1), int32(1), uint64(1), single(1), true, complex(1, 0), 1i, ...
%!        sparse(1), {1}, struct('a', 1), @sin};
%! names = {'input', 'Coeffs', 'state'};
%! for p = plugins
%!   f = str2func (p{1});
%!   err = [p{1} ": LEVRIN argument checking failed."];
%!   for b = bad
%!     for pos = 1:3
%!       args = {ones(3, 4), coeffs, zeros(3, 2)};
%!       args{pos} = b{1};
%!       [t, e] = mexcall (@() f (args{:}), 2);
%!       assert ({t, e}, {[names{pos} " must be a real, full, double matrix\n"], err});
%!     end
%!   end
%!   [t, e] = mexcall (@() f (ones (3, 4), 'ab'), 1);
%!   assert ({t, e}, {"Coeffs must be a real, full, double matrix\n", err});
%! end
