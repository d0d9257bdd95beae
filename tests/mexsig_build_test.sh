#!/bin/sh
# mexsig_build under Octave's mex: all four plug-ins and their help files land in the named
# folder, the environment is left as it was, and the plug-ins give the same bytes as CMake's.
set -eu
top=$1
build=$2
work=$build/mexsig-build-route
rm -rf "$work"
mkdir -p "$work"

octave() {
    (cd "$work" && octave-cli --no-gui --norc --quiet --no-window-system --eval "$1")
}
octave "
  setenv ('CXXFLAGS', '-O1 -g');
  addpath ('$top');
  mexsig_build ('$work/out');
  assert (getenv ('CXXFLAGS'), '-O1 -g');
  assert (getenv ('CFLAGS'), '');
  addpath ('$work/out', '$top/tests/octave');
  for f = {'biqchain', 'levrin', 'unlevrin', 'pathfit'}
    assert (strcmp (which (f{1}), fullfile ('$work/out', [f{1} '.mex'])), [f{1} ' not built']);
    assert (! isempty (strfind (evalc (['help ' f{1}]), [f{1} ' ('])), ['help ' f{1} ' shows no text']);
  end
  route_outputs ('$work/mexsig_build.bin');
"
octave "addpath('$build/mex', '$top/tests/octave'); route_outputs('$work/cmake.bin');" 2>/dev/null
if cmp -s "$work/cmake.bin" "$work/mexsig_build.bin"; then
    echo "same bytes: CMake build and mexsig_build"
else
    echo "DIFFERENT bytes: CMake build and mexsig_build"
    exit 1
fi
