#!/bin/sh
# Builds every libFuzzer harness in fuzz/ with clang (ASan and UBSan on) and runs each for the
# given number of seconds (default 30, at most 60), starting from its seed corpus in
# fuzz/corpus/<harness>/. Fails on the first crash, leak, sanitizer report or mismatch; the input
# that did it is left in build-fuzz/ for `build-fuzz/<harness> <file>` to replay.
#   <plugin>_gateway_fuzz.cpp  the plug-in's source through the stand-in host
#   *_fuzz.cpp otherwise       a kernel against its reference, host-free
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
[ "$seconds" -le 60 ] || seconds=60
out=${MEXSIG_FUZZ_DIR:-$root/build-fuzz}
clangxx=$(command -v clang++ || command -v clang++-14 || true)
fuzzer_lib=$([ -n "$clangxx" ] && "$clangxx" -print-file-name=libclang_rt.fuzzer-x86_64.a || true)
if [ -z "$clangxx" ] || [ ! -e "$fuzzer_lib" ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y --no-install-recommends clang libclang-rt-14-dev
    clangxx=$(command -v clang++ || command -v clang++-14)
  else
    echo "fuzz.sh needs clang with libFuzzer: sudo apt-get install clang libclang-rt-14-dev" >&2
    exit 2
  fi
fi
mkdir -p "$out"
fpflags=$(sh "$root/tools/fpflags.sh" "$clangxx" -O1)
flags="-std=c++17 -O1 -g $fpflags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
  -fno-omit-frame-pointer -Wall -Wextra -I$root/src/kernels -I$root/src/mex -I$root/tests/host -I$root/tests/reference
  -I$root/fuzz"

status=0
for source in "$root"/fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  extra=""
  case $name in
    *_gateway_fuzz)
      plugin=${name%_gateway_fuzz}
      extra="$root/src/mex/$plugin.cpp $root/tests/host/standin.cpp"
      "${clangxx%++}" -c -O1 -g -fsanitize=address,undefined -o "$out/mexversion.o" \
        "$root/src/mex/mexversion.c"
      extra="$extra $out/mexversion.o" ;;
  esac
  # shellcheck disable=SC2086
  "$clangxx" $flags -o "$out/$name" "$source" $extra
  corpus="$out/$name.corpus"
  mkdir -p "$corpus"
  seeds="$root/fuzz/corpus/$name"
  start=$(date +%s)
  if (cd "$out" && ASAN_OPTIONS=detect_leaks=1 "./$name" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" ${seeds:+$( [ -d "$seeds" ] && echo "$seeds")} \
        > "$out/$name.log" 2>&1); then
    echo "fuzz $name: $(grep -m1 'stat::number_of_executed_units' "$out/$name.log" | awk '{print $2}') runs in $(( $(date +%s) - start )) s, nothing found"
  else
    status=1
    echo "fuzz $name FAILED; see $out/$name.log"
    grep -m5 -E 'ERROR|SUMMARY|: .* is |runtime error|abort' "$out/$name.log" || true
  fi
done
exit $status
