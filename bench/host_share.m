## host_share: the host's share of a call and whole calls, MEX files against oct-files, same data,
## same run. The host's share is a call of hostprobe, which only creates and hands back the C x N
## and C x S results. From a build folder, on one pinned core:
##   taskset -c 3 octave-cli --norc --quiet ../bench/host_share.m
## (MEXSIG_BUILD names another build folder). Times are the best of `reps`, in ns per element of
## the C x N result.
build = getenv ('MEXSIG_BUILD');
if isempty (build)
  build = pwd ();
end
## A MEX file can be copied under another name and an oct-file cannot, so the MEX files run as
## <name>_mex beside the oct-files and both are timed in turn in one process.
renamed = tempname ();
mkdir (renamed);
for f = {'biqchain', 'levrin'}
  copyfile (fullfile (build, 'mex', [f{1} '.mex']), fullfile (renamed, [f{1} '_mex.mex']));
end
copyfile (fullfile (build, 'probe', 'mex', 'hostprobe.mex'), fullfile (renamed, 'hostprobe_mex.mex'));
addpath (fullfile (build, 'oct'), fullfile (build, 'probe', 'oct'), renamed);

N = 2e5;
S = 3;
reps = 7;
randn ('seed', 1);
rand ('seed', 1);

function best = fastest (f, reps)
  best = Inf;
  for r = 1:reps
    t = tic ();
    [y, s] = f ();
    best = min (best, toc (t));
    clear y s;
  end
end

printf ('N = %d, best of %d, ns per element of the C x N result\n', N, reps);
printf ('%-9s %4s | %9s %9s | %9s %9s %7s | %7s\n', 'plug-in', 'C', 'host MEX', 'host oct', ...
        'call MEX', 'call oct', 'MEX/oct', 'zeros');
for plugin = {'biqchain', 'levrin'}
  for C = [1 8 100]
    if strcmp (plugin{1}, 'biqchain')
      x = randn (1, N);
      k = [0.2 * rand(C, 3), 0.3 * rand(C, 2) - 0.15];
      probe = {x, C, N, 2};
    else
      x = abs (randn (C, N));
      k = [0.5 1 2; 0.01 0.05 0.2];
      probe = {x, C, N, S};
    end
    mexf = str2func ([plugin{1} '_mex']);
    octf = str2func (plugin{1});
    [ym, sm] = mexf (x, k);
    [yo, so] = octf (x, k);
    if ! (isequal (typecast (ym(:), 'uint64'), typecast (yo(:), 'uint64')) ...
          && isequal (typecast (sm(:), 'uint64'), typecast (so(:), 'uint64')))
      error ('host_share: %s gives other bits as an oct-file at C = %d', plugin{1}, C);
    end
    clear ym sm yo so;
    hm = fastest (@() hostprobe_mex (probe{:}), reps);
    ho = fastest (@() hostprobe (probe{:}), reps);
    cm = fastest (@() mexf (x, k), reps);
    co = fastest (@() octf (x, k), reps);
    z = fastest (@() deal (zeros (C, N), zeros (C, probe{4})), reps);
    per = 1e9 / (C * N);
    printf ('%-9s %4d | %9.2f %9.2f | %9.2f %9.2f %7.2f | %7.2f\n', plugin{1}, C, hm * per, ...
            ho * per, cm * per, co * per, cm / co, z * per);
  end
end
confirm_recursive_rmdir (false, 'local');
rmdir (renamed, 's');
