#!/usr/bin/env bash
# Runs every row in which a preview's host goes (at start, between frames, under a frame, under
# scaling, on every kind of driver) again and again, as the tests run them, and counts: a crash, a
# hang or a sanitizer's report in any of them fails. The rows are the end-to-end tests' own.
# Usage: scripts/soak-preview.sh [rounds, default 20] [--sanitize: the sanitizer build]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
rounds=${1:-20}
build=$(build_path native)
[ "${2:-}" != --sanitize ] || build=$(build_path asan)
[ -f "$build/CTestTestfile.cmake" ] || { echo "soak-preview: no tests built in $build (bash scripts/test.sh --native or --sanitize)" >&2; exit 2; }
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
declare -A only=(
    [tst_faults]=previewHostGoesDuringStart
    [tst_endtoend]=$'preview\npreviewFollowsHostSize\npreviewUnderScaling\nhandleOfEndedHost:preview'
    [tst_drivers]=preview
    [tst_drivers_nogl]=preview
)
cpus=$(machine_cpus)
slots=$((cpus < 4 ? 4 : cpus))
printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpus": [{"id": "0", "slots": %d}], "displays": [{"id": "0", "slots": %d}], "xorg": [{"id": "0", "slots": 1}]}]}\n' \
    "$slots" "$slots" >"$results/resources.json"
rows=0 failed=0 started=$SECONDS
for round in $(seq "$rounds"); do
    for test in "${!only[@]}"; do
        mkdir -p "$results/$round"
        (cd "$build" && PLUMBO_TEST_RESULTS="$results/$round" PLUMBO_TEST_ONLY="${only[$test]}" \
            ctest -R "^$test\$" -j1 --resource-spec-file "$results/resources.json" >"$results/$round/$test.ctest" 2>&1) || true
        report="$results/$round/$test.txt"
        passed=$(grep -c '^PASS   : .*::preview\|^PASS   : .*::handleOfEndedHost' "$report" 2>/dev/null || true)
        failures=$(grep -c '^FAIL!  : ' "$report" 2>/dev/null || true)
        if ! grep -q '^Totals:' "$report" 2>/dev/null; then
            echo "round $round, $test: the test ended before its end:"
            tail -n 30 "$results/$round/$test.ctest"
            failures=$((failures + 1))
        fi
        grep '^FAIL!  : ' "$report" 2>/dev/null | cut -c1-300 | sed "s/^/round $round: /" || true
        rows=$((rows + passed + failures))
        failed=$((failed + failures))
    done
    echo "round $round: $rows rows so far, $failed failed ($((SECONDS - started)) s)"
done
echo "soak-preview: $rows rows in $rounds rounds, $failed failed, in $((SECONDS - started)) s ($build)"
[ "$failed" -eq 0 ]
