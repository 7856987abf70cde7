#!/bin/sh
# The local match scene (bench_match) against the board benchmark's cube reference scene and
# the one-quad reference program (ref_quad) at the same window size, 1024 x 768 and 1920 x
# 1080, each size in a private Xvfb of that screen size, from the repository root.
# Usage: bench/bench_match.sh BUILD_DIR [ROUNDS].
# With the frame cap lifted the match and the cube reference take turns ROUNDS times
# (default 3) and the best round of each counts; then, capped at 60, the match and ref_quad
# take turns ROUNDS times, the best round of each counting; then the match runs once with
# the GL finished after every pass, for the time of each pass.
# Goals: at most 1.4 x the cube reference's wall time and 2.5 x its CPU time per frame;
# capped at 60, ref_quad's frame rate and its 99th-percentile frame interval (within 1 ms);
# under 150 MB resident.
set -eu
build=${1:-build}
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cd "$root"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
for program in bench_match bench_board_reference ref_quad; do
    [ -x "$build/bin/$program" ] || { echo "bench_match: $build/bin/$program is missing" >&2; exit 1; }
done
out=$(mktemp)
home=$(mktemp -d)  # the engine's run log goes to this throwaway documents folder
trap 'rm -rf "$out" "$home"' EXIT
# One window size: the programs in a private Xvfb of that screen size, then the figures.
measure() {
    width=$1 height=$2
    echo "-- ${width} x ${height}"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" SDL_AUDIODRIVER=dummy XVFB_SCREEN="${width}x${height}x24" \
        "$root/tests/with_xvfb.sh" sh -c "
        for round in \$(seq 1 $rounds); do
            '$build/bin/bench_board_reference' $width $height && '$build/bin/bench_match' uncapped $width $height || exit 1
        done
        for round in \$(seq 1 $rounds); do
            '$build/bin/ref_quad' 600 $width $height && '$build/bin/bench_match' capped $width $height || exit 1
        done
        '$build/bin/bench_match' passes $width $height" 2>/dev/null | grep -E '^(match|match60|reference|quad60|pass|memory) ' > "$out"
    grep -v '^pass \|^memory ' "$out"
    awk -v size="${width} x ${height}" '$1 == "match" || $1 == "reference" {
             wall = $3 + 0; cpu = $6 + 0; mem = $10 + 0
             if (!($1 in best) || wall < best[$1]) { best[$1] = wall; bestCpu[$1] = cpu }
             if (mem > peak[$1]) peak[$1] = mem }
         $1 == "match60" || $1 == "quad60" {
             if (!($1 in fps) || $2 + 0 > fps[$1]) fps[$1] = $2 + 0
             if (!($1 in p99) || $6 + 0 < p99[$1]) p99[$1] = $6 + 0
             if ($1 == "match60" && $10 + 0 > peak["match"]) peak["match"] = $10 + 0 }
         $1 == "pass" && $2 == "all," { if ($12 + 0 > peak["match"]) peak["match"] = $12 + 0 }
         END {
           for (s in best) printf "best %-9s at %s: wall %7.3f ms/frame   cpu %7.3f ms/frame\n", s, size, best[s], bestCpu[s]
           if (best["reference"] > 0) {
             r = best["match"] / best["reference"]
             printf "match scene / cube reference, wall, at %s: %.2f (%.1f against %.1f ms) (goal at most 1.40) %s\n", size, r, best["match"], best["reference"], (r <= 1.4 ? "met" : "NOT MET")
             c = bestCpu["match"] / bestCpu["reference"]
             printf "match scene CPU per frame at %s: %.1f ms against the reference'"'"'s %.1f, %.2f times (goal at most 2.50 times) %s\n", size, bestCpu["match"], bestCpu["reference"], c, (c <= 2.5 ? "met" : "NOT MET") }
           held = (fps["match60"] >= fps["quad60"] - 0.1 && p99["match60"] <= p99["quad60"] + 1.0)
           printf "match capped at 60 at %s: %.2f fps, 99th-percentile interval %.2f ms; the reference program: %.2f fps, %.2f ms (goal: its fps, its p99 within 1 ms) %s\n", size, fps["match60"], p99["match60"], fps["quad60"], p99["quad60"], (held ? "met" : "NOT MET")
           printf "match peak resident memory at %s: %.1f MB (the cube reference: %.1f MB) (goal under 150 MB) %s\n", size, peak["match"], peak["reference"], (peak["match"] < 150 ? "met" : "NOT MET") }' "$out"
    echo "per pass at ${width} x ${height}, the GL finished after each (the match without the cap):"
    grep '^pass ' "$out" | sed 's/^pass  */  /'
    grep '^memory ' "$out" | tail -1 | sed 's/^memory  */where the memory goes (the last run): /'
}
measure 1024 768
measure 1920 1080
