## The mexsig demo: a generated signal through the plug-ins, with a summary and a plot.
function mexsig_demo ()
  randn ("seed", 1);
  fs = 8000;
  t = (0:2 * fs - 1) / fs;
  x = sin (2 * pi * (100 + 900 * t) .* t) + 0.3 * randn (size (t));

  ## Four resonant sections, each a peak filter a little higher than the one before.
  centre = [700 800 900 1000];
  k = zeros (numel (centre), 5);
  for c = 1:numel (centre)
    w = 2 * pi * centre(c) / fs;  r = 0.8;
    k(c, :) = [(1 - r) 0 -(1 - r) -2 * r * cos(w) r * r];
  end

  [y, state] = biqchain (x, k);
  ## The same signal in pieces of 1000 samples, the state handed on.
  s = zeros (numel (centre), 2);
  yp = zeros (size (y));
  for first = 1:1000:numel (x)
    idx = first:min (first + 999, numel (x));
    [yp(:, idx), s] = biqchain (x(idx), k, s);
  end

  printf ("biqchain: %d samples through %d sections\n", numel (x), rows (k));
  printf ("  section %d: rms %.4f\n", [1:rows(k); sqrt(mean (y .^ 2, 2))']);
  printf ("  in pieces of 1000: outputs identical %d, final state identical %d\n", ...
          isequal (yp, y), isequal (s, state));

  warning ("off", "Octave:gnuplot-graphics");
  graphics_toolkit ("gnuplot");
  figure ("visible", "off");
  n = 1:800;
  plot (t(n), y(:, n) + (0:rows (k) - 1)' * 0.6);
  xlabel ("time (s)"); ylabel ("section output (offset)");
  title ("biqchain: output after each section");
  legend (arrayfun (@(c) sprintf ("after section %d", c), 1:rows (k), "UniformOutput", false));
  print ("-dpng", "biqchain.png");
  printf ("plot written to demo/biqchain.png\n");
end
