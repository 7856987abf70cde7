#!/bin/sh
# `make test`: the plain build and its tests, the sanitizer build and its tests, then short
# fuzzing runs. Every stage runs even when one before it failed; each prints the time it took,
# and the last line counts the tests of all three: "N passed, N failed". A stage whose build
# fails counts as one failed test.
set -u
cd "$(dirname "$0")/.."
make=${MAKE:-make}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
passed=0
failed=0
summary=""
failures=""

run_stage() {
    name=$1
    target=$2
    start=$(date +%s)
    { $make --no-print-directory "$target"; echo $? > "$logs/$name.status"; } 2>&1 | tee "$logs/$name.log"
    seconds=$(($(date +%s) - start))
    # ctest's summary: "100% tests passed, 0 tests failed out of 544"
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$logs/$name.log" | tail -1)
    if [ -n "$line" ]; then
        stage_failed=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/')
        stage_total=$(echo "$line" | sed -E 's/.*out of ([0-9]+).*/\1/')
    else
        stage_failed=1
        stage_total=1
    fi
    # ctest's list after "The following tests FAILED:", one "  12 - name (Failed)" line each
    names=$(sed -n '/^The following tests FAILED:/,/^[^ \t]/p' "$logs/$name.log" | grep -E '^[[:space:]]+[0-9]+ - ')
    [ -n "$names" ] && failures="$failures$name:
$names
"
    stage_passed=$((stage_total - stage_failed))
    passed=$((passed + stage_passed))
    failed=$((failed + stage_failed))
    line="Stage $name: $stage_passed passed, $stage_failed failed, $((seconds / 60)) min $((seconds % 60)) s"
    echo "$line"
    summary="$summary$line
"
}

run_stage plain test-plain
run_stage sanitizers test-asan
run_stage fuzzing test-fuzz
echo
printf '%s' "$summary"
[ -n "$failures" ] && printf 'Failed:\n%s' "$failures"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
