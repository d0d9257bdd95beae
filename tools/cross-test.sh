#!/bin/sh
# Cross-builds the kernels, the gateways through the stand-in host and the C++ tests for each
# target, statically linked, and runs them under qemu-user. Usage: tools/cross-test.sh [target...]
# with targets from: i686 mips sparc64 aarch64 (default: all four).
set -u

cd "$(dirname "$0")/.." || exit 1
targets=${*:-"i686 mips sparc64 aarch64"}
jobs=${MEXSIG_JOBS:-4}

triple() {
    case $1 in
    i686) echo i686-linux-gnu ;;
    mips) echo mips-linux-gnu ;;
    sparc64) echo sparc64-linux-gnu ;;
    aarch64) echo aarch64-linux-gnu ;;
    *) return 1 ;;
    esac
}

qemu() {
    case $1 in
    i686) echo qemu-i386 ;;
    *) echo "qemu-$1" ;;
    esac
}

missing=""
for target in $targets; do
    t=$(triple "$target") || { echo "unknown target: $target (i686 mips sparc64 aarch64)"; exit 2; }
    command -v "$t-g++" >/dev/null 2>&1 || missing="$missing g++-$t"
    command -v "$(qemu "$target")" >/dev/null 2>&1 || missing="$missing qemu-user"
done
[ -f /usr/src/googletest/CMakeLists.txt ] || missing="$missing googletest"
command -v cmake >/dev/null 2>&1 || missing="$missing cmake"
if [ -n "$missing" ]; then
    missing=$(echo "$missing" | tr ' ' '\n' | sort -u | tr '\n' ' ')
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $missing || exit 1
    else
        echo "missing packages; install them with:"
        echo "  sudo apt-get install $missing"
        exit 1
    fi
fi

summary=""
failed=0
total_start=$(date +%s)
for target in $targets; do
    start=$(date +%s)
    build=build-cross-$target
    echo "== $target: configure, build and test in $build"
    mkdir -p "$build"
    if cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$target.cmake" \
            -DCMAKE_BUILD_TYPE=Release >"$build/cross.log" 2>&1 &&
        cmake --build "$build" -j "$jobs" >>"$build/cross.log" 2>&1 &&
        (cd "$build" && ctest -j "$jobs" --output-on-failure --no-tests=error); then
        result=passed
    else
        result=FAILED
        failed=1
        tail -n 30 "$build/cross.log"
    fi
    summary="$summary$target: $result in $(($(date +%s) - start)) s\n"
done

echo "== cross summary (build and test, $(($(date +%s) - total_start)) s in all)"
printf "$summary"
exit $failed
