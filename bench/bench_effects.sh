#!/bin/sh
# The match's effects all running at once, in a private Xvfb. Usage: bench/bench_effects.sh BUILD_DIR.
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
case "$build" in /*) ;; *) build="$root/$build" ;; esac
[ -x "$build/bin/bench_effects" ] || { echo "bench_effects: $build/bin/bench_effects is missing" >&2; exit 1; }
cd "$root"
SDL_AUDIODRIVER=dummy "$root/tests/with_xvfb.sh" "$build/bin/bench_effects" 2>/dev/null | grep '^effects '
