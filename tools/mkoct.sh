#!/bin/sh
# Builds one oct-file with Octave's mkoctfile alone, no CMake: the gateway src/mex/NAME.cpp on the
# Octave-native host layer (src/octave), with the project's flags, into OUTDIR (default: the
# current folder), and its help file beside it.
# usage: tools/mkoct.sh NAME [OUTDIR [EXTRA_FLAGS...]]
# CXXFLAGS, if set, stands for the host's own flags (default: mkoctfile's); -std=c++17 and the
# floating-point flags (tools/fpflags.sh) come after them, EXTRA_FLAGS last.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: tools/mkoct.sh NAME [OUTDIR [EXTRA_FLAGS...]]" >&2; exit 2; }
name=$1
out=${2:-.}
[ $# -ge 2 ] && shift 2 || shift $#
[ -f "$top/src/octave/${name}_oct.cc" ] || { echo "tools/mkoct.sh: no oct-file '$name' in src/octave" >&2; exit 2; }

cxx=$(mkoctfile -p CXX)
host_cxx=${CXXFLAGS-$(mkoctfile -p CXXFLAGS)}
fp=$(sh "$top/tools/fpflags.sh" "$cxx" $host_cxx "$@")

mkdir -p "$out"
# -iquote puts our mex.h before Octave's for the gateway; the version script exports G<name> only.
CXXFLAGS="$host_cxx -std=c++17 $fp $*" mkoctfile -iquote "$top/src/octave" \
    -Wl,--version-script="$top/src/octave/octfile.map" \
    "$top/src/octave/${name}_oct.cc" "$top/src/octave/octhost.cc" "$top/src/mex/$name.cpp" \
    -o "$out/$name.oct"
cp "$top/inst/$name.m" "$out/"
