#!/usr/bin/env bash
# Builds Plumbo and runs every test: the Linux suite, the same suite built with AddressSanitizer,
# LeakSanitizer and UBSan (plus short fixed-seed fuzzing runs), the Debian package (installed,
# used and purged system-wide), the Windows build and its archive under Wine, the release, and the
# Linux and sanitizer suites again built with Qt 6 (beside which the Windows tests and the release
# run, in a whole run). GUI tests start their own virtual displays. Each
# suite ends with a line of its count; the run ends with all of them. A suite that cannot run here
# is said to be skipped, and under CI (CI=true) fails the run.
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
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
qt6=""
if [ "${1:-}" = --qt6 ]; then
    qt6=1
    shift
fi
mode="${1:-all}"

# One line per suite: its name, then "<passed>/<all> passed", "FAILED ..." or "skipped: <why>".
summary=()
skipped=0
counted() {  # suite name, status, passed, all
    if [ "$2" -eq 0 ]; then
        summary+=("$(printf '%-22s %s/%s passed' "$1" "$3" "$4")")
    else
        summary+=("$(printf '%-22s FAILED: %s of %s passed' "$1" "$3" "$4")")
    fi
    echo "test: ${summary[-1]}"
    return "$2"
}
report() {  # [the run's status, else the last command's]
    local status=${1:-$?}
    [ ${#summary[@]} -gt 0 ] || return 0
    echo "== test.sh: the suites"
    printf '  %s\n' "${summary[@]}"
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

# ctest in a build folder; the count from its verdict ("... 0 tests failed out of 22").
ctest_suite() {  # name, folder
    local log status=0
    log=$(mktemp)
    (cd "$2" && ctest --output-on-failure -j2) 2>&1 | tee "$log" || status=$?
    local line all failed
    line=$(grep -E 'tests? failed out of [0-9]+' "$log" | tail -n 1)
    all=$(grep -oE 'out of [0-9]+' <<<"$line" | grep -oE '[0-9]+' || echo 0)
    failed=$(grep -oE '[0-9]+ tests? failed' <<<"$line" | grep -oE '[0-9]+' || echo "$all")
    rm -f "$log"
    # A preview row run again after a crash inside Mesa passes, and ctest keeps its output to itself.
    local again
    again=$(grep -c 'the preview crashed inside Mesa' "$2/Testing/Temporary/LastTest.log" 2>/dev/null || true)
    [ "${again:-0}" -eq 0 ] || echo "test: $1: a preview crashed inside Mesa and ran again, ${again} time(s)"
    counted "$1" "$status" $((all - failed)) "$all"
}

# A script that ends with "<word>: <passed> passed, <failed> failed".
script_suite() {  # name, command...
    local name=$1 log status=0
    shift
    log=$(mktemp)
    "$@" 2>&1 | tee "$log" || status=$?
    if [ "$status" -eq 77 ]; then
        skip "$name" "$log"
        rm -f "$log"
        return 0
    fi
    local line passed failed
    line=$(grep -E '^[a-z]+: [0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1)
    passed=$(awk '{ print $2 }' <<<"$line")
    failed=$(awk '{ print $4 }' <<<"$line")
    rm -f "$log"
    counted "$name" "$status" "${passed:-0}" "$((${passed:-0} + ${failed:-0}))"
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
# Sourced with --functions: the functions alone, for a suite run beside the others.
[ "$mode" != --functions ] || return 0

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
# A run that stops ends what runs beside it, and shows how far that had come.
beside=""
stop_beside() {
    [ -n "$beside" ] && kill -0 "$beside" 2>/dev/null || return 0
    kill -- -"$beside" 2>/dev/null || true
    echo "== the Windows tests and the release, ended with the run; their output so far:"
    cat "$logs/beside.log"
}
# Everything: the builds the later suites need are made in the background at the lowest priority
# while the earlier suites run, whose tests spend most of their time waiting on displays; each
# suite then waits for its own build. Every package is installed first, so that only this shell
# ever runs apt.
everything() {
    logs=build-logs
    rm -rf "$logs"
    mkdir -p "$logs"
    bash scripts/deps.sh build run test
    # The other suites' packages come while Plumbo is built: apt waits on the disk and the network,
    # the compiler on the processors.
    (bash scripts/deps.sh asan package windows release && with_qt6 bash scripts/deps.sh build run) \
        >"$logs/packages.log" 2>&1 &
    local packages=$!
    bash scripts/build.sh -DPLUMBO_TESTS=ON
    wait "$packages" || { tail -n 40 "$logs/packages.log" >&2; return 1; }
    echo "test: packages installed and Plumbo built in $SECONDS s"
    # A session of its own, so that it can be ended as one; where the kernel groups the scheduling
    # of each session (autogroup), the group's own priority is what gives way to the suites.
    setsid bash -c '
        echo 19 >/proc/self/autogroup 2>/dev/null || true
        step() { name=$1; shift; nice -n 19 "$@" >"$0/$name.log" 2>&1; echo $? >"$0/$name.status"; }
        step asan bash scripts/build-asan.sh
        step deb bash scripts/package.sh
        step windows bash scripts/test-windows.sh --build
        step qt6 env PLUMBO_QT_MAJOR=6 bash scripts/build.sh -DPLUMBO_TESTS=ON
        step qt6-asan env PLUMBO_QT_MAJOR=6 bash scripts/build-asan.sh' "$logs" &
    builds=$!
    trap 'code=$?; kill -- -$builds 2>/dev/null || true; report "$code"' EXIT
    # 0 when built, 77 when the build cannot be made here (said in its log), else its log's end.
    built() {
        while [ ! -s "$logs/$1.status" ]; do sleep 2; done
        local status
        status=$(cat "$logs/$1.status")
        [ "$status" = 0 ] || [ "$status" = 77 ] && return "$status"
        echo "test: the $1 build failed:" >&2
        tail -n 40 "$logs/$1.log" >&2
        return 1
    }
    # Each stage says when it starts, so that a slow run shows where its time went.
    started=$SECONDS
    stage() { echo "test: $1 (+$((SECONDS - started)) s)"; }
    stage "the Linux suite"
    native
    stage "waiting for the sanitizer build"
    built asan
    stage "the sanitizer suite"
    sanitize
    stage "waiting for the package"
    built deb
    stage "the package"
    package
    stage "waiting for the Windows build"
    local status=0
    built windows || status=$?
    if [ "$status" -eq 77 ]; then
        skip Windows "$logs/windows.log"
        # The release is made of the Windows build's files.
        summary+=("$(printf '%-22s skipped: %s' Release 'no Windows build')")
        echo "test: ${summary[-1]}"
        skipped=$((skipped + 1))
    else
        [ "$status" -eq 0 ] || return "$status"
        # Wine's tests and the release share nothing with the Qt 6 suites but the processors, and
        # spend most of their time waiting on Wine: they run beside them, in a session of their own
        # so that a run that stops ends them too. Their lines of the summary come back in a file.
        stage "the Windows tests and the release, beside the Qt 6 suites"
        setsid bash -c '
            source scripts/test.sh --functions
            trap "keep_summary $1/beside.summary" EXIT
            script_suite Windows bash scripts/test-windows.sh --tests
            release' scripts/test.sh "$logs" >"$logs/beside.log" 2>&1 &
        beside=$!
        trap 'code=$?; stop_beside; kill -- -$builds 2>/dev/null || true; report "$code"' EXIT
    fi
    stage "waiting for the Qt 6 build"
    built qt6
    stage "the Qt 6 Linux suite"
    ctest_suite "Qt 6 Linux" "$(PLUMBO_QT_MAJOR=6 build_dir native)"
    stage "waiting for the Qt 6 sanitizer build"
    built qt6-asan
    stage "the Qt 6 sanitizer suite"
    ctest_suite "Qt 6 sanitizers" "$(PLUMBO_QT_MAJOR=6 build_dir asan)"
    if [ -n "$beside" ]; then
        stage "waiting for the Windows tests and the release"
        status=0
        wait "$beside" || status=$?
        echo "== the Windows tests and the release, as they ran beside:"
        cat "$logs/beside.log"
        local line
        while IFS= read -r line; do
            [ -n "$line" ] || continue
            summary+=("$line")
            [[ "$line" != *" skipped: "* ]] || skipped=$((skipped + 1))
        done < <(cat "$logs/beside.summary" 2>/dev/null)
        [ "$status" -eq 0 ] || return "$status"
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
