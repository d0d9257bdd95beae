#!/bin/sh
# Every plug-in built with the host's wrapper alone (tools/mkmex.sh, and as an oct-file
# tools/mkoct.sh), also at -O3 -march=native and with host flags that select C++11 (as
# MATLAB's do), gives the same bytes as the CMake build of the MEX files, with its help file
# beside it; so do the CMake oct-files.
set -eu
top=$1
build=$2
route=$build/route
plugins=$(cd "$build/mex" && ls *.mex | sed 's/\.mex$//')
rm -rf "$route"

status=0
for p in $plugins; do
    "$top/tools/mkmex.sh" "$p" "$route/plain"
    "$top/tools/mkmex.sh" "$p" "$route/native" -O3 -march=native
    CXXFLAGS="-O2 -std=c++11" "$top/tools/mkmex.sh" "$p" "$route/cxx11"
    if ! cmp -s "$top/inst/$p.m" "$route/plain/$p.m"; then
        echo "no help file beside $route/plain/$p.mex"; status=1
    fi
    "$top/tools/mkoct.sh" "$p" "$route/oct-plain"
    "$top/tools/mkoct.sh" "$p" "$route/oct-native" -O3 -march=native
done

run() {
    octave-cli --no-gui --norc --quiet --no-window-system \
        --eval "addpath('$1', '$top/tests/octave'); route_outputs('$2');" 2>/dev/null
}
run "$build/mex" "$route/cmake.bin"
ln -sfn "$build/oct" "$route/cmake-oct"
for variant in plain native cxx11 oct-plain oct-native cmake-oct; do
    run "$route/$variant" "$route/$variant.bin"
    if cmp -s "$route/cmake.bin" "$route/$variant.bin"; then
        echo "same bytes: CMake MEX build and $variant build"
    else
        echo "DIFFERENT bytes: CMake MEX build and $variant build"
        status=1
    fi
done
# The comparison has teeth: where the CPU has FMA, letting GCC fuse changes the bytes.
if grep -qw fma /proc/cpuinfo; then
    for p in $plugins; do
        "$top/tools/mkmex.sh" "$p" "$route/fused" -O3 -march=native -ffp-contract=fast
    done
    run "$route/fused" "$route/fused.bin"
    if cmp -s "$route/cmake.bin" "$route/fused.bin"; then
        echo "a fused build gave the same bytes: the comparison cannot see fusing"; status=1
    else
        echo "a fused build differs, as it should"
    fi
fi
[ -s "$route/cmake.bin" ] || { echo "no output written"; status=1; }
exit $status
