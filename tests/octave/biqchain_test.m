## Tests of biqchain in the host: what a user sees printed, raised and returned.

%!shared err, usage, coeffs
%! err = 'biqchain: biqchain argument checking failed.';
%! usage = @(nlhs, nrhs) sprintf (["Incorrect calling syntax:\n [output,state] = " ...
%!   "biqchain(input, Coeffs, state)\n        input has N samples\n" ...
%!   "        Coeffs is C x 5 where C is the number of channels\n" ...
%!   "        state is C x 2\n        output is C x N\nnlhs is %d, nrhs is %d.\n"], nlhs, nrhs);
%! coeffs = [0.2 0.4 0.2 -0.5 0.25; 1 -1.2 0.5 -0.9 0.3; 0.7 0.1 0 0.2 0];

%!test
%! ## Wrong call forms print the seven usage lines with the actual counts.
%! [p, e] = mexcall (@() biqchain (), 0);              assert ({p, e}, {usage(0, 0), err});
%! [p, e] = mexcall (@() biqchain (1), 1);             assert ({p, e}, {usage(1, 1), err});
%! [p, e] = mexcall (@() biqchain (1, coeffs, zeros (3, 2), 4), 1);
%! assert ({p, e}, {usage(1, 4), err});
%! [p, e] = mexcall (@() biqchain (1, coeffs), 3);     assert ({p, e}, {usage(3, 2), err});

%!test
%! ## A character array as first argument: nothing printed, nothing raised, nothing returned.
%! clear ans;
%! p = evalc ('biqchain (''abc'')');
%! assert (p, '');
%! assert (! exist ('ans', 'var'));
%! p = evalc ('biqchain (''abc'', 1, 2, 3, 4)');
%! assert (p, '');

%!test
%! ## Empty inputs, then coefficient matrices that are not C x 5.
%! for x = {[], zeros(1, 0), zeros(0, 3)}
%!   [p, e] = mexcall (@() biqchain (x{1}, coeffs), 1);
%!   assert ({p, e}, {"Input array is empty\n", err});
%! end
%! ctext = "Coefficient Matrix Must have 5 Columns: Coeffs=[A0 A1 A2 B1 B2]\n";
%! for k = {zeros(3, 4), zeros(3, 6)}
%!   [p, e] = mexcall (@() biqchain (1:4, k{1}), 1);
%!   assert ({p, e}, {ctext, err});
%! end

%!test
%! ## Bad states: the size wanted is C x 2.
%! [p, e] = mexcall (@() biqchain (1:4, coeffs, zeros (3, 3)), 2);
%! assert ({p, e}, {"MEX file biqchain got a bad state input. Should be size 3x2.\n", err});
%! [p, e] = mexcall (@() biqchain (1:4, coeffs, zeros (2, 3)), 2);
%! assert ({p, e}, {"MEX file biqchain got a bad state input. Should be size 3x2.\n", err});
%! [p, e] = mexcall (@() biqchain (1:4, zeros (0, 5), zeros (1, 2)), 2);
%! assert ({p, e}, {"MEX file biqchain got a bad state input. Should be size 0x2.\n", err});

%!test
%! ## Zero sections: a 0 x N output and a 0 x 2 state, also with a 0 x 2 state given.
%! [y, s] = biqchain (1:4, zeros (0, 5));
%! assert (size (y), [0 4]); assert (size (s), [0 2]);
%! [y, s] = biqchain (1:4, zeros (0, 5), zeros (0, 2));
%! assert (size (y), [0 4]); assert (size (s), [0 2]);

%!test
%! ## nlhs 0, 1 and 2 give the same output; the state comes only with two results.
%! x = sin (0.1 * (1:50));
%! [y2, s] = biqchain (x, coeffs);
%! y1 = biqchain (x, coeffs);
%! biqchain (x, coeffs);
%! assert (same_bits (ans, y2)); assert (same_bits (y1, y2));
%! assert (size (y2), [3 50]); assert (size (s), [3 2]);
%! assert (y2(1, 1), 0.2 * x(1));

%!test
%! ## Row, column and matrix inputs with the same storage order agree.
%! x = cos (0.3 * (1:24));
%! y = biqchain (x, coeffs);
%! assert (same_bits (biqchain (x.', coeffs), y));
%! assert (same_bits (biqchain (reshape (x, 4, 6), coeffs), y));

%!test
%! ## Pieces with the state handed on equal one call; no state equals a zero state.
%! x = randn (1, 1000);
%! [y, s] = biqchain (x, coeffs);
%! [ya, sa] = biqchain (x(1:377), coeffs);
%! [yb, sb] = biqchain (x(378:end), coeffs, sa);
%! assert (same_bits ([ya yb], y)); assert (same_bits (sb, s));
%! [y0, s0] = biqchain (x, coeffs, zeros (3, 2));
%! assert (same_bits (y0, y)); assert (same_bits (s0, s));

%!test
%! ## Arguments are only read.
%! x = randn (1, 20); k = coeffs; s0 = randn (3, 2);
%! [y, s] = biqchain (x, k, s0);
%! assert (isequal (k, coeffs)); assert (! isequal (s, s0)); assert (size (s0), [3 2]);

%!test
%! ## Every argument that is not a real, full double matrix is refused by name.
%! bad = {int8(1), uint8(1), int16(1), uint16(1), int32(1), uint32(1), int64(1), uint64(1), ...
%!        single(1), true, complex(1, 0), 1i, sparse(1), {1}, struct('a', 1), @sin, ...
%!        containers.Map()};
%! names = {'input', 'Coeffs', 'state'};
%! for b = bad
%!   for pos = 1:3
%!     args = {1:4, coeffs, zeros(3, 2)};
%!     args{pos} = b{1};
%!     [p, e] = mexcall (@() biqchain (args{:}), 2);
%!     assert ({p, e}, {[names{pos} " must be a real, full, double matrix\n"], err});
%!   end
%! end
%! ## A character array later than first is no early return.
%! [p, e] = mexcall (@() biqchain (1:4, 'abcde'), 1);
%! assert ({p, e}, {"Coeffs must be a real, full, double matrix\n", err});
