#!/bin/sh
# Runs every fuzz target for a short while, starting from its seed corpus in
# tests/fuzz/corpus/<name>, FUZZ_JOBS of them at a time (every core unless told). Ends with
# ctest's summary line: "100% tests passed, 0 tests failed out of N".
#   run_fuzzers.sh [BUILD-DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
seconds=${FUZZ_SECONDS:-20}

# One target, in a job of its own: "run_fuzzers.sh --one BUILD-DIR TARGET RESULTS-DIR".
if [ "${1:-}" = "--one" ]; then
    build=$2 target=$3 results=$4
    name=$(basename "$target")
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    [ -d "$here/corpus/$name" ] && cp -r "$here/corpus/$name/." "$corpus/" 2>/dev/null || true
    if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        "$corpus" > "$build/$name.log" 2>&1; then
        echo "== $name ($seconds s): $(grep -E 'stat::number_of_executed_units' "$build/$name.log" | head -1)"
        touch "$results/$name.passed"
    else
        echo "== $name ($seconds s) FAILED"
        tail -50 "$build/$name.log"
        touch "$results/$name.failed"
    fi
    exit 0
fi

build=${1:-build-fuzz}
jobs=${FUZZ_JOBS:-$(nproc)}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for target in "$build"/bin/fuzz_*; do
    [ -x "$target" ] && echo "$target"
done | xargs -r -P "$jobs" -I{} "$0" --one "$build" {} "$results"

passed=$(find "$results" -name '*.passed' | wc -l)
failed=$(find "$results" -name '*.failed' | wc -l)
total=$((passed + failed))
percent=100
[ "$total" -gt 0 ] && percent=$((100 * passed / total))
echo "$percent% tests passed, $failed tests failed out of $total"
[ "$failed" -eq 0 ]
