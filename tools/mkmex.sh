#!/bin/sh
# Builds one plug-in with Octave's wrapper alone (no CMake), with the project's flags, into OUTDIR
# (default: the current folder), and puts its help file beside it, where `help NAME` finds it.
# usage: tools/mkmex.sh NAME [OUTDIR [EXTRA_FLAGS...]]
# CXXFLAGS and CFLAGS, if set, stand for the host's own flags (default: mkoctfile's); -std=c++17
# and the floating-point flags (tools/fpflags.sh) come after them, EXTRA_FLAGS last.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: tools/mkmex.sh NAME [OUTDIR [EXTRA_FLAGS...]]" >&2; exit 2; }
name=$1
out=${2:-.}
[ $# -ge 2 ] && shift 2 || shift $#
[ -f "$top/src/mex/$name.cpp" ] || { echo "tools/mkmex.sh: no plug-in '$name' in src/mex" >&2; exit 2; }

cxx=$(mkoctfile -p CXX)
host_cxx=${CXXFLAGS-$(mkoctfile -p CXXFLAGS)}
host_c=${CFLAGS-$(mkoctfile -p CFLAGS)}
fp=$(sh "$top/tools/fpflags.sh" "$cxx" $host_cxx "$@")

mkdir -p "$out"
CXXFLAGS="$host_cxx -std=c++17 $fp $*" CFLAGS="$host_c $fp $*" \
    mkoctfile --mex "$top/src/mex/$name.cpp" "$top/src/mex/mexversion.c" -o "$out/$name.mex"
if [ -f "$top/inst/$name.m" ]; then
    cp "$top/inst/$name.m" "$out/$name.m"
fi
