#!/bin/sh
# Writes the Octave package BUILD/mexsig-<version>.tar.gz from the sources; needs only sh and tar.
# usage: tools/package.sh [BUILD]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)
version=$(sed -n 's/^Version: *//p' "$top/package/DESCRIPTION")
name=mexsig-$version
stage=$build/package-stage
rm -rf "$stage"
dir=$stage/$name
mkdir -p "$dir/inst" "$dir/src/tools"

for file in DESCRIPTION INDEX COPYING NEWS post_install.m; do cp "$top/package/$file" "$dir/"; done
cp "$top"/inst/*.m "$top"/package/inst/*.m "$top"/demo/*.m \
   "$dir/inst/"
cp "$top/package/src/Makefile" "$dir/src/"
# The gateways reach the kernels as ../kernels/, so both keep their folders.
for part in kernels mex octave; do
    [ -d "$top/src/$part" ] && cp -R "$top/src/$part" "$dir/src/$part"
done
# The flags script, and the reproducer it probes the compiler with.
for file in fpflags.sh avx512_fault.c; do
    if [ -f "$top/tools/$file" ]; then cp "$top/tools/$file" "$dir/src/tools/"; fi
done

tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -czf "$build/$name.tar.gz" "$name"
rm -rf "$stage"
echo "$build/$name.tar.gz"
