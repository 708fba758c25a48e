#!/usr/bin/env bash
# Builds everything with AddressSanitizer, LeakSanitizer and UBSan, plus the fuzzers, into
# build-asan/ with clang (build-asan-qt6/ with PLUMBO_QT_MAJOR=6).
set -euo pipefail
cd "$(dirname "$0")/.."
# llvm: its llvm-symbolizer names the frames of every leak the suppressions look at.
bash scripts/deps.sh clang libclang-rt-dev llvm
qt="${PLUMBO_QT_MAJOR:-5}"
CC=clang CXX=clang++ PLUMBO_BUILD_DIR="build-asan$([ "$qt" = 5 ] || echo "-qt$qt")" bash scripts/build.sh \
    -DPLUMBO_SANITIZE=ON -DPLUMBO_FUZZ=ON
