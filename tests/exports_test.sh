#!/bin/sh
# Each built plug-in exports mexFunction and mexVersion (and pathfit its kernel) as C symbols,
# and none of its internal routines. Each oct-file (second folder, if given) exports only the
# installer Octave looks up, so its gateway and host operations cannot meet Octave's MEX API.
set -eu
dir=$1
octdir=${2:-}
status=0
count=0
for file in "$dir"/*.mex "$dir"/*.mexa64; do
    [ -e "$file" ] || continue
    count=$((count + 1))
    name=$(basename "${file%.*}")
    want="mexFunction mexVersion"
    [ "$name" = pathfit ] && want="$want pathfit"
    exported=$(nm -D --defined-only "$file" | awk '$2 == "T" { sub(/@.*/, "", $3); print $3 }')
    for symbol in $want; do
        if ! echo "$exported" | grep -qx "$symbol"; then
            echo "$name: $symbol is not exported as a C function"; status=1
        fi
    done
    internal=$(echo "$exported" | grep -E 'mexsig|CheckArguments|Run$|^levrin$' || true)
    if [ -n "$internal" ]; then
        echo "$name exports internal routines: $internal"; status=1
    fi
    [ $status -eq 0 ] && echo "$name exports: $(echo $exported)"
done
[ $count -gt 0 ] || { echo "no plug-ins in $dir"; status=1; }
if [ -n "$octdir" ]; then
    for file in "$octdir"/*.oct; do
        name=$(basename "$file" .oct)
        exported=$(nm -D --defined-only "$file" | awk '{ print $3 }' | grep -v '^$' || true)
        if [ "$exported" != "G$name" ]; then
            echo "$name.oct exports $(echo $exported), not G$name alone"; status=1
        else
            echo "$name.oct exports: $exported"
        fi
    done
fi
exit $status
