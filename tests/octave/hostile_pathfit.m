## p = hostile_pathfit ()
## What the hostile suite needs to know about pathfit: a valid call, its error, and the cases
## whose documented outcome is an exact text, the same results as another call, or a check.
## Every expected cost below is a small integer, 0, Inf, NaN or the unreached mark, so it holds
## whatever precision stands in for the extended format (valgrind has only doubles).
function p = hostile_pathfit ()
  s1 = reshape (sin (0.37 * (1:120)), 3, 40);
  s2 = reshape (cos (0.21 * (1:165)), 3, 55);
  p.name = 'pathfit';
  p.fn = @pathfit;
  p.err = 'pathfit: pathfit argument checking failed.';
  p.args = {s1, s2};
  p.nout = 3;
  p.charReturns = false;
  ## pathfit fails only before it creates anything, so these are its early refusals.
  p.failing = {{s1, ones(4, 55)}, {s1(:, 1), s2}, {s1}};

  usage = ["Incorrect calling syntax:\n [error,p1,p2] = pathfit(s1,s2)\n" ...
           "\twhere s1 is KxN and S2 is KxM in size\n"];
  height = "Two input arrays are not the same height\n";
  frames = "s1 and s2 must each have 2 to 32767 frames (columns)\n";
  unreached = double (realmax ('single'));
  worst = zeros (1, 32767);
  repeated = [s1(:, 1:10), s1(:, 10), s1(:, 10), s1(:, 11:20)];
  p.cases = {
    'no result requested',        {s1, s2}, 0, usage;
    'no argument',                {}, 1, usage;
    'one argument',               {s1}, 3, usage;
    'K = 0 against K = 1',        {zeros(0, 4), zeros(1, 4)}, 1, height;
    'one frame',                  {s1(:, 1), s2}, 3, frames;
    'no frames',                  {s1, zeros(3, 0)}, 1, frames;
    '32768 frames first',         {[worst 0], zeros(1, 3)}, 1, frames;
    '32768 frames second',        {zeros(1, 3), [worst 0]}, 3, frames;
    'third argument a cell',      {s1, s2, {1, 'a'}}, 3, {'same', s1, s2};
    'third argument an int8',     {s1, s2, int8(-7)}, 3, {'same', s1, s2};
    'third argument an object',   {s1, s2, hostile_object()}, 3, {'same', s1, s2};
    'fourth argument a handle',   {s1, s2, [], @sin}, 3, {'same', s1, s2};
    'one result',                 {s1, s2}, 1, @(o, a, b) same_bits (o{1}, pathfit (a, b));
    'two results',                {s1, s2}, 2, @two_results;
    'four results',               {s1, s2}, 4, @four_results;
    'N-d arguments',              {reshape(s1, 3, 8, 5), reshape(s2, 3, 1, 55)}, 3, {'same', s1, s2};
    'ranges',                     {0:3, 0:0.5:1}, 3, {'same', [0 1 2 3], [0 0.5 1]};
    'range first only',           {0:4, [0 1 2]}, 3, @(o, varargin) isequal (o, {unreached, [0 0 1 2 3], [3 4 5]});
    'two frames each',            {[0 3], [1 5]}, 3, @(o, varargin) isequal (o, {5, [1 2], [1 2]});
    '32767 by 3 frames',          {worst, zeros(1, 3)}, 3, @(o, varargin) isequal (o{1}, unreached) ...
                                    && nnz (o{2}) == 3 && isequal (o{2}(end-2:end), [1 2 3]) ...
                                    && isequal (o{3}, [32765 32766 32767]);
    '2 by 32767 frames',          {[1 1], worst}, 3, @(o, varargin) isequal (o{1}, unreached) ...
                                    && isequal (o{2}, [32766 32767]) && nnz (o{3}) == 2;
    'K = 0',                      {zeros(0, 4), zeros(0, 5)}, 3, @(o, varargin) isequal (o, {0, [1 2 3 5], [1 2 3 3 4]});
    'squares overflow single',    {[2e19 0 0], [0 0 0]}, 3, @(o, varargin) isequal (o, {Inf, 1:3, 1:3});
    'difference overflows single', {[0 0 -1e300], [0 0 1e300]}, 3, @(o, varargin) isequal (o, {Inf, 1:3, 1:3});
    'Inf against Inf',            {[Inf 0 0], [Inf 0 0]}, 3, @(o, varargin) isnan (o{1}) && isequal (o(2:3), {1:3, 1:3});
    'squares underflow single',   {[1e-300 realmin 0], [0 0 -realmin/2^30]}, 3, @(o, varargin) isequal (o, {0, 1:3, 1:3});
    'NaN feature, NaN cost',      {[NaN 1 2], [0 1 2]}, 3, @(o, varargin) isnan (o{1}) && isequal (o(2:3), {1:3, 1:3});
    ## Without the NaN the two-for-one move reaches (4, 3) at cost 1; a NaN candidate loses
    ## every comparison, so the move is diagonal from the unreached cell.
    'NaN blocks a slanted move',  {[NaN 1 2 3], [0 1 3]}, 3, @(o, varargin) isequal (o, {unreached, [0 1 2 3], [2 3 4]});
    'same matrix twice',          {s1, s1}, 3, @(o, varargin) isequal (o, {0, 1:40, 1:40});
    'same matrix, repeated frames', {repeated, repeated}, 3, @(o, varargin) isequal (o, {0, 1:22, 1:22})};
  if isempty (getenv ('MEXSIG_HOSTILE_LIGHT'))
    ## The largest alignment the 16-bit paths allow.
    n = 32767;
    t = 0.001 * (1:n);
    p.cases(end+1, :) = {'32767 by 32767 frames', {sin(t), sin(t + 0.05)}, 3, @largest};
  end
end

function ok = two_results (outs, s1, s2)
  [e, p1] = pathfit (s1, s2);
  ok = same_bits (outs{1}, e) && same_bits (outs{2}, p1);
end

## The host leaves the fourth slot undefined: a cell takes it, a plain list raises its own error
## after the first three are assigned.
function ok = four_results (outs, s1, s2)
  [e, p1, p2] = pathfit (s1, s2);
  ok = all (cellfun (@same_bits, outs(1:3), {e, p1, p2}));
  try
    [a, b, c, d] = pathfit (s1, s2);
    ok = false;
  catch err
    ok = ok && strcmp (err.message, 'element number 4 undefined in return list');
  end
end

## A path from (1, 1) to (N, M) that never steps back, matches every frame, and a finite cost;
## a last frame matched to two keeps the earlier one.
function ok = largest (outs, s1, s2)
  [e, p1, p2] = outs{:};
  n = numel (s1);
  m = numel (s2);
  ok = isfinite (e) && e >= 0 && isequal (size (p1), [1 n]) && isequal (size (p2), [1 m]) ...
       && p1(1) == 1 && p2(1) == 1 && p1(end) >= m - 1 && p2(end) >= n - 1 ...
       && all (diff (p1) >= 0) && all (diff (p2) >= 0) && all (p1 >= 1) && all (p2 >= 1);
end
