## -*- texinfo -*-
## @deftypefn  {} {} mexsig_demo ()
## @deftypefnx {} {} mexsig_demo (@var{folder})
## @deftypefnx {} {@var{result} =} mexsig_demo (@dots{})
## The whole chain on synthesised speech.
##
## espeak-ng speaks one sentence twice, slowly and quickly, word by word into WAV files in a
## scratch folder.  Each rendition goes through a filterbank of resonant biquad sections on an
## auditory frequency scale (@code{biqchain}), half-wave rectification and a gain control of
## four stages (@code{levrin}); averaging into 10 ms frames gives the features, channels x
## frames.  @code{pathfit} then aligns the two renditions.  The demo prints a summary and writes
## three PNG pictures into @var{folder} (default: the current folder), listed by
## @code{mexsig_demo_pictures}.  @var{result} holds the durations, the features, the path and where
## each word lies in both renditions.
## @seealso{biqchain, levrin, pathfit, mexsig_demo_pictures}
## @end deftypefn

function result = mexsig_demo (folder)
  if (nargin < 1)
    folder = pwd ();
  endif
  words = {"the", "quick", "brown", "fox", "jumps", "over", "the", "lazy", "dog"};
  rates = [120 200];                  # words per minute: slow and quick
  [status, ~] = system ("command -v espeak-ng");
  if (status != 0)
    ## A trailing newline keeps Octave from printing a traceback.
    error ("mexsig_demo: the speech demo needs espeak-ng to speak its sentence; install the Debian package espeak-ng (apt-get install espeak-ng)\n");
  endif
  if (! isfolder (folder))
    mkdir (folder);
  endif
  scratch = tempname ();
  mkdir (scratch);
  cleanup = onCleanup (@() remove_folder (scratch));

  for r = 1:2
    tic;
    [x{r}, fs, wordSpans{r}] = speak (words, rates(r), scratch);
    times(r, 1) = toc;
  endfor
  frameLength = round (0.010 * fs);
  [k, centres] = filterbank (fs);
  agc = [0.02 0.04 0.08 0.16; ...     # targets
         1 ./ (fs * [0.005 0.02 0.08 0.32])];   # epsilons: 5, 20, 80 and 320 ms
  for r = 1:2
    tic;
    y = biqchain (x{r}, k);
    times(r, 2) = toc;
    tic;
    y = max (y(2:end, :), 0);         # row 1 is the differentiated input alone
    times(r, 3) = toc;
    tic;
    [controlled, gains{r}] = gain_control (y, agc, frameLength);
    times(r, 4) = toc;
    tic;
    features{r} = frame_means (controlled, frameLength);
    times(r, 5) = toc;
  endfor
  tic;
  [cost, p1, p2] = pathfit (features{1}, features{2});
  alignTime = toc;

  for r = 1:2
    duration(r) = numel (x{r}) / fs;
    wordFrames{r} = mean (wordSpans{r}, 2) / frameLength + 0.5;
  endfor
  printf ("\"%s\" spoken at %d and %d words per minute: %.2f s and %.2f s\n", ...
          strjoin (words, " "), rates, duration);
  printf ("filterbank: %d resonant sections, %.0f Hz to %.0f Hz; levrin: %d stages; frames of %d samples (%.1f ms)\n", ...
          rows (k) - 1, centres(end), centres(1), columns (agc), frameLength, 1000 * frameLength / fs);
  printf ("features: %d x %d and %d x %d\n", size (features{1}), size (features{2}));
  printf ("pathfit: cost %.6g\n", cost);
  steps = {"espeak-ng", "biqchain", "rectify", "levrin", "frames"};
  printf ("time per step:    slow     quick\n");
  for s = 1:numel (steps)
    printf ("  %-10s %7.1f ms %7.1f ms\n", steps{s}, 1000 * times(:, s));
  endfor
  printf ("  %-10s %7.1f ms\n", "pathfit", 1000 * alignTime);
  printf ("word midpoints (frame in the slow rendition -> quick one, and where the path puts it):\n");
  for w = 1:numel (words)
    printf ("  %-6s %5.1f -> %5.1f  path %3d\n", words{w}, wordFrames{1}(w), wordFrames{2}(w), ...
            p1(round (wordFrames{1}(w))));
  endfor

  pictures = draw (folder, features, gains, agc(2, :), fs, frameLength, p1, centres, wordFrames, cost);
  printf ("pictures: %s\n", strjoin (pictures, ", "));
  if (nargout > 0)
    result = struct ("duration", duration, "features", {features}, "cost", cost, "p1", p1, ...
                     "p2", p2, "words", {words}, "wordFrames", {wordFrames}, ...
                     "pictures", {pictures});
  endif
end

## Speaks each word into its own WAV file and joins them, trimmed, with short pauses; spans(w, :)
## are the first and last sample of word w.
function [x, fs, spans] = speak (words, rate, scratch)
  x = [];
  spans = zeros (numel (words), 2);
  for w = 1:numel (words)
    file = fullfile (scratch, sprintf ("%d-%d.wav", rate, w));
    [status, out] = system (sprintf ("espeak-ng -s %d -w '%s' '%s'", rate, file, words{w}));
    if (status != 0)
      error ("mexsig_demo: espeak-ng failed: %s\n", out);
    endif
    [s, fs] = audioread (file);
    loud = find (abs (s) > 0.02 * max (abs (s)));
    s = s(loud(1):loud(end))';
    gap = zeros (1, round (fs * 0.06 * 160 / rate));
    spans(w, :) = numel (x) + numel (gap) + [1 numel(s)];
    x = [x gap s];
  endfor
  x = [x zeros(1, round (fs * 0.1))];
end

function remove_folder (folder)
  confirm_recursive_rmdir (false, "local");
  rmdir (folder, "s");
end

## A differentiator, then resonant sections from high to low frequency, equally spaced on the
## ERB-rate scale.  Each has its poles at its centre, a pair of zeros a little above it, and gain 1
## at 0 Hz, so every channel is a band-pass around its own centre.
function [k, centres] = filterbank (fs)
  erbRate = @(f) 21.4 * log10 (1 + 0.00437 * f);
  fromErbRate = @(e) (10 .^ (e / 21.4) - 1) / 0.00437;
  centres = fromErbRate (linspace (erbRate (6000), erbRate (100), 48))';
  bandwidth = 24.7 * (1 + 0.00437 * centres);             # one ERB
  pole = exp (-pi * bandwidth / fs) .* exp (2i * pi * centres / fs);
  zero = exp (-pi * 0.5 * bandwidth / fs) .* exp (2i * pi * 1.3 * centres / fs);
  b = [-2 * real(pole), abs(pole) .^ 2];
  a = [ones(48, 1), -2 * real(zero), abs(zero) .^ 2];
  a = a .* (1 + sum (b, 2)) ./ sum (a, 2);
  k = [1 -1 0 0 0; a b];
end

## levrin on the whole signal, a frame at a time with the state handed on (which gives the same
## bits as one call), so that the gain of every stage can be recorded per frame.
function [y, gains] = gain_control (x, agc, frameLength)
  nFrames = floor (columns (x) / frameLength);
  y = zeros (size (x));
  gains = zeros (columns (agc), nFrames);
  state = zeros (rows (x), columns (agc));
  for f = 1:nFrames
    idx = (f - 1) * frameLength + (1:frameLength);
    [y(:, idx), state] = levrin (x(:, idx), agc, state);
    gains(:, f) = mean (1 - state, 1)';
  endfor
end

function f = frame_means (y, frameLength)
  nFrames = floor (columns (y) / frameLength);
  f = squeeze (mean (reshape (y(:, 1:nFrames * frameLength), rows (y), frameLength, nFrames), 2));
end

function files = draw (folder, features, gains, epsilons, fs, frameLength, p1, centres, wordFrames, cost)
  ## gnuplot draws without a display; the caller's toolkit and warnings are put back afterwards.
  saved = {graphics_toolkit(), warning("off", "Octave:gnuplot-graphics")};
  restore = onCleanup (@() cellfun (@feval, {"graphics_toolkit", "warning"}, saved));
  graphics_toolkit ("gnuplot");
  pictures = mexsig_demo_pictures ();
  frameMs = 1000 * frameLength / fs;
  names = {"slow", "quick"};
  files = {};

  h = open_figure (pictures(1));
  top = max ([features{1}(:); features{2}(:)]);
  for r = 1:2
    panel (r, 0.68);
    imagesc ((0:columns (features{r}) - 1) * frameMs / 1000, 1:rows (features{r}), features{r}, [0 top]);
    colorbar;
    ticks = 1:8:numel (centres);
    set (gca, "ytick", ticks, "yticklabel", arrayfun (@(f) sprintf ("%.0f", f), centres(ticks), "uniformoutput", false));
    ylabel ("channel centre (Hz)");
    title (sprintf ("%s rendition after biqchain, rectification and levrin", names{r}));
  endfor
  xlabel ("time (s)");
  files{end + 1} = save_figure (h, folder, pictures(1));

  h = open_figure (pictures(2));
  for r = 1:2
    panel (r, 0.83);
    t = (1:columns (gains{r})) * frameMs / 1000;
    handles = plot (t, gains{r}', "linewidth", 1.5);
    ## Each line labelled at its right end; the legend of the headless toolkit covers the lines.
    for s = 1:rows (gains{r})
      text (t(end) * 1.01, 0.12 + 0.22 * (s - 1), sprintf ("stage %d, %.0f ms", s, 1000 / (fs * epsilons(s))), ...
            "color", get (handles(s), "color"), "fontsize", 11);
    endfor
    axis ([0 t(end) * 1.3 0 1.05]);
    ylabel ("mean gain");
    title (sprintf ("levrin: gain of each stage over the channels, %s rendition", names{r}));
  endfor
  xlabel ("time (s)");
  files{end + 1} = save_figure (h, folder, pictures(2));

  h = open_figure (pictures(3));
  f1 = features{1}; f2 = features{2};
  distance = sumsq (permute (f1, [2 3 1]) - permute (f2, [3 2 1]), 3);
  imagesc (distance);
  axis xy;
  colorbar;
  hold on;
  plot (p1, 1:columns (f1), "w-", "linewidth", 2);
  plot (wordFrames{2}, wordFrames{1}, "r+", "markersize", 10, "linewidth", 2);
  hold off;
  xlabel ("frame of the quick rendition");
  ylabel ("frame of the slow rendition");
  title (sprintf ("pathfit: path over the local distances (cost %.4g); + word midpoints", cost));
  files{end + 1} = save_figure (h, folder, pictures(3));
end

## Two panels, one above the other, with room between them for the upper one's ticks and the
## lower one's title (subplot's spacing lets them overlap in the headless toolkit).
function panel (r, width)
  axes ("position", [0.12, 0.61 - 0.47 * (r - 1), width, 0.3]);
end

function h = open_figure (picture)
  h = figure ("visible", "off", "position", [0 0 picture.width picture.height]);
end

function file = save_figure (h, folder, picture)
  file = fullfile (folder, picture.file);
  print (h, "-dpng", sprintf ("-S%d,%d", picture.width, picture.height), file);
  close (h);
end
