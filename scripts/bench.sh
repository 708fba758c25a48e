#!/usr/bin/env bash
# Measures what a frame, a start, an exit, a settings change and a saver's memory cost, each beside
# the floor that the toolkit and this machine allow, measured in the same run. Prints a table,
# writes docs/bench.txt and the plot docs/bench.png. Takes about 15 minutes.
# Usage: scripts/bench.sh [repetitions]
set -euo pipefail
cd "$(dirname "$0")/.."
reps="${1:-9}"
bash scripts/deps.sh valgrind gnuplot-nox libxcb-xtest0-dev >&2
# A build of its own: the benchmarks are off in the default build.
export PLUMBO_BUILD_DIR="${PLUMBO_BUILD_DIR:-build-bench}"
bash scripts/build.sh -DPLUMBO_BENCH=ON >/dev/null
root="$PWD"
bin="$root/$PLUMBO_BUILD_DIR"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
cp "$bin/Plumbo.scr" "$work/"
printf '[General]\nNode=true\nPipe=10\nRotateModel=true\nSectionR=false\n' >"$work/Plumbo.ini"
one="-screen 0 1280x720x24"
two="-screen 0 1280x720x24 -screen 1 1280x720x24 +xinerama -extension RANDR"
spy="$bin/bench/libswapspy.so"
out="$work/results.txt"

echo "== frame cost (CPU ms per frame at 1280x720, 4 samples; floor: one draw per mesh kind)" | tee -a "$out"
xvfb-run -a -s "$one" "$bin/bench/plumbo_bench" frames "$reps" | tee "$work/frames.txt" | tee -a "$out"

echo "== settings change (a new lattice in the dialog; budget: one frame, 50 ms)" | tee -a "$out"
xvfb-run -a -s "$one" "$bin/bench/plumbo_bench" settings 50 | tee -a "$out"

echo "== processes (ms or KiB: median min max)" | tee -a "$out"
proc() {  # label, screens, mode, program...
    local label=$1 screens=$2 mode=$3
    shift 3
    printf '%-24s ' "$label" | tee -a "$out"
    (cd "$work" && xvfb-run -a -s "$screens" "$bin/bench/plumbo_procbench" "$mode" "$reps" "$spy" "$@") | tee -a "$out"
}
proc "start plumbo" "$one" start "$work/Plumbo.scr" /s
proc "start floor" "$one" start "$bin/bench/bare_glwidget"
proc "exit plumbo" "$one" exit "$work/Plumbo.scr" /s
proc "exit floor" "$one" exit "$bin/bench/bare_keyquit"
proc "memory plumbo 1 screen" "$one" memory "$work/Plumbo.scr" /s
proc "memory floor 1 screen" "$one" memory "$bin/bench/bare_glwidget"
proc "memory plumbo 2 screens" "$two" memory "$work/Plumbo.scr" /s
proc "memory floor 2 screens" "$two" memory "$bin/bench/bare_glwidget"
# The same saver with no pipes: what the program costs beyond the floor without the GL driver's
# memory for the frame's triangles and without a frame in flight.
printf '[General]\nNode=true\nPipe=0\nRotateModel=true\nSectionR=false\n' >"$work/Plumbo.ini"
proc "memory plumbo no pipes" "$one" memory "$work/Plumbo.scr" /s
proc "exit plumbo no pipes" "$one" exit "$work/Plumbo.scr" /s
printf '[General]\nNode=true\nPipe=10\nRotateModel=true\nSectionR=false\n' >"$work/Plumbo.ini"

echo "== instructions per frame (callgrind; half-full lattice, round pipes)" | tee -a "$out"
# Two runs that differ only in the number of frames: their difference is the frames' own cost.
for frames in 2 5; do
    LP_NUM_THREADS=0 xvfb-run -a -s "$one" valgrind --tool=callgrind --smc-check=all-non-file \
        --callgrind-out-file="$work/cg.$frames" "$bin/bench/plumbo_bench" callgrind $frames >/dev/null 2>&1
    callgrind_annotate --inclusive=no --auto=no --threshold=100 "$work/cg.$frames" >"$work/cg.$frames.txt"
done
share() {  # annotate output -> "own toolkit driver other total" instruction counts
    awk '
        /PROGRAM TOTALS/ { next }
        /^ *[0-9,]+ +\(/ {
            n = $1; gsub(",", "", n); total += n
            if ($0 ~ /(^|[ \/])src\/(app|view|sim|geometry|dialogs)\//) own += n
            else if ($0 ~ /libQt5/) qt += n
            else if ($0 ~ /swrast_dri|libGL|libglapi|libLLVM|\?\?\?:/) gl += n
            else other += n
        }
        END { printf "%.0f %.0f %.0f %.0f %.0f\n", own, qt, gl, other, total }' "$1"
}
read -r o2 q2 g2 x2 t2 < <(share "$work/cg.2.txt")
read -r o5 q5 g5 x5 t5 < <(share "$work/cg.5.txt")
awk -v o=$((o5 - o2)) -v q=$((q5 - q2)) -v g=$((g5 - g2)) -v x=$((x5 - x2)) -v t=$((t5 - t2)) 'BEGIN {
    if (t <= 0) { print "callgrind gave no figures"; exit 1 }
    printf "per frame: %.0f instructions; own code %.2f %%, toolkit %.2f %%, GL driver %.2f %%, other %.2f %%\n",
        t / 3, 100 * o / t, 100 * q / t, 100 * g / t, 100 * x / t }' | tee -a "$out"

mkdir -p docs
cp "$out" docs/bench.txt
awk 'NR > 1 { print $1 "-" $2 "%", $4, $7 }' "$work/frames.txt" >"$work/plot.dat"
gnuplot <<GNUPLOT
set terminal pngcairo size 900,420 font "DejaVu Sans,10"
set output "docs/bench.png"
set title "CPU time of one frame at 1280x720 (median of $reps): Plumbo against the one-draw floor"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set ylabel "ms per frame"
set xtics rotate by -30
set key top left
plot "$work/plot.dat" using 2:xtic(1) title "Plumbo" lc rgb "#c89320", "" using 3 title "floor" lc rgb "#1c9c9c"
GNUPLOT
echo "wrote docs/bench.txt and docs/bench.png"
