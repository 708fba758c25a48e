#!/usr/bin/env bash
# Cross-builds the Windows Plumbo.scr (one self-contained 64-bit GUI executable) into build-win/
# (or $PLUMBO_WINDOWS_BUILD_DIR) and prints its path. Installs MinGW-w64 if missing and obtains the
# static Qt it links.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
# The build date, and what else is dated, is the release's.
release_epoch
bash scripts/deps.sh windows >&2
qt=$(bash scripts/windows-toolkit.sh)
build=$(build_path windows)
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DPLUMBO_QT_WINDOWS="$qt" -DCMAKE_BUILD_TYPE=Release -DPLUMBO_TESTS=ON >&2
# Beside the executable: the Wine tests' host.exe, tst_hostwindow.exe and tst_windows.exe.
cmake --build "$build" -j"$(machine_cpus)" >&2
echo "$build/Plumbo.scr"
