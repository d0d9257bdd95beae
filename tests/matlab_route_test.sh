#!/bin/sh
# The README's MATLAB command, run literally against a stand-in for MATLAB's `mex` that builds
# as MATLAB's defaults do: its own flags first (-std=c++11 among them), the command's overrides
# (NAME=value, where $NAME is mex's own value) after, linked with MATLAB's export script unless
# the command overrides LINKEXPORT/LINKEXPORTVER. Octave's mex.h stands in for MATLAB's.
# Every plug-in must compile, and export what the Octave build exports; the same command without
# the export override must lose mexVersion, or this test could not see it.
# usage: matlab_route_test.sh SOURCE_DIR WORK_DIR
set -eu
top=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
ln -s "$top/src" "$work/src"
ln -s "$top/tools" "$work/tools"

# The README's shell block that holds the `mex` command, its indentation removed.
awk '/^ *```/ { if (inblock) { if (hasmex) { printf "%s", block; exit } inblock = 0 }
                else { inblock = 1; block = ""; hasmex = 0; shell = ($0 ~ /```sh *$/) } next }
     inblock { sub(/^  /, ""); block = block $0 "\n"; if (shell && $1 == "mex") hasmex = 1 }' \
    "$top/README.md" >"$work/command.sh"
if ! grep -q '^mex ' "$work/command.sh"; then
    echo "no block with a mex command in README.md"
    exit 1
fi
echo "the README's command:"
sed 's/^/  /' "$work/command.sh"

cat >"$work/mex" <<EOF2
#!/bin/sh
# A stand-in for MATLAB's mex on Linux with its default options.
set -eu
CXX=g++ CC=gcc
CXXFLAGS='-fexceptions -fPIC -fno-omit-frame-pointer -pthread -std=c++11'
CFLAGS='-fexceptions -fPIC -fno-omit-frame-pointer -pthread'
CXXOPTIMFLAGS='-O2 -fwrapv -DNDEBUG' COPTIMFLAGS='-O2 -fwrapv -DNDEBUG'
LINKEXPORT='-Wl,--version-script,$top/tests/tools/matlab_exports.map'
LINKEXPORTVER='-Wl,--version-script,$top/tests/tools/matlab_exports.map'
LDFLAGS='-pthread -shared'
INCLUDE='-DMATLAB_MEX_FILE -I$(mkoctfile -p OCTINCLUDEDIR)'
outdir=. sources= objects=
while [ \$# -gt 0 ]; do
    case \$1 in
        -outdir) outdir=\$2; shift ;;
        *=*) name=\${1%%=*}; value=\${1#*=}; eval "\$name=\"\$value\"" ;;
        *.cpp|*.c) sources="\$sources \$1" ;;
        *) echo "mex stand-in: unknown argument \$1" >&2; exit 2 ;;
    esac
    shift
done
for s in \$sources; do
    o=\$outdir/\$(basename "\$s").o
    case \$s in
        *.cpp) \$CXX -c \$INCLUDE \$CXXFLAGS \$CXXOPTIMFLAGS "\$s" -o "\$o" ;;
        *.c) \$CC -c \$INCLUDE \$CFLAGS \$COPTIMFLAGS "\$s" -o "\$o" ;;
    esac
    objects="\$objects \$o"
done
first=\$(echo \$sources | cut -d' ' -f1)
\$CXX \$LDFLAGS \$LINKEXPORTVER \$objects -o "\$outdir/\$(basename "\${first%.*}").mexa64"
EOF2
chmod +x "$work/mex"

plugins=$(cd "$top/src/mex" && ls *.cpp | sed 's/\.cpp$//')
status=0
# run COMMAND_FILE LABEL: the command for every plug-in, in a folder of its own.
run() {
    for p in $plugins; do
        if ! (cd "$work/$2" && sed "s/biqchain/$p/g" "$1" | PATH="$work:$PATH" sh -e >"$p.log" 2>&1); then
            echo "$2: $p does not build:"
            tail -n 20 "$work/$2/$p.log"
            status=1
        fi
    done
}
mkdir -p "$work/documented" "$work/matlab-exports"
ln -s "$top/src" "$work/documented/src"
ln -s "$top/tools" "$work/documented/tools"
ln -s "$top/src" "$work/matlab-exports/src"
ln -s "$top/tools" "$work/matlab-exports/tools"
run "$work/command.sh" documented
sed -E 's/ LINKEXPORT(VER)?=[^ ]*//g' "$work/command.sh" >"$work/without-override.sh"
run "$work/without-override.sh" matlab-exports
[ $status -eq 0 ] || exit 1

out=$(find "$work/documented" -name '*.mexa64' -exec dirname {} \; | sort -u)
echo "documented command:"
sh "$top/tests/exports_test.sh" "$out" || status=1
hidden=$(find "$work/matlab-exports" -name '*.mexa64' | head -n 1)
if nm -D --defined-only "$hidden" | awk '{ sub(/@.*/, "", $3); print $3 }' | grep -qx mexVersion; then
    echo "MATLAB's export script kept mexVersion in $(basename "$hidden"): this test cannot see the override"
    status=1
else
    echo "without the override, MATLAB's export script hides mexVersion, as expected"
fi
exit $status
