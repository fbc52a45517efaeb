#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test through ctest:
# first the full build (GUI tests on the offscreen platform), then every test
# but the packaging ones again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short fuzz run with the style check beside
# it (the fuzzer keeps one core busy, clang-tidy takes the other). Warnings are
# errors here. The builds are unity builds, which parse the Qt and GoogleTest
# headers once per batch of files instead of once per file. Each phase reports
# its time and the CPU time (user + sys) it took.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
source scripts/configure.sh
velmora_install "${VELMORA_BUILD_PACKAGES[@]}" "${VELMORA_TEST_PACKAGES[@]}"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
checks=(-DBUILD_TESTING=ON -DVELMORA_WERROR=ON -DCMAKE_UNITY_BUILD=ON)

# CPU seconds (user + sys) of this shell and the children it has waited for;
# `times` runs in this shell, since a subshell counts only its own children.
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
phase_start=$SECONDS
phase_cpu=0
phase_name=
phase() {
  local cpu
  times >"$times_file"
  cpu=$(awk '{ for (i = 1; i <= NF; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } }
             END { printf "%d", s }' "$times_file")
  [ -n "$phase_name" ] &&
    echo "== $phase_name: $((SECONDS - phase_start)) s, CPU $((cpu - phase_cpu)) s"
  phase_name=$1
  phase_start=$SECONDS
  phase_cpu=$cpu
}

phase "build"
velmora_configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${checks[@]}"
cmake --build build --parallel "$jobs"
phase "tests"
ctest --test-dir build --output-on-failure --no-tests=error --parallel "$jobs"

phase "sanitizer build"
velmora_configure build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF \
  "${checks[@]}"
cmake --build build-sanitize --parallel "$jobs"
phase "sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure --no-tests=error --parallel "$jobs" -LE packaging

phase "fuzz build"
CC=clang CXX=clang++ velmora_configure build-fuzz -DCMAKE_BUILD_TYPE=Debug -DVELMORA_GUI=OFF -DVELMORA_FUZZ=ON \
  "${checks[@]}"
cmake --build build-fuzz --parallel "$jobs" --target fuzz_engine
# clang-tidy needs a compile command per file, which a unity build does not
# list: build-tidy is only configured, never built.
velmora_configure build-tidy -DCMAKE_UNITY_BUILD=OFF

phase "fuzz run and style check"
scripts/tidy.sh build-tidy >build-tidy/tidy.log 2>&1 &
tidy=$!
ctest --test-dir build-fuzz --output-on-failure --no-tests=error -L fuzz
tidy_status=0
wait "$tidy" || tidy_status=$?
cat build-tidy/tidy.log
[ "$tidy_status" -eq 0 ] || { echo "The style check failed." >&2; exit 1; }
phase ""
