## p = hostile_biqchain ()
## What the hostile suite needs to know about biqchain: a valid call, its error, and the cases
## whose documented outcome is an exact text, the same results as another call, or a check.
function p = hostile_biqchain ()
  c = [0.2 0.4 0.2 -0.5 0.25; 1 -1.2 0.5 -0.9 0.3; 0.7 0.1 0 0.2 0];
  x = sin (0.1 * (1:40));
  s = [0.5 -0.25; 1 2; -3 0.125];
  p.name = 'biqchain';
  p.fn = @biqchain;
  p.err = 'biqchain: biqchain argument checking failed.';
  p.args = {x, c, s};
  p.nout = 2;
  p.charReturns = true;
  ## Calls that fail after both results exist, for the long run of calls.
  p.failing = {{x, c, zeros(3, 3)}, {x, zeros(3, 4)}, {[], c}};

  usage = @(nlhs, nrhs) sprintf (["Incorrect calling syntax:\n [output,state] = " ...
    "biqchain(input, Coeffs, state)\n        input has N samples\n" ...
    "        Coeffs is C x 5 where C is the number of channels\n" ...
    "        state is C x 2\n        output is C x N\nnlhs is %d, nrhs is %d.\n"], nlhs, nrhs);
  empty = "Input array is empty\n";
  ctext = "Coefficient Matrix Must have 5 Columns: Coeffs=[A0 A1 A2 B1 B2]\n";
  stext = @(C) sprintf ("MEX file biqchain got a bad state input. Should be size %dx2.\n", C);
  ref = @same_ref;
  seq = cumsum (ones (1, 10));
  tiny = realmin / 2^20;
  unstable = [1 0 0 -2.5 1];
  x3 = reshape (x, 2, 4, 5);
  p.cases = {
    'too many arguments',       {x, c, s, s}, 2, usage(2, 4);
    'too many results',         {x, c, s}, 3, usage(3, 3);
    'one argument',             {x}, 1, usage(1, 1);
    'empty input []',           {[], c}, 1, empty;
    'empty input 1x0',          {zeros(1, 0), c, s}, 2, empty;
    'empty input 0x3',          {zeros(0, 3), c}, 1, empty;
    'empty input 0x3x2',        {zeros(0, 3, 2), c}, 1, empty;
    'empty Coeffs []',          {x, []}, 1, ctext;
    'Coeffs 1x0',               {x, zeros(1, 0)}, 1, ctext;
    'Coeffs 0x3',               {x, zeros(0, 3)}, 1, ctext;
    'Coeffs 0x5',               {x, zeros(0, 5)}, 2, @(o, varargin) isequal (size (o{1}), [0 40]) && isequal (size (o{2}), [0 2]);
    'Coeffs 3x5x2',             {x, cat(3, c, c)}, 1, ctext;
    'empty state []',           {x, c, []}, 2, stext(3);
    'state 0x2 for C = 3',      {x, c, zeros(0, 2)}, 2, stext(3);
    'state 3x1x2 is 3x2',       {x, c, reshape(s, 3, 1, 2)}, 2, {'same', x, c, s};
    'state 3x2x2',              {x, c, cat(3, s, s)}, 2, stext(3);
    'N-d input',                {x3, c, s}, 2, {'same', x, c, s};
    'range input',              {1:10, c}, 2, {'same', seq, c};
    'range Coeffs and state',   {x, 1:5, 1:2}, 2, {'same', x, seq(1:5), seq(1:2)};
    'input passed as Coeffs',   {seq(1:5), seq(1:5)}, 2, {'same', seq(1:5), seq(1:5) + 0};
    'state passed as input',    {s, c, s}, 2, {'same', s + 0, c, s};
    'NaN and Inf in input',     {[1 NaN 2 Inf -Inf 3 0], c, s}, 2, ref;
    'subnormal and huge input', {[tiny -tiny 1e308 -1e308 tiny], c}, 2, ref;
    'NaN and Inf in Coeffs',    {x, [NaN 1 0 0 0; 1 Inf 0 0 0; 1 0 0 -Inf 0], s}, 2, ref;
    'subnormal Coeffs',         {x, [tiny tiny tiny tiny tiny; c(2:3, :)], s}, 2, ref;
    'NaN, Inf and 1 in state',  {x, c, [NaN 1; Inf -Inf; 1 1]}, 2, ref;
    'subnormal state',          {x, c, [tiny -tiny; tiny 0; 0 tiny]}, 2, ref;
    'unstable filter',          {ones(1, 2000), unstable}, 2, ref};
end

## The documented cascade, one rounding per operation, for the special-value cases.
function ok = same_ref (outs, input, Coeffs, state)
  C = rows (Coeffs);
  if nargin < 4
    state = zeros (C, 2);
  end
  s1 = state(:, 1); s2 = state(:, 2);
  y = zeros (C, numel (input));
  for n = 1:numel (input)
    v = input(n);
    for k = 1:C
      o = s1(k) + Coeffs(k, 1) * v;
      y(k, n) = o;
      s1(k) = s2(k) + (Coeffs(k, 2) * v - Coeffs(k, 4) * o);
      s2(k) = Coeffs(k, 3) * v - Coeffs(k, 5) * o;
      v = o;
    end
  end
  ok = same_bits (outs{1}, y) && same_bits (outs{2}, [s1 s2]);
end
