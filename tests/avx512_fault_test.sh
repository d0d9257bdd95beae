#!/bin/sh
# The reproducer tools/avx512_fault.c catches the compiler's AVX-512 fault: built without the cure
# it fails exactly when the generated code broadcasts a general register into the wide store
# (the fault itself, seen in the assembly); built with the flags of tools/fpflags.sh it passes.
# usage: avx512_fault_test.sh SOURCE_DIR CXX [FLAGS...]
set -eu
top=$1
cxx=$2
shift 2
if ! grep -qw avx512f /proc/cpuinfo; then
    echo "skipped: this CPU has no AVX-512F, so the fault cannot show"
    exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/mexsig-avx512.XXXXXX")
trap 'rm -rf "$work"' EXIT
source=$top/tools/avx512_fault.c
fp=$(sh "$top/tools/fpflags.sh" "$cxx" "$@" 2>/dev/null)
plain=$(echo "$fp" | sed 's/ *-mtune-ctrl=[^ ]*//')

# GCC 12.2, the compiler this was found with, has the fault: there the reproducer must catch it.
version=$(echo '__clang__ __GNUC__.__GNUC_MINOR__' | $cxx -E -P -x c++ - 2>/dev/null | tr -d ' ')
status=0
for level in -O2 -O3; do
    # shellcheck disable=SC2086
    $cxx $level "$@" $plain -x c++ -S -o "$work/plain.s" "$source"
    # shellcheck disable=SC2086
    $cxx $level "$@" $plain -x c++ -o "$work/plain" "$source"
    # shellcheck disable=SC2086
    $cxx $level "$@" $fp -x c++ -o "$work/cured" "$source"
    run=0
    "$work/plain" || run=$?
    if grep -Eq 'vpbroadcast[bwdq][[:space:]]+%[re]?[a-z0-9]+, %[yz]mm' "$work/plain.s"; then
        seen=1
    else
        seen=0
    fi
    echo "$level: without the cure the reproducer exits $run; broadcast from a register in the code: $seen"
    if [ "$version" = "__clang__12.2" ] && [ "$run" != 1 ]; then
        echo "  GCC 12.2 has the fault, but the reproducer does not catch it"
        status=1
    fi
    if [ "$run" != "$seen" ]; then
        echo "  the reproducer and the generated code disagree"
        status=1
    fi
    if [ "$seen" = 1 ] && [ "$plain" = "$fp" ]; then
        echo "  the fault shows but tools/fpflags.sh adds no cure"
        status=1
    fi
    cured=0
    "$work/cured" || cured=$?
    echo "$level: with the flags '$fp' it exits $cured"
    [ "$cured" = 0 ] || status=1
done
exit $status
