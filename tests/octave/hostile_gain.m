## p = hostile_gain (name)
## What the hostile suite needs to know about levrin or unlevrin (name), which share their
## gateway: a valid call, the common error, and the cases whose documented outcome is an exact
## text, the same results as another call, or a check against the stages written out in m-code.
function p = hostile_gain (name)
  inverse = strcmp (name, 'unlevrin');
  x = reshape (sin (0.3 * (1:60)), 4, 15);
  c = [0.8 1.5; 0.1 0.03];
  s = [0.1 0.2; 0.3 0.4; 0.5 0.6; 0.7 0.8];
  p.name = name;
  p.fn = str2func (name);
  p.err = [name ': LEVRIN argument checking failed.'];
  p.args = {x, c, s};
  p.nout = 2;
  p.charReturns = true;
  ## Calls that fail after both results exist, for the long run of calls.
  p.failing = {{x, c, zeros(2, 4)}, {x, c, []}, {x, zeros(3, 2)}};

  usage = [sprintf("Incorrect calling syntax : [output,state] = %s", name) ...
           "(input, Coeffs, state)\n        input is C x N\n" ...
           "        Coeffs is 2 x S (targets;epsilons)\n        state is C x S\n" ...
           "        output is C x N\n"];
  empty = "Input array is empty\n";
  ctext = "Coefficient Matrix must have 2 rows: Coeffs=[target;epsilon]";
  stext = @(C, S, r, k) sprintf ("MEX file %s got a bad state input. Should be size %dx%d.\n Got %dx %d.\n", ...
                                 name, C, S, r, k);
  ref = @(o, varargin) same_ref (o, inverse, varargin{:});
  tiny = realmin / 2^20;
  k3 = [c, [1.2; 0.05]];
  p.cases = {
    'no argument',                {}, 0, usage;
    'one argument',               {x}, 1, usage;
    'four arguments',             {x, c, s, s}, 2, usage;
    'three results',              {x, c, s}, 3, usage;
    'empty input []',             {[], zeros(3, 2)}, 1, empty;
    'empty input 0x3, bad Coeffs', {zeros(0, 3), ones(1, 2)}, 2, empty;
    'empty input 4x0',            {zeros(4, 0), c, s}, 2, empty;
    'Coeffs of one row',          {x, [0.8 1.5]}, 1, ctext;
    'Coeffs of three rows',       {x, [c; 1 1]}, 2, ctext;
    'empty Coeffs []',            {x, []}, 1, ctext;
    'Coeffs 2x0',                 {x, zeros(2, 0)}, 2, "Coeffs must have at least one column, one [target;epsilon] per stage\n";
    'Coeffs 2x0 with a 4x0 state', {x, zeros(2, 0), zeros(4, 0)}, 2, "Coeffs must have at least one column, one [target;epsilon] per stage\n";
    'state transposed',           {x, c, s'}, 2, stext(4, 2, 2, 4);
    'state []',                   {x, c, []}, 2, stext(4, 2, 0, 0);
    'state of one row too many',  {x, c, [s; 1 1]}, 1, stext(4, 2, 5, 2);
    'state 4x2x2',                {x, c, cat(3, s, s)}, 2, stext(4, 2, 4, 4);
    'state 4x1x2 is 4x2',         {x, c, reshape(s, 4, 1, 2)}, 2, {'same', x, c, s};
    'transposed state, C = S',    {x(1:2, :), c, s(1:2, :)'}, 2, ref;
    'N-d input',                  {reshape(x, 4, 3, 5), c, s}, 2, {'same', x, c, s};
    'range input',                {1:10, c(:, 1)}, 2, {'same', [1 2 3 4 5 6 7 8 9 10], [0.8; 0.1]};
    'one channel, one sample',    {0.5, c}, 2, ref;
    'input passed as Coeffs',     {c, c}, 2, {'same', c + 0, c};
    'state passed as input',      {s, c, s}, 2, {'same', s + 0, c, s};
    'target 0',                   {x, [0 1.5; 0.1 0.03], s}, 2, ref;
    'epsilon 0 and 1',            {x, [0.8 1.5; 0 1], s}, 2, ref;
    'state of exactly 1',         {x, k3, ones(4, 3)}, 2, ref;
    'state 1 with a zero input',  {[0 1; 0 -1; 1 0; 0 0], c, [1 1; 1 0.5; 0.5 1; 1 1]}, 2, ref;
    'NaN and Inf in input',       {[1 NaN 2 Inf; -Inf 3 0 1], c}, 2, ref;
    'subnormal and huge input',   {[tiny -tiny 1e308; -1e308 tiny 0], c}, 2, ref;
    'NaN and Inf in Coeffs',      {x, [NaN 1 Inf; 0.1 Inf -Inf]}, 2, ref;
    'subnormal Coeffs',           {x, [tiny 1.5; tiny 0.03], s}, 2, ref;
    'NaN, Inf and -1 in state',   {x, c, [NaN 1; Inf -Inf; -1 1; 0.9 -0]}, 2, ref;
    'subnormal state',            {x, c, [tiny -tiny; tiny 0; 0 tiny; -tiny -tiny]}, 2, ref};
end

## The stages written out, one double operation at a time, for the special-value cases.
function ok = same_ref (outs, inverse, input, Coeffs, state)
  [C, N] = size (input);
  S = columns (Coeffs);
  if nargin < 5
    state = zeros (C, S);
  end
  order = 1:S;
  if inverse
    order = S:-1:1;
  end
  y = zeros (C, N);
  for n = 1:N
    col = input(:, n);
    for j = order
      g = Coeffs(2, j) / Coeffs(1, j);
      w = (1 - Coeffs(2, j)) / 3;
      st = state(:, j);
      left = [st(1); st(1:end-1)];
      right = [st(2:end); st(end)];
      if inverse
        out = abs (col ./ (1 - st));
        v = w .* ((left + st) + right) + col .* g;
      else
        out = abs (col .* (1 - st));
        v = out .* g + w .* ((left + st) + right);
      end
      v(v > 0.9) = 0.9;
      state(:, j) = v;
      col = out;
    end
    y(:, n) = col;
  end
  ok = same_bits (outs{1}, y) && same_bits (outs{2}, state);
end
