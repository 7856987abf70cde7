#!/bin/sh
# The match journal's size per action and time per durable append, written into the build
# folder (on disk, where a RAM-backed /tmp would hide the cost of fdatasync).
# Usage: bench/bench_journal.sh BUILD_DIR.
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
case "$build" in /*) ;; *) build="$root/$build" ;; esac
[ -x "$build/bin/bench_journal" ] || { echo "bench_journal: $build/bin/bench_journal is missing" >&2; exit 1; }
"$build/bin/bench_journal" "$build/bench-journal" 2>/dev/null | grep '^journal '
