## demo_check (scratch): runs the demo in a fresh folder SCRATCH, as `./run demo` does in demo/,
## and checks every picture it promises (mexsig_demo_pictures): written, of the promised pixel
## size, and drawn: axes and text alone are grey, so at least 1% of the pixels must be in colour,
## in at least 16 distinct colours.
function demo_check (scratch)
  if (exist (scratch, "dir"))
    confirm_recursive_rmdir (false, "local");
    rmdir (scratch, "s");
  end
  mkdir (scratch);
  here = pwd ();
  unwind_protect
    cd (scratch);
    mexsig_demo ();
  unwind_protect_cleanup
    cd (here);
  end_unwind_protect

  failed = {};
  for p = mexsig_demo_pictures ()
    file = fullfile (scratch, p.file);
    if (! exist (file, "file"))
      failed{end + 1} = sprintf ("%s: not written", p.file);
      continue;
    end
    img = imread (file);
    px = double (reshape (img, [], size (img, 3)));
    inColour = max (px, [], 2) - min (px, [], 2) > 48;
    colours = numel (unique (px(inColour, :) * 256 .^ (0:columns (px) - 1)'));
    share = 100 * mean (inColour);
    printf ("%s: %d x %d pixels, %.1f%% in colour, %d distinct colours there\n", p.file, ...
            columns (img), rows (img), share, colours);
    if (columns (img) != p.width || rows (img) != p.height)
      failed{end + 1} = sprintf ("%s: %d x %d pixels, promised %d x %d", p.file, ...
                                 columns (img), rows (img), p.width, p.height);
    end
    if (share < 1 || colours < 16)
      failed{end + 1} = sprintf ("%s: %.2f%% of the pixels in %d colours: nothing drawn", ...
                                 p.file, share, colours);
    end
  end
  if (! isempty (failed))
    error ("demo_check: %s", strjoin (failed, "; "));
  end
end
