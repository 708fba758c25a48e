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
case "$mode" in
    all) native; sanitize; package; bash scripts/test-windows.sh; with_qt6 native; with_qt6 sanitize ;;
    --native) native ;;
    --sanitize) sanitize ;;
    --package) package ;;
    --windows) bash scripts/test-windows.sh ;;
    *) echo "usage: $0 [--qt6] [--native|--sanitize|--package|--windows]" >&2; exit 2 ;;
esac
