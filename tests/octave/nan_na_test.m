## NA and NaN in the host: a result is NaN exactly where the documented loop, written out in
## m-code, gives NaN, and has the same bits everywhere else. Sign and payload are not kept, so
## only isnan is compared, never isna.

%!function [y, st] = plain_cascade (x, K, st)
%!  C = rows (K);
%!  y = zeros (C, numel (x));
%!  for n = 1:numel (x)
%!    v = x(n);
%!    for c = 1:C
%!      out = st(c, 1) + K(c, 1) * v;
%!      y(c, n) = out;
%!      st(c, 1) = st(c, 2) + (K(c, 2) * v - K(c, 4) * out);
%!      st(c, 2) = K(c, 3) * v - K(c, 5) * out;
%!      v = out;
%!    end
%!  end
%!endfunction

%!function [cost, p1, p2] = plain_align (s1, s2)
%!  ## In double: exact for the small integers used here, as the extended format is.
%!  N = columns (s1); M = columns (s2);
%!  d = zeros (N, M);
%!  for i = 1:N
%!    for j = 1:M
%!      sq = 0;
%!      for k = 1:rows (s1)
%!        sq = sq + double (single (s1(k, i) - s2(k, j))) ^ 2;
%!      end
%!      d(i, j) = double (single (sq));
%!    end
%!  end
%!  G = double (realmax ("single")) * ones (N, M);
%!  D = zeros (N, M);
%!  G(1, 1) = d(1, 1);
%!  G(2, 2) = double (single (G(1, 1) + d(2, 2)));
%!  for i = 3:N
%!    for j = 3:M
%!      c1 = (G(i-2, j-1) + d(i-1, j)) + d(i, j);
%!      c2 = G(i-1, j-1) + d(i, j);
%!      c3 = (G(i-1, j-2) + d(i, j-1)) + d(i, j);
%!      if c1 < c2 && c1 < c3
%!        G(i, j) = double (single (c1)); D(i, j) = 1;
%!      elseif c3 < c1 && c3 < c2
%!        G(i, j) = double (single (c3)); D(i, j) = 3;
%!      else
%!        G(i, j) = double (single (c2)); D(i, j) = 2;
%!      end
%!    end
%!  end
%!  cost = G(N, M);
%!  p1 = zeros (1, N); p2 = zeros (1, M);
%!  i = N; j = M;
%!  while i > 0 && j > 0
%!    p1(i) = j; p2(j) = i;
%!    if D(i, j) == 1
%!      i--; p1(i) = j; p2(j) = i;
%!    elseif D(i, j) == 3
%!      j--; p1(i) = j; p2(j) = i;
%!    end
%!    i--; j--;
%!  end
%!endfunction

%!shared negnan
%! negnan = -NaN;

%!test
%! ## The same section on the same input, alone and as the first of two: NaN in the same
%! ## places, although which NaN comes out may differ between the two.
%! x = [1 NA 1 1 1];
%! K = [1 1 1 NaN NaN; 1 0 0 0 0];
%! [a, sa] = biqchain (x, K(1, :));
%! [r, sr] = biqchain (x, K);
%! assert (isnan (a), logical ([0 1 1 1 1]));
%! assert (same_bits (r(1, :), a)); assert (same_bits (sr(1, :), sa));
%! assert (same_bits (r, plain_cascade (x, K, zeros (2, 2))));

%!test
%! ## NA, NaN and -NaN in the input, the coefficients and the state of biqchain, alone and
%! ## together, on one section and on chains as long as the widest lanes and longer.
%! x0 = [0.5 -1 0.25 2 -0.75 1 0 -0.5];
%! for C = [1 2 5 9]
%!   K0 = [0.2 + 0.1 * (1:C)', 0.4 * ones(C, 1), 0.2 * ones(C, 1), ...
%!         -0.5 * ones(C, 1), 0.25 * ones(C, 1)];
%!   S0 = 0.1 * [(1:C)', -(1:C)'];
%!   cases = {{3, [], []}, {[], [C 4], []}, {[], [], [C 1]}, {[], [1 1], []}, ...
%!            {2, [C 2], [ceil(C / 2) 2]}, {[], [C 1; C 3], [1 1; 1 2]}};
%!   for c = cases
%!     [xi, ki, si] = c{1}{:};
%!     x = x0; K = K0; S = S0;
%!     x(xi) = NA;
%!     for r = 1:rows (ki)
%!       K(ki(r, 1), ki(r, 2)) = NaN;
%!     end
%!     for r = 1:rows (si)
%!       S(si(r, 1), si(r, 2)) = negnan;
%!     end
%!     [y, s] = biqchain (x, K, S);
%!     [yw, sw] = plain_cascade (x, K, S);
%!     assert (same_bits (y, yw)); assert (same_bits (s, sw));
%!   end
%! end

%!test
%! ## NA, NaN and -NaN in the input, a target, an epsilon and the state of levrin and unlevrin.
%! x0 = [1 -2 0.5 3; 0.25 1 -1 2; 2 0 1 -0.5; -1 1.5 0.75 1; 0.5 0.5 -2 1];
%! k0 = [0.8 1.5; 0.1 0.03];
%! s0 = 0.1 * [1 -1; 2 0; 3 1; -2 4; 0 8];
%! cases = {{[2 2], [], []}, {[], [1 1], []}, {[], [2 2], []}, {[], [], [3 1]}, ...
%!          {[1 1; 5 4], [2 1], [4 2]}};
%! for inverse = [false true]
%!   f = {@levrin, @unlevrin}{inverse + 1};
%!   for c = cases
%!     [xi, ki, si] = c{1}{:};
%!     x = x0; k = k0; s = s0;
%!     for r = 1:rows (xi)
%!       x(xi(r, 1), xi(r, 2)) = NA;
%!     end
%!     for r = 1:rows (ki)
%!       k(ki(r, 1), ki(r, 2)) = NaN;
%!     end
%!     for r = 1:rows (si)
%!       s(si(r, 1), si(r, 2)) = negnan;
%!     end
%!     [y, st] = f (x, k, s);
%!     [yw, sw] = plain_gain (x, k, s, inverse);
%!     assert (same_bits (y, yw)); assert (same_bits (st, sw));
%!     assert (any (isnan (y(:)))); assert (! all (isnan (y(:))));
%!   end
%! end

%!test
%! ## NA and NaN among the features of pathfit: the cost is NaN where the loop's is, and the
%! ## paths are the same; swapping the sequences swaps the paths.
%! pairs = {{[NA 1 2], [0 1 2]}, {[0 1 NA 3], [0 1 3]}, {[0 1 2 3], [0 NaN 3]}, ...
%!          {[0 0 1 2 NA 2 1], [0 1 2 2 1 NaN]}, {[0 1 1 2 3; NA 0 1 1 2], [0 1 2 3; 1 1 2 NA]}, ...
%!          {[0 1 2 3 4 5 6 NA], [0 1 2]}};
%! for p = pairs
%!   [s1, s2] = p{1}{:};
%!   [e, p1, p2] = pathfit (s1, s2);
%!   [ew, w1, w2] = plain_align (s1, s2);
%!   assert (same_bits (e, ew)); assert (isequal (p1, w1)); assert (isequal (p2, w2));
%!   [e2, q1, q2] = pathfit (s2, s1);
%!   assert (same_bits (e2, e)); assert (isequal (q1, p2)); assert (isequal (q2, p1));
%! end
