#!/bin/sh
# Rebuilding a seeded computer match of up to 40 rounds from its journal (bench_journal_replay),
# from the repository root. Usage: bench/bench_journal_replay.sh BUILD_DIR.
# Goal: the rebuild (reading the journal and replaying it on the model) under 50 ms.
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cd "$root"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
[ -x "$build/bin/bench_journal_replay" ] || { echo "bench_journal_replay: $build/bin/bench_journal_replay is missing" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bin/bench_journal_replay" 2>/dev/null | grep -E '^(match of|rebuild )' > "$out"
cat "$out"
awk '$1 == "rebuild" { printf "rebuild: p99 %.2f ms (goal < 50 ms) %s\n", $6, ($6 < 50 ? "met" : "NOT MET") }' "$out"
