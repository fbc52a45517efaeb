#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test through ctest:
# first the full build (GUI tests on the offscreen platform) and the style check,
# then every test but the packaging ones again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short fuzz run. Warnings are errors here.
# Each phase reports its time.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
velmora_install "${VELMORA_BUILD_PACKAGES[@]}" "${VELMORA_TEST_PACKAGES[@]}"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
checks=(-DBUILD_TESTING=ON -DVELMORA_WERROR=ON)

phase_start=$SECONDS
phase_name=
phase() {
  [ -n "$phase_name" ] && echo "== $phase_name: $((SECONDS - phase_start)) s"
  phase_name=$1
  phase_start=$SECONDS
}

phase "build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${checks[@]}" >/dev/null
cmake --build build --parallel "$jobs"
phase "style check"
scripts/tidy.sh build
phase "tests"
ctest --test-dir build --output-on-failure --no-tests=error --parallel "$jobs"

phase "sanitizer build"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF \
  "${checks[@]}" >/dev/null
cmake --build build-sanitize --parallel "$jobs"
phase "sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure --no-tests=error --parallel "$jobs" -LE packaging

phase "fuzz build"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DVELMORA_GUI=OFF -DVELMORA_FUZZ=ON \
  "${checks[@]}" >/dev/null
cmake --build build-fuzz --parallel "$jobs" --target fuzz_engine
phase "fuzz run"
ctest --test-dir build-fuzz --output-on-failure --no-tests=error -L fuzz
phase ""
