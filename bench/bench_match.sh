#!/bin/sh
# The local match scene (bench_match) against the board benchmark's reference scene at the
# same window size, 1024 x 768 and 1920 x 1080, each size in a private Xvfb of that screen
# size, from the repository root. Usage: bench/bench_match.sh BUILD_DIR [ROUNDS].
# With the frame cap lifted the two programs take turns ROUNDS times (default 3) and the best
# round of each counts; then the match runs once with the cap at 60.
# Goals: at most 2 x the reference's frame time; 60 frames per second held with the
# 99th-percentile frame interval under 18 ms; under 200 MB resident.
set -eu
build=${1:-build}
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cd "$root"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
for program in bench_match bench_board_reference; do
    [ -x "$build/bin/$program" ] || { echo "bench_match: $build/bin/$program is missing" >&2; exit 1; }
done
out=$(mktemp)
home=$(mktemp -d)  # the engine's run log goes to this throwaway documents folder
trap 'rm -rf "$out" "$home"' EXIT
# One window size: the scenes in a private Xvfb of that screen size, then the figures.
measure() {
    width=$1 height=$2
    echo "-- ${width} x ${height}"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" SDL_AUDIODRIVER=dummy XVFB_SCREEN="${width}x${height}x24" \
        "$root/tests/with_xvfb.sh" sh -c "
        for round in \$(seq 1 $rounds); do
            '$build/bin/bench_board_reference' $width $height && '$build/bin/bench_match' uncapped $width $height || exit 1
        done
        '$build/bin/bench_match' capped $width $height" 2>/dev/null | grep -E '^(match|match60|reference) ' > "$out"
    cat "$out"
    awk -v size="${width} x ${height}" '$1 == "match" || $1 == "reference" {
             wall = $3; cpu = $6; mem = $10
             if (!($1 in best) || wall < best[$1]) { best[$1] = wall; bestCpu[$1] = cpu }
             if (mem > peak[$1]) peak[$1] = mem }
         $1 == "match60" { fps = $2; p99 = $6; if ($10 > peak["match"]) peak["match"] = $10 }
         END {
           for (s in best) printf "best %-9s at %s: wall %7.3f ms/frame   cpu %7.3f ms/frame\n", s, size, best[s], bestCpu[s]
           if (best["reference"] > 0) { r = best["match"] / best["reference"]
             printf "match / reference wall time at %s: %.2f (goal <= 2.00) %s\n", size, r, (r <= 2.0 ? "met" : "NOT MET") }
           held = (fps >= 59.5 && p99 < 18.0)
           printf "capped at 60 at %s: %.2f fps, p99 interval %.2f ms (goal: 60 held, p99 < 18 ms) %s\n", size, fps, p99, (held ? "met" : "NOT MET")
           printf "peak resident memory at %s: %.1f MB (goal < 200 MB) %s\n", size, peak["match"], (peak["match"] < 200 ? "met" : "NOT MET") }' "$out"
}
measure 1024 768
measure 1920 1080
