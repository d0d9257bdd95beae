#!/bin/sh
# Runs the Octave suites (tests/octave/*_test.m) in octave-cli under valgrind memcheck against
# both front ends of a build directory (default: build), the MEX files and the oct-files, and the
# suite that compares the two. Fails on any memcheck error, on any definite leak, and on any
# failing test. Only Octave's own start-up and exit reports are suppressed (tests/tools/octave.supp,
# from tools/memcheck-baseline.sh).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
if ! command -v valgrind >/dev/null; then
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y --no-install-recommends valgrind
  else
    echo "memcheck.sh needs valgrind: sudo apt-get install valgrind" >&2
    exit 2
  fi
fi
for frontend in mex oct; do
  [ -d "$build/$frontend" ] || { echo "no plug-ins in $build/$frontend: build first" >&2; exit 2; }
done
logs="$build/memcheck"
mkdir -p "$logs"
gcc -shared -fPIC -O2 -o "$logs/nodlclose.so" "$root/tests/tools/nodlclose.c"

# start NAME PATH FILE: runs the %!test blocks of FILE with PATH added, under valgrind, in the
# background.
start() {
  (
    cd "$build"
    # Octave unloads plug-ins at exit; the shim keeps their frames in the leak report.
    LD_PRELOAD="$logs/nodlclose.so" MEXSIG_HOSTILE_LIGHT=1 MEXSIG_BUILD="$build" \
    MEXSIG_SOURCE="$root" valgrind --tool=memcheck --leak-check=full \
      --show-leak-kinds=definite --errors-for-leak-kinds=definite --error-exitcode=99 \
      --num-callers=40 --suppressions="$root/tests/tools/octave.supp" \
      --log-file="$logs/$1.log" \
      octave-cli --no-gui --norc --quiet --no-window-system --eval \
      "addpath($2'$root/tests/octave'); run_suite('$3');" \
      > "$logs/$1.out" 2>&1
  ) &
  pids="$pids $!:$1"
}

status=0
# One front end at a time: a run of every suite at once is enough for a shared machine. The
# parity suite loads both front ends itself.
for frontend in mex oct; do
  pids=""
  for file in "$root"/tests/octave/*_test.m; do
    start "$(basename "$file" .m)-$frontend" "'$build/$frontend', " "$file"
  done
  if [ $frontend = oct ]; then
    start frontends_parity "" "$root/tests/octave/frontends_parity.m"
  fi
  for entry in $pids; do
    pid=${entry%%:*}
    name=${entry#*:}
    if wait "$pid"; then
      echo "memcheck $name: $(grep -h 'passed,' "$logs/$name.out"), no memcheck report"
    else
      status=1
      echo "memcheck $name FAILED: $(grep -h 'passed,' "$logs/$name.out" || echo 'no test summary')"
      grep -h 'ERROR SUMMARY\|definitely lost' "$logs/$name.log" || true
      echo "  full report: $logs/$name.log, output: $logs/$name.out"
    fi
  done
done
exit $status
