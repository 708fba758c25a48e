#!/usr/bin/env bash
# Builds the Windows executable and tests it under Wine (with --build, only builds it and makes its
# archive and setup program; with --tests, only tests what that made). Says it is skipped, with the reason, and exits with 77 when the
# Windows toolkit cannot be had on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! bash scripts/windows-toolkit.sh --available; then
    echo "windows: skipped: no static Qt for Windows: neither its archive in ../shared/toolchains/ nor a toolkit built here"
    echo "  (set PLUMBO_BUILD_QT=1 to build it from source, 35-75 minutes)"
    exit 77
fi
source scripts/lib.sh
bash scripts/deps.sh windows
# --build: the executable, the archive and the setup program only, made ahead of the tests;
# --tests: the tests only, on what --build made.
if [ "${1:-}" != --tests ]; then
    bash scripts/package.sh --windows >/dev/null
    [ "${1:-}" != --build ] || exit 0
fi
build=$(build_path windows)
zip=$(ls "$build"/Plumbo-*-win64.zip)
bash tests/windows/run-wine-tests.sh "$build" "$zip" "${zip%-win64.zip}-setup.exe"
