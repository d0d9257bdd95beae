#!/bin/sh
# The Octave package route: make the tarball, pkg install it into a scratch prefix, load it, run
# every function's tests and a demo, uninstall; its plug-ins give the same bytes as CMake's.
set -eu
top=$1
build=$2
work=$build/package-route
rm -rf "$work"
mkdir -p "$work/scratch"
tarball=$(sh "$top/tools/package.sh" "$work")
# The package installs oct-files where the Octave-native host is in the tree, else MEX files.
front=mex
[ -f "$top/src/octave/octhost.cc" ] && front=oct

octave() {
    (cd "$work/scratch" && octave-cli --no-gui --norc --quiet --no-window-system --eval "$1")
}
# The package builds without sanitizers, so its session needs no preloaded runtime (under which
# espeak-ng, run by demo mexsig, hangs); the CMake build's plug-ins may need one.
(unset LD_PRELOAD
 octave "addpath('$top/tests/octave'); package_route('$tarball', '$work/scratch', '$work/package.bin', '$front');")
octave "addpath('$build/mex', '$top/tests/octave'); route_outputs('$work/cmake.bin');" 2>/dev/null
if cmp -s "$work/cmake.bin" "$work/package.bin"; then
    echo "same bytes: CMake build and the installed package"
else
    echo "DIFFERENT bytes: CMake build and the installed package"
    exit 1
fi
