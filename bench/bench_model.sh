#!/bin/sh
# The match model on the seeded match scene (bench_model), from the repository root.
# Usage: bench/bench_model.sh BUILD_DIR.
# Goals: a copy of the model plus one Apply under 20 microseconds, LegalActions for the
# current pawn under 50 microseconds (median and 99th percentile both).
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cd "$root"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
[ -x "$build/bin/bench_model" ] || { echo "bench_model: $build/bin/bench_model is missing" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bin/bench_model" 2>/dev/null | grep -E '^(scene:|copy\+apply |legal )' > "$out"
cat "$out"
awk '$1 == "copy+apply" { goal = 20 } $1 == "legal" { goal = 50 }
     $1 == "copy+apply" || $1 == "legal" {
         printf "%s: p99 %.2f us (goal < %d us) %s\n", $1, $6, goal, ($6 < goal ? "met" : "NOT MET") }' "$out"
