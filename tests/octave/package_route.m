## package_route (tarball, scratch, outputs, front): installs the Octave package into the scratch
## folder (prefix and package lists alike, so the user's own list is never touched), loads it,
## checks that each function is the package's compiled file of type front ("mex" or "oct") and
## that help, every function's tests and the demos work, writes route_outputs of the installed
## plug-ins to the file outputs, and uninstalls. Exits non-zero at the first step that fails.
function package_route (tarball, scratch, outputs, front)
  functions = {"biqchain", "levrin", "unlevrin", "pathfit"};
  failed = {};
  pkg ("prefix", fullfile (scratch, "pkgs"), fullfile (scratch, "pkgs"));
  pkg ("local_list", fullfile (scratch, "local_list"));
  pkg ("global_list", fullfile (scratch, "global_list"));
  step ("install", @() pkg ("install", tarball));
  step ("load", @() pkg ("load", "mexsig"));

  for f = functions
    where = which (f{1});
    if (isempty (regexp (where, ['\.' front '$'], "once")) || ! strncmp (where, scratch, numel (scratch)))
      fail (sprintf ("%s is not the package's compiled function: '%s'", f{1}, where));
    endif
    text = evalc (sprintf ("help %s", f{1}));
    if (isempty (strfind (text, sprintf ("%s (", f{1}))) || ! isempty (strfind (text, "not documented")))
      fail (sprintf ("help %s does not show its text", f{1}));
    endif
    log = [tempname() ".log"];
    fid = fopen (log, "w");
    [n, nmax] = test (f{1}, "quiet", fid);
    fclose (fid);
    report = fileread (log);
    delete (log);
    if (nmax == 0)
      fail (sprintf ("test %s found no tests:\n%s", f{1}, report));
    elseif (n < nmax || ! isempty (strfind (report, "!!!!!")))
      fail (sprintf ("test %s: %d of %d passed\n%s", f{1}, n, nmax, report));
    endif
    printf ("test %s: %d of %d passed\n", f{1}, n, nmax);
  endfor

  ## Every demo is there; pathfit's and the speech demo run.
  for f = [functions {"mexsig"}]
    [code, idx] = test (f{1}, "grabdemo");
    if (numel (idx) < 2)
      fail (sprintf ("demo %s finds no demo", f{1}));
    endif
  endfor
  demos = {"pathfit", "cost "; "mexsig", "pictures: "};
  for d = 1:rows (demos)
    shown = evalc (["demo " demos{d, 1}]);
    if (isempty (strfind (shown, demos{d, 2})) || ! isempty (strfind (shown, "failed")))
      fail (sprintf ("demo %s did not run:\n%s", demos{d, 1}, shown));
    endif
    printf ("demo %s ran\n", demos{d, 1});
  endfor

  route_outputs (outputs);
  step ("unload", @() pkg ("unload", "mexsig"));
  step ("uninstall", @() pkg ("uninstall", "mexsig"));
  if (! isempty (pkg ("list")) || exist ("biqchain") != 0)
    fail ("the package is still installed after pkg uninstall");
  endif
  printf ("installed, loaded, tested, uninstalled\n");
end

function step (name, action)
  try
    action ();
  catch e
    fail (sprintf ("pkg %s failed: %s", name, e.message));
  end
end

function fail (message)
  fprintf (stderr, "package route: %s\n", message);
  exit (1);
end
