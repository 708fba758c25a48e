#!/usr/bin/env bash
# Cross-builds the Windows Plumbo.scr (one self-contained 64-bit GUI executable) into build-win/
# and prints its path. Installs MinGW-w64 if missing and obtains the static Qt it links.
set -euo pipefail
cd "$(dirname "$0")/.."
# xz-utils unpacks the prebuilt toolkit archive.
bash scripts/deps.sh g++-mingw-w64-x86-64-posix xz-utils >&2
qt=$(bash scripts/windows-toolkit.sh)
build="${PLUMBO_WINDOWS_BUILD_DIR:-build-win}"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DPLUMBO_QT_WINDOWS="$qt" -DCMAKE_BUILD_TYPE=Release -DPLUMBO_TESTS=ON >&2
# Beside the executable: the Wine tests' host.exe, tst_hostwindow.exe and tst_windows.exe.
cmake --build "$build" -j"$(nproc)" >&2
# The folder as given, when it is absolute; else below the checkout.
case "$build" in
    /*) echo "$build/Plumbo.scr" ;;
    *) echo "$PWD/$build/Plumbo.scr" ;;
esac
