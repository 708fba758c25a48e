#!/usr/bin/env bash
# Configures and builds into build/ (build-qt6/ with PLUMBO_QT_MAJOR=6, or $PLUMBO_BUILD_DIR), with
# what is already installed (scripts/deps.sh installs it).
#   bash scripts/build.sh [cmake options]            everything the configuration holds
#   bash scripts/build.sh --program [cmake options]  Plumbo.scr alone, configured without the tests
#                                                    unless they were configured there already
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
build=$(build_dir native)
target=()
if [ "${1:-}" = --program ]; then
    shift
    target=(--target plumbo_scr)
    grep -qx 'PLUMBO_TESTS:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null || set -- -DPLUMBO_TESTS=OFF "$@"
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMBO_QT_MAJOR="${PLUMBO_QT_MAJOR:-5}" "$@"
cmake --build "$build" -j"$(machine_cpus)" "${target[@]}"
