#!/usr/bin/env bash
# Builds everything with AddressSanitizer, LeakSanitizer and UBSan, plus the fuzzers, into
# build-asan/ with clang (build-asan-qt6/ with PLUMBO_QT_MAJOR=6).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
bash scripts/deps.sh build run test asan
CC=clang CXX=clang++ PLUMBO_BUILD_DIR="$(build_dir asan)" bash scripts/build.sh \
    -DPLUMBO_TESTS=ON -DPLUMBO_SANITIZE=ON -DPLUMBO_FUZZ=ON
