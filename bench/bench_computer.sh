#!/bin/sh
# The computer's thinking time per action at each strength over the positions of seeded
# matches, from the repository root; each choice runs on one thread, so on one core. Usage: bench/bench_computer.sh
# BUILD_DIR [MATCHES]. Goals: Hard at most 250 ms at the median and 1 s at the 99th
# percentile, Normal at most 50 ms at the median; 60 frames a second kept while Hard thinks.
set -eu
build=${1:-build}
matches=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cd "$root"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
[ -x "$build/bin/bench_computer" ] || { echo "bench_computer: $build/bin/bench_computer is missing" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
SDL_AUDIODRIVER=dummy "$build/bin/bench_computer" "$matches" 2>/dev/null | grep -E '^(computer|frames) ' > "$out"
cat "$out"
awk '$1 == "computer" { median[$2] = $4; p99[$2] = $7 }
     $1 == "frames" { fps = $5; interval = $9 }
     END {
       printf "Hard median %.1f ms (goal <= 250) %s, p99 %.1f ms (goal <= 1000) %s\n", median["Hard"],
              (median["Hard"] <= 250 ? "met" : "NOT MET"), p99["Hard"], (p99["Hard"] <= 1000 ? "met" : "NOT MET")
       printf "Normal median %.1f ms (goal <= 50) %s\n", median["Normal"], (median["Normal"] <= 50 ? "met" : "NOT MET")
       printf "frames while Hard thinks %.1f /s (goal 60 held) %s\n", fps, (fps >= 59.5 ? "met" : "NOT MET") }' "$out"
