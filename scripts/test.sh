#!/usr/bin/env bash
# Builds Plumbo and runs every test: the Linux suite, the same suite built with AddressSanitizer,
# LeakSanitizer and UBSan (plus short fixed-seed fuzzing runs), the Debian package (installed,
# used and purged system-wide), the Windows build and its archive under Wine, and then the Linux
# and sanitizer suites again built with Qt 6. GUI tests start their own virtual displays.
#   bash scripts/test.sh              everything
#   bash scripts/test.sh --native     the Linux suite only
#   bash scripts/test.sh --sanitize   the sanitizer suite only
#   bash scripts/test.sh --package    the Debian package only (after --native, whose tests it runs)
#   bash scripts/test.sh --windows    the Windows build and its Wine tests only
#   bash scripts/test.sh --qt6 [--native|--sanitize|--package]
#                                     with Qt 6: without a second argument its Linux and sanitizer
#                                     suites; --package makes and tests the package built with Qt 6
set -euo pipefail
cd "$(dirname "$0")/.."
qt6=""
if [ "${1:-}" = --qt6 ]; then
    qt6=1
    shift
fi
mode="${1:-all}"

native() {
    bash scripts/deps.sh
    bash scripts/build.sh
    (cd "${PLUMBO_BUILD_DIR:-build$([ "${PLUMBO_QT_MAJOR:-5}" = 5 ] || echo -qt6)}" &&
        ctest --output-on-failure -j2)
}

sanitize() {
    bash scripts/build-asan.sh
    (cd "build-asan$([ "${PLUMBO_QT_MAJOR:-5}" = 5 ] || echo -qt6)" && ctest --output-on-failure -j2)
}

package() {
    bash tests/package/run-package-tests.sh \
        "${PLUMBO_BUILD_DIR:-build$([ "${PLUMBO_QT_MAJOR:-5}" = 5 ] || echo -qt6)}"
}

with_qt6() { (export PLUMBO_QT_MAJOR=6 && "$@"); }

if [ -n "$qt6" ]; then
    case "$mode" in
        all) with_qt6 native; with_qt6 sanitize ;;
        --native) with_qt6 native ;;
        --sanitize) with_qt6 sanitize ;;
        --package) with_qt6 package ;;
        *) echo "usage: $0 --qt6 [--native|--sanitize|--package]" >&2; exit 2 ;;
    esac
    exit 0
fi
# Everything: the builds the later suites need are made in the background at the lowest priority
# while the earlier suites run, whose tests spend most of their time waiting on displays; each
# suite then waits for its own build. Every package is installed first, so that only this shell
# ever runs apt.
everything() {
    bash scripts/deps.sh clang libclang-rt-dev llvm dpkg-dev file lintian mate-screensaver \
        '?xfce4-screensaver' dbus-x11 dbus libglib2.0-bin procps g++-mingw-w64-x86-64-posix \
        xz-utils nsis wine wine64 python3-pefile unzip
    with_qt6 bash scripts/deps.sh
    bash scripts/build.sh
    echo "test: packages installed and Plumbo built in $SECONDS s"
    logs=build-logs
    rm -rf "$logs"
    mkdir -p "$logs"
    # A session of its own, so that it can be ended as one; where the kernel groups the scheduling
    # of each session (autogroup), the group's own priority is what gives way to the suites.
    setsid bash -c '
        echo 19 >/proc/self/autogroup 2>/dev/null || true
        step() { name=$1; shift; nice -n 19 "$@" >"$0/$name.log" 2>&1; echo $? >"$0/$name.status"; }
        step asan bash scripts/build-asan.sh
        step deb bash scripts/package.sh
        step windows bash scripts/test-windows.sh --build
        step qt6 env PLUMBO_QT_MAJOR=6 bash scripts/build.sh
        step qt6-asan env PLUMBO_QT_MAJOR=6 bash scripts/build-asan.sh' "$logs" &
    builds=$!
    trap 'kill -- -$builds 2>/dev/null || true' EXIT
    built() {
        while [ ! -s "$logs/$1.status" ]; do sleep 2; done
        [ "$(cat "$logs/$1.status")" = 0 ] && return 0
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
    built windows
    stage "the Windows tests"
    bash scripts/test-windows.sh
    stage "waiting for the Qt 6 build"
    built qt6
    stage "the Qt 6 Linux suite"
    with_qt6 native
    stage "waiting for the Qt 6 sanitizer build"
    built qt6-asan
    stage "the Qt 6 sanitizer suite"
    with_qt6 sanitize
    stage "done"
}

case "$mode" in
    all) everything ;;
    --native) native ;;
    --sanitize) sanitize ;;
    --package) package ;;
    --windows) bash scripts/test-windows.sh ;;
    *) echo "usage: $0 [--qt6] [--native|--sanitize|--package|--windows]" >&2; exit 2 ;;
esac
