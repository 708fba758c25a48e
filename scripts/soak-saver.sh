#!/usr/bin/env bash
# Runs the sanitizer build of the saver under Xvfb for a while (default 5 minutes), samples its
# resident memory, then ends it with a key. Passes when it ran to the end, exited with code 0
# (no leak or error report) and its memory stopped growing once the first runs were over.
# Usage: scripts/soak-saver.sh [minutes]   (3 or more: the first minute is not compared)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
minutes="${1:-5}"
if ! [ "$minutes" -ge 3 ] 2>/dev/null; then
    echo "usage: $0 [minutes], 3 or more: memory after the first minute is compared, half against half" >&2
    exit 2
fi
bash scripts/build-asan.sh >/dev/null
root="$PWD"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
cp "$(build_dir asan)/Plumbo.scr" "$work/"
printf '[General]\nNode=true\nPipe=10\nRotateModel=true\nSectionR=false\n' >"$work/Plumbo.ini"
export XDG_RUNTIME_DIR="$work/runtime"
# A small quarantine, so that freed memory held back by the sanitizer does not read as growth.
export ASAN_OPTIONS="quarantine_size_mb=8:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export LD_PRELOAD=$(ls /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so 2>/dev/null || true)

xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    work=$1 minutes=$2
    "$work/Plumbo.scr" /s >"$work/out.log" 2>&1 &
    pid=$!
    samples=$((minutes * 6))
    echo "second rss_kib"
    for i in $(seq 1 $samples); do
        sleep 10
        kill -0 $pid 2>/dev/null || { echo "the saver ended by itself"; exit 1; }
        echo "$((i * 10)) $(awk "/VmRSS/ {print \$2}" /proc/$pid/status)"
    done | tee "$work/rss.txt"
    LD_PRELOAD= xdotool mousemove 10 10 key a
    wait $pid
    status=$?
    echo "exit code: $status"
    if [ -s "$work/out.log" ]; then echo "it printed:"; head -n 40 "$work/out.log"; exit 1; fi
    exit $status
' soak "$work" "$minutes"
# Memory follows the size of the frame being drawn, so compare peaks: the highest after the first
# minute (when runs have started and ended a few times) up to half time, against the highest after.
awk -v half=$((minutes * 30)) '$1 >= 60 && $1 < half { if ($2 > early) early = $2 }
     $1 >= half { if ($2 > late) late = $2 }
     END { printf "peak resident 60 s to %d s: %d KiB, after: %d KiB, growth %.1f %%\n", half, early, late, 100 * (late - early) / early
           exit (late - early) > early / 20 }' "$work/rss.txt"
