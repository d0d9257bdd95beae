#!/bin/sh
# Prints the floating-point flags of every build route on one line, for routes without CMake
# (the pip build): sh tools/fpflags.sh [CXX [FLAGS...]]. The flags themselves live in
# cmake/fpflags.cmake; FLAGS, the route's own compile flags, are accepted and not needed here.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cxx=${1:-${CXX:-c++}}
case "$($cxx -dumpmachine 2>/dev/null)" in
    i?86-*) x86_32=ON ;;
    *) x86_32=OFF ;;
esac
if command -v cmake >/dev/null 2>&1; then
    cmake -DMEXSIG_X86_32=$x86_32 -P "$root/cmake/fpflags.cmake"
elif [ $x86_32 = ON ]; then
    echo "-ffp-contract=off -fno-fast-math -msse2 -mfpmath=sse"
else
    echo "-ffp-contract=off -fno-fast-math"
fi
