## The speech demo, run headless: what the alignment of the slow and the quick rendition must
## show (the demo test, demo_check, holds its pictures to their promises). The pictures stay in
## the build folder's demo-test/ for a look.

%!shared r, folder
%! addpath (fullfile (getenv ("MEXSIG_SOURCE"), "demo"));
%! folder = fullfile (getenv ("MEXSIG_BUILD"), "demo-test");
%! r = mexsig_demo (folder);

%!test
%! ## The path runs corner to corner, never backwards, and its overall slope is the ratio of the
%! ## durations within 10%.
%! [n, m] = deal (columns (r.features{1}), columns (r.features{2}));
%! assert ([r.p1([1 end]) r.p2([1 end])], [1 m 1 n]);
%! assert (all (diff (r.p1) >= 0) && all (diff (r.p2) >= 0));
%! fit = polyfit (1:n, r.p1, 1);
%! ratio = r.duration(2) / r.duration(1);
%! assert (abs (fit(1) / ratio - 1) < 0.1, sprintf ("slope %.3f, duration ratio %.3f", fit(1), ratio));
%! assert (ratio < 0.8, "the two speaking rates are not clearly different");

%!test
%! ## Under the path, the midpoint of each word in the slow rendition lands within a few frames of
%! ## the same word's midpoint in the quick one.
%! slow = round (r.wordFrames{1});
%! miss = abs (r.p1(slow) - r.wordFrames{2}(:)');
%! assert (numel (r.words) >= 5);
%! assert (max (miss) <= 4, sprintf ("word '%s' off by %.1f frames", r.words{find (miss == max (miss), 1)}, max (miss)));

%!test
%! ## Without espeak-ng: one clear line naming the package, no traceback, and a failing exit.
%! octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%! call = sprintf ("addpath ('%s'); mexsig_demo ('%s')", fullfile (getenv ("MEXSIG_SOURCE"), "demo"), tempname ());
%! nowhere = tempname ();                # Octave puts its exec path, /usr/bin too, before PATH
%! [status, shown] = system (sprintf ("PATH='%s' OCTAVE_EXEC_PATH='%s' '%s' --norc --quiet --no-window-system --eval \"%s\" 2>&1", ...
%!                                    nowhere, nowhere, octave, call));
%! assert (status != 0);
%! assert (! isempty (strfind (shown, "error: mexsig_demo: the speech demo needs espeak-ng")), shown);
%! assert (! isempty (strfind (shown, "install the Debian package espeak-ng")), shown);
%! assert (isempty (strfind (shown, "called from")), shown);
