#!/usr/bin/env bash
# Builds everything with AddressSanitizer, LeakSanitizer and UBSan, plus the fuzzers, into
# build-asan/ with clang.
set -euo pipefail
cd "$(dirname "$0")/.."
# llvm: its llvm-symbolizer names the frames of every leak the suppressions look at.
bash scripts/deps.sh clang libclang-rt-dev llvm
CC=clang CXX=clang++ PLUMBO_BUILD_DIR=build-asan bash scripts/build.sh \
    -DPLUMBO_SANITIZE=ON -DPLUMBO_FUZZ=ON
