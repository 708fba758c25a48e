#!/usr/bin/env bash
# Configures and builds into build/ (or $PLUMBO_BUILD_DIR). Extra arguments go to cmake.
# PLUMBO_QT_MAJOR=6 builds with Qt 6, into build-qt6/ unless $PLUMBO_BUILD_DIR says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
qt="${PLUMBO_QT_MAJOR:-5}"
build="${PLUMBO_BUILD_DIR:-build$([ "$qt" = 5 ] || echo "-qt$qt")}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMBO_QT_MAJOR="$qt" "$@"
cmake --build "$build" -j"$(nproc)"
