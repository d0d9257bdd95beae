#!/bin/sh
# Installs the Debian packages a task needs: as root with apt-get, otherwise it prints the command.
# usage: tools/deps.sh GROUP...   (groups: base for building, the demo and the tests; checks for
# memcheck, fuzzing and the cross builds). The demo speaks with espeak-ng, draws text in FreeSans
# (fonts-freefont-otf, only recommended by octave) and prints PNGs through gnuplot, which needs
# Ghostscript.
set -eu

packages=""
for group in "$@"; do
    case "$group" in
        base) packages="$packages cmake make g++ libgtest-dev libbenchmark-dev octave liboctave-dev python3-numpy python3-scipy python3-dev pybind11-dev python3-pybind11 python3-pytest python3-dask python3-distributed python3-venv python3-setuptools python3-wheel binutils gnuplot-nox fonts-freefont-otf ghostscript espeak-ng" ;;
        checks) packages="$packages valgrind clang libclang-rt-14-dev qemu-user googletest g++-i686-linux-gnu g++-mips-linux-gnu g++-sparc64-linux-gnu g++-aarch64-linux-gnu" ;;
        *) echo "tools/deps.sh: unknown group '$group'" >&2; exit 2 ;;
    esac
done

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends $missing
else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y$missing" >&2
    exit 1
fi
