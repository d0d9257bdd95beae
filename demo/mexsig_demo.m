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
  ## Gain control of the section outputs, and back.
  agc = [0.05 0.1 0.2; 0.02 0.01 0.005];          # [targets; epsilons] of three stages
  controlled = levrin (y, agc);
  restored = unlevrin (controlled, agc);
  printf ("levrin: %d channels through %d gain stages; unlevrin restores |y|\n", ...
          rows (y), columns (agc));
  printf ("  largest reconstruction error %.3g\n", max (abs (restored(:) - abs (y(:)))));
  ## The overall gain of each channel every 100 samples, the state handed on.
  block = 100;
  nBlocks = floor (columns (y) / block);
  gains = zeros (rows (y), nBlocks);
  agcState = zeros (rows (y), columns (agc));
  for b = 1:nBlocks
    [~, agcState] = levrin (y(:, (b - 1) * block + (1:block)), agc, agcState);
    gains(:, b) = prod (1 - agcState, 2);
  end

  figure ("visible", "off");
  subplot (2, 1, 1);
  n = 1:800;
  plot (t(n), y(:, n) + (0:rows (k) - 1)' * 0.6);
  xlabel ("time (s)"); ylabel ("section output (offset)");
  title ("biqchain: output after each section");
  labels = arrayfun (@(c) sprintf ("after section %d", c), 1:rows (k), "UniformOutput", false);
  legend (labels);
  subplot (2, 1, 2);
  plot ((1:nBlocks) * block / fs, gains.');
  xlabel ("time (s)"); ylabel ("gain, all stages");
  title ("levrin: gain of each section output");
  legend (labels);
  write_picture ("biqchain.png");

  align_demo ();
end

## Two versions of one feature sequence, the second slowed down unevenly, aligned by pathfit.
function align_demo ()
  t = linspace (0, 1, 60);
  s1 = [sin(2*pi*3*t); cos(2*pi*2*t); t];
  u = linspace (0, 1, 90) .^ 1.3;
  s2 = [sin(2*pi*3*u); cos(2*pi*2*u); u];
  [err, p1, p2] = pathfit (s1, s2);
  printf ("pathfit: alignment cost %.6g over %d x %d frames\n", err, columns (s1), columns (s2));
  printf ("  frame 30 of s1 matches frame %d of s2; frame 45 of s2 matches frame %d of s1\n", ...
          p1(30), p2(45));

  d = squeeze (sum ((permute (s1, [2 3 1]) - permute (s2, [3 2 1])) .^ 2, 3));
  figure ("visible", "off");
  imagesc (d); axis xy; colorbar; hold on;
  plot (p1, 1:columns (s1), "w-", "linewidth", 2);
  xlabel ("frame of s2"); ylabel ("frame of s1");
  title (sprintf ("pathfit: path over the local distances, cost %.4g", err));
  write_picture ("pathfit.png");
end

## Prints the current figure into one of the promised pictures, at its promised size.
function write_picture (file)
  pictures = mexsig_demo_pictures ();
  p = pictures(strcmp ({pictures.file}, file));
  print ("-dpng", sprintf ("-S%d,%d", p.width, p.height), p.file);
  printf ("plot written to %s (%d x %d)\n", fullfile (pwd (), p.file), p.width, p.height);
end
