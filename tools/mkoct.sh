#!/bin/sh
# Builds one oct-file with Octave's mkoctfile alone, no CMake: the gateway src/mex/NAME.cpp on the
# Octave-native host layer (src/octave), with the project's floating-point flags, and its help
# file beside it.
# usage: tools/mkoct.sh NAME [OUTDIR [EXTRA_FLAGS...]]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
name=$1
out=${2:-.}
[ $# -ge 2 ] && shift 2 || shift $#

if [ -f "$top/tools/fpflags.sh" ]; then
  flags=$(sh "$top/tools/fpflags.sh")
else
  cxx=$(mkoctfile -p CXX)
  if echo | $cxx -dM -E -x c++ - | grep -q '__i386__'; then x86_32=ON; else x86_32=OFF; fi
  flags=$(cmake -DMEXSIG_X86_32=$x86_32 -P "$top/cmake/fpflags.cmake")
fi

mkdir -p "$out"
# -iquote puts our mex.h before Octave's for the gateway; the version script exports G<name> only.
CXXFLAGS="-O2 $flags $*" mkoctfile -iquote "$top/src/octave" \
    -Wl,--version-script="$top/src/octave/octfile.map" \
    "$top/src/octave/${name}_oct.cc" "$top/src/octave/octhost.cc" "$top/src/mex/$name.cpp" \
    -o "$out/$name.oct"
cp "$top/inst/$name.m" "$out/"
