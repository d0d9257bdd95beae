#!/bin/sh
# Builds the plug-ins (MEX files and oct-files) and the C++ tests with AddressSanitizer and UBSan
# in build-sanitize (or the directory given) and runs every test there: the C++ tests directly,
# the Octave suites against both front ends in octave-cli with the ASan runtime preloaded. Fails
# on any report or failing test.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-sanitize}
jobs=${MEXSIG_JOBS:-4}
asan=$(c++ -print-file-name=libasan.so)
if [ ! -e "$asan" ] || [ "$asan" = libasan.so ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y --no-install-recommends libasan8 libubsan1
  else
    echo "sanitize.sh needs the ASan and UBSan runtimes: sudo apt-get install libasan8 libubsan1" >&2
    exit 2
  fi
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMEXSIG_SANITIZE=ON \
  -DMEXSIG_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
cd "$build"
ctest -j "$jobs" --output-on-failure
