#!/bin/sh
# Builds one plug-in with the host's own wrapper, no CMake, with the project's floating-point flags.
# usage: tools/mkmex.sh NAME [OUTDIR [EXTRA_FLAGS...]]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
name=$1
out=${2:-.}
[ $# -ge 2 ] && shift 2 || shift $#

cxx=$(mkoctfile -p CXX)
if echo | $cxx -dM -E -x c++ - | grep -q '__i386__'; then x86_32=ON; else x86_32=OFF; fi
flags=$(cmake -DMEXSIG_X86_32=$x86_32 -P "$top/cmake/fpflags.cmake")

mkdir -p "$out"
CXXFLAGS="-O2 $flags $*" CFLAGS="-O2 $flags $*" \
    mkoctfile --mex "$top/src/mex/$name.cpp" "$top/src/mex/mexversion.c" -o "$out/$name.mex"
