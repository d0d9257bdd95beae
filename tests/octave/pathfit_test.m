## Tests of pathfit in the host: what a user sees printed, raised and returned.

%!shared err, usage, height, frames
%! err = 'pathfit: pathfit argument checking failed.';
%! usage = ["Incorrect calling syntax:\n [error,p1,p2] = pathfit(s1,s2)\n" ...
%!          "\twhere s1 is KxN and S2 is KxM in size\n"];
%! height = "Two input arrays are not the same height\n";
%! frames = "s1 and s2 must each have 2 to 32767 frames (columns)\n";

%!test
%! ## One argument, or no result requested: the three usage lines.
%! [p, e] = mexcall (@() pathfit (ones (2, 5)), 1);             assert ({p, e}, {usage, err});
%! [p, e] = mexcall (@() pathfit (), 1);                        assert ({p, e}, {usage, err});
%! [p, e] = mexcall (@() pathfit (ones (2, 5), ones (2, 6)), 0); assert ({p, e}, {usage, err});

%!test
%! ## Different heights print the height line alone.
%! [p, e] = mexcall (@() pathfit (ones (3, 10), ones (4, 12)), 1);
%! assert ({p, e}, {height, err});
%! [p, e] = mexcall (@() pathfit (ones (3, 10), ones (4, 12)), 3);
%! assert ({p, e}, {height, err});

%!test
%! ## Each sequence needs 2 to 32767 frames.
%! for pair = {{ones(2, 1), ones(2, 5)}, {ones(2, 5), ones(2, 1)}, {zeros(2, 0), ones(2, 5)}, ...
%!             {1:32768, 1:3}, {1:3, 1:32768}}
%!   [p, e] = mexcall (@() pathfit (pair{1}{:}), 1);
%!   assert ({p, e}, {frames, err});
%! end

%!test
%! ## Arguments that are not real, full double matrices are refused by name.
%! bad = {int8([1 2 3]), uint16([1 2 3]), single([1 2 3]), [true false true], 1i * [1 2 3], ...
%!        sparse([1 2 3]), 'abc', {1, 2, 3}};
%! for b = bad
%!   [p, e] = mexcall (@() pathfit (b{1}, [4 5 6 7]), 1);
%!   assert ({p, e}, {"s1 must be a real, full, double matrix\n", err});
%!   [p, e] = mexcall (@() pathfit ([4 5 6 7], b{1}), 3);
%!   assert ({p, e}, {"s2 must be a real, full, double matrix\n", err});
%! end

%!test
%! ## Result sizes; a third argument is ignored; fewer results give the same values.
%! randn ("state", 7);
%! s1 = randn (12, 40); s2 = randn (12, 55);
%! [e, p1, p2] = pathfit (s1, s2);
%! assert (size (e), [1 1]); assert (size (p1), [1 40]); assert (size (p2), [1 55]);
%! assert (isa (p1, 'double') && isa (p2, 'double'));
%! [e3, q1, q2] = pathfit (s1, s2, 'ignored', 7);
%! assert (same_bits (e3, e)); assert (same_bits (q1, p1)); assert (same_bits (q2, p2));
%! [e2, r1] = pathfit (s1, s2);
%! assert (same_bits (e2, e)); assert (same_bits (r1, p1));
%! assert (same_bits (pathfit (s1, s2), e));
%! ## The path starts at frame 1 of each, ends at the last frames and never steps back; a
%! ## frame matched to two keeps the earlier one.
%! assert ([p1(1) p2(1)], [1 1]);
%! assert (any (p1(end) == [54 55]) && any (p2(end) == [39 40]));
%! assert (all (diff (p1) >= 0) && all (diff (p2) >= 0));

%!test
%! ## The two documented calls.
%! [e, p1, p2] = pathfit ([0 1 2 3], [0 1 3]);
%! assert (same_bits (e, 1)); assert (same_bits (p1, [1 2 3 3])); assert (same_bits (p2, [1 2 3]));
%! s = randn (2, 5);
%! [e, p1, p2] = pathfit (s, s);
%! assert (same_bits (e, 0)); assert (same_bits (p1, 1:5)); assert (same_bits (p2, 1:5));

%!test
%! ## No features: every distance is 0. No path to the last cell: unvisited entries are 0.
%! [e, p1, p2] = pathfit (zeros (0, 4), zeros (0, 5));
%! assert (same_bits (e, 0)); assert (p1, [1 2 3 5]); assert (p2, [1 2 3 3 4]);
%! [e, p1, p2] = pathfit (0:4, 0:2);
%! assert (same_bits (e, double (realmax ('single'))));
%! assert (p1, [0 0 1 2 3]); assert (p2, [3 4 5]);

%!test
%! ## The cost is a single value, widened: squares in single overflow to Inf.
%! e = pathfit ([2e19 0], [0 0]);
%! assert (e, Inf);
%! e = pathfit ([0.1 0.2 0.3], [0.2 0.2 0.1]);
%! assert (e, double (single (e)));
