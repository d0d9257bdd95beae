#!/bin/sh
# Prints the floating-point flags every build route adds, on one line.
# usage: sh tools/fpflags.sh [CXX [FLAGS...]]
echo "-ffp-contract=off -fno-fast-math"
