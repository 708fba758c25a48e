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
# Objects of one toolkit linked with another make an executable that crashes, and headers that are
# not newer than the objects rebuild nothing: a build folder made with another toolkit, or one
# whose toolkit is not known, is made afresh.
toolkit=$(cat "$qt/plumbo-toolkit.txt" 2>/dev/null || echo "at $qt")
if [ -e "$build" ] && [ "$(cat "$build/plumbo-toolkit.txt" 2>/dev/null)" != "$toolkit" ]; then
    echo "build-windows: $build was made with another toolkit than $toolkit: built afresh" >&2
    rm -rf "$build"
fi
mkdir -p "$build"
echo "$toolkit" >"$build/plumbo-toolkit.txt"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DPLUMBO_QT_WINDOWS="$qt" -DCMAKE_BUILD_TYPE=Release -DPLUMBO_TESTS=ON >&2
# Beside the executable: the Wine tests' host.exe, tst_hostwindow.exe and tst_windows.exe.
cmake --build "$build" -j"$(machine_cpus)" >&2
echo "$build/Plumbo.scr"
