#!/bin/sh
# Fails if any given binary holds a fused multiply-add instruction: the kernels round every
# product on its own, so none may appear, whatever target the lane code was compiled for.
# Usage: nofma_test.sh binary...
set -u
objdump=${OBJDUMP:-objdump}
status=0
for binary in "$@"; do
    found=$("$objdump" -d --no-show-raw-insn "$binary" | grep -E -c '\bv?f(n)?m(add|sub|addsub|subadd)[0-9]{3}[ps][sd]\b')
    if [ "$found" -ne 0 ]; then
        echo "$binary: $found fused multiply-add instructions"
        "$objdump" -d --no-show-raw-insn "$binary" | grep -E -m5 '\bv?f(n)?m(add|sub|addsub|subadd)[0-9]{3}[ps][sd]\b'
        status=1
    else
        echo "$binary: no fused multiply-add"
    fi
done
exit $status
