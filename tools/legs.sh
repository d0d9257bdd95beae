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
    # CTest's summary lines (one row each), else a line saying the leg was skipped and why.
    notes=$(grep -E '^[0-9]+% tests passed| skipped: ' "$logs/$leg.log" || true)
    row=$(printf '%-14s %-7s %5ss' "$leg" "$result" "$seconds")
    if [ -z "$notes" ]; then
        table="$table$row
"
    else
        table="$table$(echo "$notes" | awk -v row="$row" '{ printf "%s  %s\n", NR == 1 ? row : sprintf("%29s", ""), $0 }')
"
    fi
done

echo
echo "=== legs of the test command (logs in $logs/)"
printf '%s' "$table"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
