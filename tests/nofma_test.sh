#!/bin/sh
# No fused multiply-add anywhere in the built kernels: every product is rounded by itself. The
# files are disassembled whole, so every lane type compiled into them is checked, including
# those this CPU cannot run.
set -eu
objdump=${OBJDUMP:-objdump}
status=0
for file in "$@"; do
    # The mnemonic after the address: x86 vfmadd/vfmsub/vfnmadd/vfnmsub (and FMA4), AArch64
    # fmadd/fmsub/fnmadd/fnmsub and the vector fmla/fmls.
    fused=$("$objdump" -d --no-show-raw-insn "$file" |
        grep -Ei '^[[:space:]]*[0-9a-f]+:[[:space:]]+(v?fn?m(add|sub)|fml[as])[a-z0-9.]*([[:space:]]|$)' || true)
    if [ -n "$fused" ]; then
        echo "$file has fused multiply-add instructions:"
        echo "$fused" | head -20
        status=1
    else
        lanes=$("$objdump" -d --no-show-raw-insn "$file" | grep -Eo '%[xyz]mm' | sort -u | tr -d '%' | tr '\n' ' ')
        echo "$(basename "$file"): no fused multiply-add (registers used: $lanes)"
    fi
done
exit $status
