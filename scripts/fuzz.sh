#!/usr/bin/env bash
# Fuzzes each reader of outside input for a while (default 120 s each) and prints, per reader,
# how many inputs ran and how many crashed or hung (any input slower than 2 s counts as a hang).
# Exits with 1 when any did; the inputs are kept in build-asan/fuzz-findings/ (build-asan-qt6/ with
# PLUMBO_QT_MAJOR=6).
# Usage: scripts/fuzz.sh [seconds per reader]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
seconds="${1:-120}"
bash scripts/build-asan.sh >/dev/null
root="$PWD"
build=$(build_path asan)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"

found=0
printf '%-14s %12s %10s %8s %6s\n' reader inputs seconds crashes hangs
for reader in commandline settingsfile builddate; do
    mkdir -p "$work/$reader/corpus"
    cp "$build/fuzz/fuzz_$reader/fuzz_$reader" "$work/$reader/"
    dict=()
    [ -f "$root/tests/data/fuzz/$reader.dict" ] && dict=(-dict="$root/tests/data/fuzz/$reader.dict")
    # A finding ends libFuzzer with a non-zero code; the artifacts below say which kind.
    (cd "$work/$reader" && ./fuzz_$reader -max_total_time="$seconds" -timeout=2 -max_len=4096 "${dict[@]}" \
        -print_final_stats=1 -artifact_prefix="$work/$reader/" corpus "$root/tests/data/fuzz/$reader" \
        >log 2>&1) || true
    runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$work/$reader/log" | grep -oE '[0-9]+$' || echo 0)
    took=$(grep -oE 'Done [0-9]+ runs in [0-9]+ second' "$work/$reader/log" | grep -oE '[0-9]+ second' | grep -oE '[0-9]+' || echo "$seconds")
    crashes=$(find "$work/$reader" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'oom-*' | wc -l)
    hangs=$(find "$work/$reader" -maxdepth 1 -name 'timeout-*' | wc -l)
    printf '%-14s %12s %10s %8s %6s\n' "$reader" "$runs" "$took" "$crashes" "$hangs"
    if [ "$runs" -eq 0 ]; then
        echo "fuzz_$reader ran no input:" >&2
        tail -n 20 "$work/$reader/log" >&2
        found=1
    fi
    if [ "$crashes" -gt 0 ] || [ "$hangs" -gt 0 ]; then
        found=1
        mkdir -p "$build/fuzz-findings"
        cp "$work/$reader"/crash-* "$work/$reader"/timeout-* "$work/$reader"/leak-* "$build/fuzz-findings/" 2>/dev/null || true
        tail -n 40 "$work/$reader/log" >&2
    fi
done
exit $found
