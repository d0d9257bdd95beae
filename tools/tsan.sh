#!/bin/sh
# Builds the alignment's lane and kernel tests with ThreadSanitizer in build-tsan (or the directory
# given) and runs them: every threaded path, tile shape and lane type. Fails on any report.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-tsan}
jobs=${MEXSIG_JOBS:-4}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMEXSIG_HOST_TESTS=OFF \
  -DMEXSIG_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
  >/dev/null
cmake --build "$build" -j "$jobs" --target pathfit_lanes_test pathfit_kernel_test >/dev/null
for test in pathfit_lanes_test pathfit_kernel_test; do
  TSAN_OPTIONS="halt_on_error=1 exitcode=66" "$build/tests/$test" --gtest_brief=1
done
echo "ThreadSanitizer: no reports"
