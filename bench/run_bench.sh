#!/bin/sh
# Runs every benchmark script bench/bench_*.sh with the build directory.
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
for script in "$here"/bench_*.sh; do
    [ -f "$script" ] || continue
    echo "== $(basename "$script" .sh)"
    sh "$script" "$build"
done
