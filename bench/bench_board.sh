#!/bin/sh
# The match scene against its plain reference, both in one private Xvfb, from the repository
# root. Usage: bench/bench_board.sh BUILD_DIR [ROUNDS]. The programs take turns ROUNDS times
# (default 3) and the best round of each counts, which keeps the comparison fair on a busy
# machine. The board runs twice per round: without multisampling ("board") and with the
# game's default of 4 samples per pixel ("board-aa4"). Goals: the board within 1.1 x the
# reference's frame time, and with multisampling within 1.1 x the board without it.
set -eu
build=${1:-build}
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cd "$root"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
for program in bench_board bench_board_reference; do
    [ -x "$build/bin/$program" ] || { echo "bench_board: $build/bin/$program is missing" >&2; exit 1; }
done
out=$(mktemp)
trap 'rm -f "$out"' EXIT
SDL_AUDIODRIVER=dummy "$root/tests/with_xvfb.sh" sh -c "
    for round in \$(seq 1 $rounds); do
        '$build/bin/bench_board_reference' && '$build/bin/bench_board' 0 && '$build/bin/bench_board' 4 || exit 1
    done" 2>/dev/null | grep -E '^(board|board-aa[0-9]+|reference|triangles) ' > "$out"
grep -v '^triangles' "$out"
grep -m1 '^triangles' "$out" || true
awk '$1 != "triangles" { wall = $3; cpu = $6; mem = $10
       if (!($1 in best) || wall < best[$1]) { best[$1] = wall; bestCpu[$1] = cpu }
       if (mem > peak[$1]) peak[$1] = mem }
     END {
       for (s in best) printf "best %-9s wall %7.3f ms/frame   cpu %7.3f ms/frame   peak memory %6.1f MB\n", s, best[s], bestCpu[s], peak[s]
       if (best["reference"] > 0) {
         r = best["board"] / best["reference"]
         printf "board + 20 units / cube reference, wall: %.2f (goal at most 1.10) %s\n", r, (r <= 1.1 ? "met" : "NOT MET")
         for (s in best) if (s ~ /^board-aa/) {
           m = best[s] / best["board"]
           printf "%s / reference wall time: %.2f\n", s, best[s] / best["reference"]
           printf "board with %s multisampling / without, wall: %.2f (goal at most 1.10) %s\n", substr(s, 9) "x", m, (m <= 1.1 ? "met" : "NOT MET") } } }' "$out"
