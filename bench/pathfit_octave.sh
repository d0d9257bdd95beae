#!/bin/sh
# Times the built pathfit plug-in in octave-cli against the plain documented loop (built here as
# a MEX file from the reference) in the same run: 2000 x 2000 random frames, K = 13, 1 and 0,
# the two taken in turn, best of REPS (default 3), ns per cell, and checks that both give the same
# results. Pin it for one core:
#   taskset -c 3 bench/pathfit_octave.sh [build]      (MEXSIG_THREADS=1 is set here)
# On a machine whose speed drifts (a shared VM), more rounds give steadier figures: REPS=9.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$build/bench-octave
mkdir -p "$out"
fpflags=$(sh "$root/tools/fpflags.sh" "$(mkoctfile -p CXX)" 2>/dev/null)
(cd "$out" && CXXFLAGS="-O2 -std=c++17 $fpflags" mkoctfile --mex -I"$root/tests/reference" \
   -o pathfit_plain.mex "$root/bench/pathfit_plain_mex.cpp" >/dev/null)
reps=${REPS:-3}
MEXSIG_THREADS=${MEXSIG_THREADS:-1} octave-cli --no-gui --norc --quiet --eval "
addpath('$build/mex'); addpath('$out');
n = 2000; rand('twister', 1);
for k = [13 1 0]
  s1 = 2 * rand(k, n) - 1; s2 = 2 * rand(k, n) - 1;
  t = [inf inf];
  for r = 1:$reps
    tic; [e1, a1, b1] = pathfit(s1, s2); t(1) = min(t(1), toc);
    tic; [e2, a2, b2] = pathfit_plain(s1, s2); t(2) = min(t(2), toc);
  end
  assert(isequal(e1, e2) && isequal(a1, a2) && isequal(b1, b2));
  printf('K = %2d: pathfit %6.2f ns/cell, plain loop %6.2f ns/cell, ratio %5.2f\n', ...
         k, 1e9 * t(1) / n^2, 1e9 * t(2) / n^2, t(2) / t(1));
end"
