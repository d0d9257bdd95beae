#!/bin/sh
# The compile flags every build route adds, kept here only; prints them on one line.
# usage: sh tools/fpflags.sh [CXX [FLAGS...]]
#   CXX    the route's C++ compiler, a command that may carry options ("g++ -m32");
#          default: Octave's (mkoctfile -p CXX), else c++. The same flags suit its C compiler.
#   FLAGS  the route's own compile flags (-O3 -march=native, ...), used to probe the compiler.
# Always:                   -ffp-contract=off -fno-fast-math  (no fused multiply-add; NaN, Inf,
#                           subnormals and the order of operations kept)
# 32-bit x86:               -msse2 -mfpmath=sse  (double arithmetic in SSE registers, not x87)
# where the compiler stores wide constants wrongly under AVX-512 (avx512_fault.c beside this
# script shows it): -mtune-ctrl=^inter_unit_moves_to_vec, which turns off the faulty rewrite.
# Why a flag is added goes to stderr. Needs only sh and the compiler.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ge 1 ] && [ -n "$1" ]; then
    cxx=$1
    shift
elif command -v mkoctfile >/dev/null 2>&1; then
    cxx=$(mkoctfile -p CXX)
else
    cxx=c++
fi
route="$*"
cure="-mtune-ctrl=^inter_unit_moves_to_vec"

flags="-ffp-contract=off -fno-fast-math"
# shellcheck disable=SC2086
macros=$(echo | $cxx $route -dM -E -x c++ - 2>/dev/null) ||
    { echo "fpflags.sh: '$cxx $route' does not run as a C++ compiler" >&2; exit 1; }
case $macros in *"#define __i386__ "*) flags="$flags -msse2 -mfpmath=sse" ;; esac
case $macros in *"#define __x86_64__ "*|*"#define __i386__ "*) ;; *) echo "$flags"; exit 0 ;; esac

work=$(mktemp -d "${TMPDIR:-/tmp}/mexsig-fpflags.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Builds the reproducer at -O2 and at -O3 (the route's own flags after, so they win) with the
# given extra flags and runs it: 1 if either run shows the fault, 125 if it does not build,
# otherwise the exit status of the last run.
probe() {
    result=0
    for level in -O2 -O3; do
        # shellcheck disable=SC2086
        $cxx $level $route $flags "$@" -x c++ -o "$work/probe" "$here/avx512_fault.c" \
            >/dev/null 2>&1 || return 125
        result=0
        "$work/probe" >/dev/null 2>&1 || result=$?
        [ $result -eq 1 ] && return 1
    done
    return $result
}

status=0
probe || status=$?
case $status in
    0|125) ;;
    1)
        cured=0
        probe "$cure" || cured=$?
        if [ $cured -ne 0 ]; then
            echo "fpflags.sh: $cxx stores wide constants wrongly under AVX-512 ($here/avx512_fault.c)" \
                 "and $cure does not cure it; use another compiler" >&2
            exit 1
        fi
        echo "fpflags.sh: $cxx stores wide constants wrongly under AVX-512 ($here/avx512_fault.c);" \
             "adding $cure, which cures it" >&2
        flags="$flags $cure" ;;
    *)
        # This CPU cannot show the fault (no AVX-512, or the probe cannot run here), but the code
        # built may run where it can: a compiler that has the cure's option gets it.
        if probe "$cure" >/dev/null 2>&1 || [ $? -ne 125 ]; then
            echo "fpflags.sh: cannot run the AVX-512 probe here; adding $cure as a precaution" >&2
            flags="$flags $cure"
        fi ;;
esac
echo "$flags"
