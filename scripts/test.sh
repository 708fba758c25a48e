#!/usr/bin/env bash
# Builds Plumbo and its tests and runs every test; GUI tests start their own virtual displays.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
(cd "${PLUMBO_BUILD_DIR:-build}" && ctest --output-on-failure -j2)
bash scripts/test-windows.sh
