#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest:
# first the full build (GUI tests on the offscreen platform) and the style check,
# then the non-GUI tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
velmora_install "${VELMORA_BUILD_PACKAGES[@]}" "${VELMORA_TEST_PACKAGES[@]}"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$jobs"
scripts/tidy.sh build
ctest --test-dir build --output-on-failure --no-tests=error --parallel "$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVELMORA_GUI=OFF -DVELMORA_SANITIZE=ON >/dev/null
cmake --build build-sanitize --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure --no-tests=error --parallel "$jobs"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DVELMORA_GUI=OFF -DVELMORA_FUZZ=ON >/dev/null
cmake --build build-fuzz --parallel "$jobs" --target fuzz_engine
ctest --test-dir build-fuzz --output-on-failure --no-tests=error -L fuzz
