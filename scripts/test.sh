#!/usr/bin/env bash
# Builds Plumbo and runs every test: the Linux suite, the same suite built with AddressSanitizer,
# LeakSanitizer and UBSan (plus short fixed-seed fuzzing runs), the Debian package (installed,
# used and purged system-wide), and the Windows build and its archive under Wine. GUI tests start
# their own virtual displays.
#   bash scripts/test.sh              everything
#   bash scripts/test.sh --native     the Linux suite only
#   bash scripts/test.sh --sanitize   the sanitizer suite only
#   bash scripts/test.sh --package    the Debian package only (after --native, whose tests it runs)
#   bash scripts/test.sh --windows    the Windows build and its Wine tests only
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-all}"

native() {
    bash scripts/deps.sh
    bash scripts/build.sh
    (cd "${PLUMBO_BUILD_DIR:-build}" && ctest --output-on-failure -j2)
}

sanitize() {
    bash scripts/build-asan.sh
    (cd build-asan && ctest --output-on-failure -j2)
}

package() {
    bash tests/package/run-package-tests.sh "${PLUMBO_BUILD_DIR:-build}"
}

case "$mode" in
    all) native; sanitize; package; bash scripts/test-windows.sh ;;
    --native) native ;;
    --sanitize) sanitize ;;
    --package) package ;;
    --windows) bash scripts/test-windows.sh ;;
    *) echo "usage: $0 [--native|--sanitize|--package|--windows]" >&2; exit 2 ;;
esac
