#!/bin/sh
# Runs each leg of the test command (a make target) to its end, whatever the others did, then
# prints a table of their results. Fails if any leg failed.
# usage: tools/legs.sh LEG...   (logs in build-legs/; MAKE from the environment, default make)
set -u
make=${MAKE:-make}
logs=${MEXSIG_LEG_LOGS:-build-legs}
mkdir -p "$logs"

table=""
passed=0
failed=0
for leg in "$@"; do
    echo "=== leg $leg"
    start=$(date +%s)
    { $make --no-print-directory "$leg" 2>&1; echo $? >"$logs/$leg.rc"; } | tee "$logs/$leg.log"
    rc=$(cat "$logs/$leg.rc")
    seconds=$(($(date +%s) - start))
    if [ "$rc" = 0 ]; then
        result=passed
        passed=$((passed + 1))
    else
        result=FAILED
        failed=$((failed + 1))
    fi
    # CTest's summary lines, else a line saying the leg was skipped and why.
    note=$(grep -E '^[0-9]+% tests passed| skipped: ' "$logs/$leg.log" | sed 's/^/ /' | tr '\n' ';' |
        sed 's/;$//')
    table="$table$(printf '%-14s %-7s %5ss %s' "$leg" "$result" "$seconds" "$note")
"
done

echo
echo "=== legs of the test command (logs in $logs/)"
printf '%s' "$table"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
