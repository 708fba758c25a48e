#!/usr/bin/env bash
# Builds Plumbo and runs every test: the Linux suite, the same suite built with AddressSanitizer,
# LeakSanitizer and UBSan (plus short fixed-seed fuzzing runs), the Debian package (installed,
# used and purged system-wide), the Windows build and its archive under Wine, the release, and the
# Linux and sanitizer suites again built with Qt 6. GUI tests start their own virtual displays.
# Each suite ends with a line of its count; the run ends with all of them, also kept in
# build-logs/results.txt. A suite that cannot run here is said to be skipped, and under CI
# (CI=true) fails the run.
#   bash scripts/test.sh              everything
#   bash scripts/test.sh --native     the Linux suite only
#   bash scripts/test.sh --sanitize   the sanitizer suite only
#   bash scripts/test.sh --package    the Debian package only (after --native, whose tests it runs)
#   bash scripts/test.sh --windows    the Windows build and its Wine tests only
#   bash scripts/test.sh --release    the release, unsigned and signed with a throw-away
#                                     certificate (after --windows and --package, whose builds
#                                     it uses)
#   bash scripts/test.sh --qt6 [--native|--sanitize|--package]
#                                     with Qt 6: without a second argument its Linux and sanitizer
#                                     suites; --package makes and tests the package built with Qt 6
# The tests are priced in processors (tests/CMakeLists.txt): ctest runs side by side what the
# machine's count holds (scripts/lib.sh, machine_cpus; PLUMBO_CPUS overrides it). A case that
# failed only because a wait ran out runs once more at the end of its suite, alone, and says so in
# the suite's line; more than five such reruns fail the run. PLUMBO_HISTORY names a folder that
# keeps each run's results (scripts/test-history.sh reads it). PLUMBO_SUITES_ELSEWHERE lists suites
# another machine of the same run proves (.ci/run: the release, on the release it is made on).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
qt6=""
if [ "${1:-}" = --qt6 ]; then
    qt6=1
    shift
fi
mode="${1:-all}"
logs=build-logs
mkdir -p "$logs"
cpus=$(machine_cpus)

# One line per suite: its name, then "<passed>/<all> passed", "FAILED ..." or "skipped: <why>".
summary=()
skipped=0
counted() {  # suite name, status, passed, all[, what came after a rerun]
    local note=${5:+, $5}
    if [ "$2" -eq 0 ]; then
        summary+=("$(printf '%-22s %s/%s passed%s' "$1" "$3" "$4" "$note")")
    else
        summary+=("$(printf '%-22s FAILED: %s of %s passed%s' "$1" "$3" "$4" "$note")")
    fi
    echo "test: ${summary[-1]}"
    return "$2"
}
report() {  # [the run's status, else the last command's]
    local status=${1:-$?}
    [ ${#summary[@]} -gt 0 ] || return 0
    echo "== test.sh: the suites"
    printf '  %s\n' "${summary[@]}"
    printf '%s\n' "${summary[@]}" >"$logs/results.txt"
    if [ -s "$logs/reruns.txt" ]; then
        echo "== reruns: $(wc -l <"$logs/reruns.txt"), each a finding for the closing note:"
        sed 's/^/  /' "$logs/reruns.txt"
        sed 's/^/rerun: /' "$logs/reruns.txt" >>"$logs/results.txt"
    fi
    keep_history "$status"
    if [ "$status" -eq 0 ] && [ "$skipped" -gt 0 ]; then
        if [ "${CI:-}" = true ]; then
            echo "test: a suite was skipped, and CI runs them all: failed"
            exit 1
        fi
        echo "test: $skipped suite(s) skipped: not every test ran"
    fi
}
trap report EXIT

# The reason is the log's line "<word>: skipped: <why>".
skip() {  # suite name, log
    summary+=("$(printf '%-22s skipped: %s' "$1" "$(grep -m1 'skipped:' "$2" | sed 's/^.*skipped: //')")")
    echo "test: ${summary[-1]}"
    skipped=$((skipped + 1))
}

# Each suite's results, kept for the history: a folder per suite under build-logs/history, copied
# into PLUMBO_HISTORY at the run's end.
history_of() {  # suite name: its folder
    local dir
    dir="$logs/history/$(tr ' A-Z' '-a-z' <<<"$1")"
    mkdir -p "$dir"
    echo "$dir"
}
keep_history() {  # the run's status
    [ -n "${PLUMBO_HISTORY:-}" ] && [ -d "$logs/history" ] || return 0
    local run
    run="$PLUMBO_HISTORY/$(date -u +%Y%m%dT%H%M%SZ)-$(. /etc/os-release && echo "${VERSION_CODENAME:-${ID}}")-$(git rev-parse --short HEAD 2>/dev/null || echo none)"
    mkdir -p "$run"
    cp -r "$logs/history/." "$run/"
    cp "$logs/results.txt" "$run/" 2>/dev/null || true
    echo "$1" >"$run/status"
    echo "test: this run's results kept in $run"
}

# More than five reruns in one run fail it: the load then is the fault.
reruns_left() {
    local done=0
    [ ! -f "$logs/reruns.txt" ] || done=$(wc -l <"$logs/reruns.txt")
    echo $((5 - done))
}

# ctest's resources: the processors of the share, at least what the dearest test takes, display
# servers as many, and the one Xorg with the dummy driver.
resources() {  # file, processors
    local slots=$(($2 < 4 ? 4 : $2))
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpus": [{"id": "0", "slots": %d}], "displays": [{"id": "0", "slots": %d}], "xorg": [{"id": "0", "slots": 1}]}]}\n' \
        "$slots" "$slots" >"$1"
    echo "$slots"
}

# A preview row run again after a crash inside Mesa passes, and ctest keeps its output to itself.
mesa_crashes() {  # name, folder
    local again
    again=$(grep -c 'the preview crashed inside Mesa' "$2/Testing/Temporary/LastTest.log" 2>/dev/null || true)
    [ "${again:-0}" -eq 0 ] || echo "test: $1: a preview crashed inside Mesa and ran again, ${again} time(s)"
}

# ctest in a build folder, on the share of processors; the count from its verdict ("... 0 tests
# failed out of 22"). The cases that failed only because a wait ran out run once more, alone.
ctest_suite() {  # name, folder[, processors]
    local name=$1 folder=$2 share=${3:-$cpus}
    local log status=0 results slots kept
    results="$(cd "$folder" && pwd)/test-results"
    rm -rf "$results"
    mkdir -p "$results/first"
    slots=$(resources "$folder/resources.json" "$share")
    log=$(mktemp)
    echo "test: $name on $share processors ($slots test slots)"
    (cd "$folder" && PLUMBO_TEST_RESULTS="$results/first" ctest --output-on-failure -j"$slots" \
        --resource-spec-file resources.json --output-junit "$results/first/ctest.xml") 2>&1 \
        | tee "$log" || status=$?
    mesa_crashes "$name" "$folder"
    local line all failed
    line=$(grep -E 'tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
    all=$(grep -oE 'out of [0-9]+' <<<"$line" | grep -oE '[0-9]+' || echo 0)
    failed=$(grep -oE '[0-9]+ tests? failed' <<<"$line" | grep -oE '[0-9]+' || echo "$all")
    (cd "$folder" && ctest --show-only=json-v1) >"$results/tests.json" 2>/dev/null || true
    local note=""
    if [ "$status" -ne 0 ]; then
        local cases=""
        if cases=$(python3 scripts/reruns.py cases "$results/first" "$log"); then
            if [ "$(wc -l <<<"$cases")" -gt "$(reruns_left)" ]; then
                echo "test: $name: more reruns than the run allows (five): failed"
            else
                rerun "$name" "$folder" "$results" "$cases" && { status=0 failed=0; }
                note="$(wc -l <"$results/accounts") after a rerun: $(sed ':a;N;s/\n/; /;ta' "$results/accounts")"
            fi
        fi
    fi
    rm -f "$log"
    kept=$(history_of "$name")
    cp -r "$results/." "$kept/"
    counted "$name" "$status" $((all - failed)) "$all" "$note"
}

# Each test's cases again, one test at a time and nothing beside: a suite running beside the others
# is waited for first.
rerun() {  # name, folder, results, "<test>\t<case>" lines
    local name=$1 folder=$2 results=$3 cases=$4 test testcase status=0
    wait_beside
    mkdir -p "$results/rerun"
    : >"$results/accounts"
    while IFS= read -r test; do
        local only
        only=$(awk -F'\t' -v t="$test" '$1 == t { print $2 }' <<<"$cases")
        echo "test: $name: $test runs again, alone: ${only//$'\n'/, }"
        (cd "$folder" && PLUMBO_TEST_RESULTS="$results/rerun" PLUMBO_TEST_ONLY="$only" \
            ctest --output-on-failure -j1 --resource-spec-file resources.json -R "^${test}\$") \
            || status=1
        while IFS= read -r testcase; do
            local account
            account=$(python3 scripts/reruns.py account "$results/first" "$results/rerun" "$test" "$testcase")
            echo "$account" >>"$results/accounts"
            echo "$name: $account$([ "$status" -eq 0 ] || echo ', and failed again')" >>"$logs/reruns.txt"
        done <<<"$only"
    done < <(cut -f1 <<<"$cases" | sort -u)
    return "$status"
}

# A script that ends with "<word>: <passed> passed, <failed> failed", and names its reruns in lines
# "rerun: <what>".
script_suite() {  # name, command...
    local name=$1 log status=0 kept
    shift
    log=$(mktemp)
    kept=$(cd "$(history_of "$name")" && pwd)
    PLUMBO_SUITE_RESULTS="$kept" "$@" 2>&1 | tee "$log" || status=$?
    if [ "$status" -eq 77 ]; then
        skip "$name" "$log"
        rm -f "$log"
        return 0
    fi
    local line passed failed note=""
    line=$(grep -E '^[a-z]+: [0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1 || true)
    passed=$(awk '{ print $2 }' <<<"$line")
    failed=$(awk '{ print $4 }' <<<"$line")
    if grep -q '^rerun: ' "$log"; then
        sed -n "s/^rerun: /$name: /p" "$log" >>"$logs/reruns.txt"
        note="$(grep -c '^rerun: ' "$log") after a rerun: $(sed -n 's/^rerun: //p' "$log" | sed ':a;N;s/\n/; /;ta')"
        [ "$(reruns_left)" -ge 0 ] || { echo "test: $name: more reruns than the run allows (five)"; status=1; }
    fi
    cp "$log" "$kept/output.txt"
    rm -f "$log"
    counted "$name" "$status" "${passed:-0}" "$((${passed:-0} + ${failed:-0}))" "$note"
}

qt_name() { [ "${PLUMBO_QT_MAJOR:-5}" = 5 ] && echo "$1" || echo "Qt 6 $1"; }

native() {
    bash scripts/deps.sh build run test
    bash scripts/build.sh -DPLUMBO_TESTS=ON
    ctest_suite "$(qt_name Linux)" "$(build_dir native)"
}

sanitize() {
    bash scripts/build-asan.sh
    ctest_suite "$(qt_name sanitizers)" "$(build_dir asan)"
}

package() {
    script_suite "$(qt_name package)" bash tests/package/run-package-tests.sh "$(build_dir native)"
}

windows() {
    script_suite Windows bash scripts/test-windows.sh
}

release() {
    script_suite Release bash tests/release/run-release-tests.sh
}

with_qt6() { (export PLUMBO_QT_MAJOR=6 && "$@"); }

# For suites run beside the others: their lines of the summary, into a file.
keep_summary() { printf '%s\n' "${summary[@]}" >"$1"; }
beside=""
wait_beside() { :; }
# Sourced with --functions: the functions alone, for a suite run beside the others.
[ "$mode" != --functions ] || return 0
# This run's reruns and history, apart from any earlier run's.
rm -rf "$logs/history" "$logs/reruns.txt"

if [ -n "$qt6" ]; then
    export PLUMBO_QT_MAJOR=6
    case "$mode" in
        all) native; sanitize ;;
        --native) native ;;
        --sanitize) sanitize ;;
        --package) package ;;
        *) echo "usage: $0 --qt6 [--native|--sanitize|--package]" >&2; exit 2 ;;
    esac
    exit 0
fi

# The Windows tests take this share of the processors when they run beside the Qt 6 suites, which
# they do only where the rest still holds every test of those suites twice over.
wine_share=4
# A run that stops ends what runs beside it, and shows how far that had come.
stop_beside() {
    [ -n "$beside" ] && kill -0 "$beside" 2>/dev/null || return 0
    kill -- -"$beside" 2>/dev/null || true
    echo "== the Windows tests, ended with the run; their output so far:"
    cat "$logs/beside.log"
}
# The Windows tests that ran beside: their output and their lines of the summary.
beside_status=0
wait_beside() {
    [ -n "$beside" ] || return 0
    echo "test: waiting for the Windows tests beside (+$((SECONDS - started)) s)"
    wait "$beside" || beside_status=$?
    echo "== the Windows tests, as they ran beside:"
    cat "$logs/beside.log"
    local line
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        summary+=("$line")
        [[ "$line" != *" skipped: "* ]] || skipped=$((skipped + 1))
    done < <(cat "$logs/beside.summary" 2>/dev/null)
    beside=""
}
# 0 when built, 77 when the build cannot be made here (said in its log), else its log's end.
build_step() {  # name, command...
    local name=$1 status=0
    shift
    stage "the $name build"
    "$@" >"$logs/$name.log" 2>&1 || status=$?
    [ "$status" = 0 ] || [ "$status" = 77 ] && return "$status"
    echo "test: the $name build failed:" >&2
    tail -n 40 "$logs/$name.log" >&2
    return 1
}
# Everything: every package first, so that only this shell ever runs apt; then every build, each
# on every processor, before any test runs, so that no compile runs beside a test that waits on a
# display; then the suites.
everything() {
    rm -rf "$logs"
    mkdir -p "$logs"
    started=$SECONDS
    stage() { echo "test: $1 (+$((SECONDS - started)) s)"; }
    bash scripts/deps.sh build run test
    # The other suites' packages come while Plumbo is built: apt waits on the disk and the network,
    # the compiler on the processors.
    # A suite whose packages the release does not have is skipped, with that reason, when its turn
    # comes.
    (
        for need in asan package windows release; do
            bash scripts/deps.sh "$need" || [ $? -eq 77 ] || exit 1
        done
        with_qt6 bash scripts/deps.sh build run || [ $? -eq 77 ]
    ) >"$logs/packages.log" 2>&1 &
    local packages=$!
    bash scripts/build.sh -DPLUMBO_TESTS=ON
    wait "$packages" || { tail -n 40 "$logs/packages.log" >&2; return 1; }
    stage "packages installed and Plumbo built"
    # Each build: 0 when made, 77 when this release cannot make it (its log says why).
    declare -A made
    local step status
    for step in asan deb windows qt6 qt6-asan; do
        status=0
        case "$step" in
            asan) build_step asan bash scripts/build-asan.sh || status=$? ;;
            deb) build_step deb bash scripts/package.sh || status=$? ;;
            windows) build_step windows bash scripts/test-windows.sh --build || status=$? ;;
            qt6) build_step qt6 env PLUMBO_QT_MAJOR=6 bash scripts/build.sh -DPLUMBO_TESTS=ON || status=$? ;;
            qt6-asan) build_step qt6-asan env PLUMBO_QT_MAJOR=6 bash scripts/build-asan.sh || status=$? ;;
        esac
        [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || return 1
        made[$step]=$status
    done
    local windows_built=${made[windows]}
    stage "the Linux suite"
    ctest_suite "$(qt_name Linux)" "$(build_dir native)"
    stage "the sanitizer suite"
    if [ "${made[asan]}" -eq 0 ]; then
        ctest_suite "$(qt_name sanitizers)" "$(build_dir asan)"
    else
        skip "$(qt_name sanitizers)" "$logs/asan.log"
    fi
    stage "the package"
    if [ "${made[deb]}" -eq 0 ]; then
        package
    else
        skip "$(qt_name package)" "$logs/deb.log"
    fi
    local qt6_share=$cpus
    if [ "$windows_built" -eq 77 ]; then
        skip Windows "$logs/windows.log"
        # The release is made of the Windows build's files.
        summary+=("$(printf '%-22s skipped: %s' Release 'no Windows build')")
        echo "test: ${summary[-1]}"
        skipped=$((skipped + 1))
    elif [ "$cpus" -ge $((wine_share + 2 * 4)) ]; then
        # Wine's tests share nothing with the Qt 6 suites but the processors, and spend most of
        # their time waiting on Wine: they run beside them, on their own share, in a session of
        # their own so that a run that stops ends them too. Their lines come back in a file.
        stage "the Windows tests, beside the Qt 6 suites, on $wine_share of $cpus processors"
        qt6_share=$((cpus - wine_share))
        setsid bash -c '
            source scripts/test.sh --functions
            trap "keep_summary $1/beside.summary" EXIT
            export LP_NUM_THREADS=$(($2 - 1))
            script_suite Windows bash scripts/test-windows.sh --tests' \
            scripts/test.sh "$logs" "$wine_share" >"$logs/beside.log" 2>&1 &
        beside=$!
        trap 'code=$?; stop_beside; report "$code"' EXIT
    fi
    stage "the Qt 6 Linux suite"
    if [ "${made[qt6]}" -eq 0 ]; then
        ctest_suite "Qt 6 Linux" "$(PLUMBO_QT_MAJOR=6 build_dir native)" "$qt6_share"
    else
        skip "Qt 6 Linux" "$logs/qt6.log"
    fi
    stage "the Qt 6 sanitizer suite"
    if [ "${made[qt6-asan]}" -eq 0 ]; then
        ctest_suite "Qt 6 sanitizers" "$(PLUMBO_QT_MAJOR=6 build_dir asan)" "$qt6_share"
    else
        skip "Qt 6 sanitizers" "$logs/qt6-asan.log"
    fi
    if [ -n "$beside" ]; then
        wait_beside
        [ "$beside_status" -eq 0 ] || return "$beside_status"
    elif [ "$windows_built" -eq 0 ]; then
        stage "the Windows tests"
        script_suite Windows bash scripts/test-windows.sh --tests
    fi
    if [ "$windows_built" -eq 0 ]; then
        if [[ " ${PLUMBO_SUITES_ELSEWHERE:-} " == *" release "* ]]; then
            summary+=("$(printf '%-22s proven on the release it is made on, not here' Release)")
            echo "test: ${summary[-1]}"
        else
            stage "the release"
            release
        fi
    fi
    stage "done"
}

case "$mode" in
    all) everything ;;
    --native) native ;;
    --sanitize) sanitize ;;
    --package) package ;;
    --windows) windows ;;
    --release) release ;;
    *) echo "usage: $0 [--qt6] [--native|--sanitize|--package|--windows|--release]" >&2; exit 2 ;;
esac
