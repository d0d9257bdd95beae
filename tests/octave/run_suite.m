## run_suite (file): runs the %!test blocks of file with Octave's test() and exits with 0 only
## when every block passed. A failing %!shared block is not counted by test() itself, so any
## "!!!!!" line in its report counts as a failure too.
function run_suite (file)
  log = [tempname() '.log'];
  fid = fopen (log, 'w');
  [n, nmax] = test (file, 'quiet', fid);
  fclose (fid);
  report = fileread (log);
  delete (log);
  printf ('%s', report);
  broken = numel (strfind (report, '!!!!!'));
  failed = max (nmax - n, broken);
  printf ('%d passed, %d failed\n', max (0, nmax - failed), failed);
  exit (double (failed > 0 || nmax == 0));
end
