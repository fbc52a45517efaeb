#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test through ctest:
# first the full build (GUI tests on the offscreen platform), then every test
# but the packaging ones again under AddressSanitizer and
# UndefinedBehaviorSanitizer, a short fuzz run and the style check. Warnings
# are errors here.
#
# Made to take little time on two cores: the builds are unity builds (the Qt
# and GoogleTest headers are parsed once per batch of files, not per file),
# the Qt headers of the windows and their tests are precompiled once for all of
# them (cmake/VelmoraPrecompiledHeaders.cmake), debug information is line
# tables only (-g1: backtraces and sanitizer reports keep their files and
# lines, at a third less compile time), and the tests' own code is built
# without optimisation (tests/CMakeLists.txt). The test runs leave a
# core idle much of the time, so the style check runs beside the first at the
# lowest priority, and the fuzz run beside the second. Each phase reports its
# time and the CPU time (user + sys) it took, and the end the whole.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
source scripts/configure.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
checks=(-DBUILD_TESTING=ON -DVELMORA_WERROR=ON -DCMAKE_UNITY_BUILD=ON)

# CPU seconds (user + sys) of this shell and the children it has waited for;
# `times` runs in this shell, since a subshell counts only its own children.
times_file=$(mktemp)
beside=() # the jobs running beside the phases, each in a process group of its own
trap 'rm -f "$times_file"; for pid in "${beside[@]}"; do kill -- "-$pid" 2>/dev/null; done' EXIT
cpu_seconds() {
  times >"$times_file"
  awk '{ for (i = 1; i <= NF; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } }
       END { printf "%d", s }' "$times_file"
}
phase_start=$SECONDS
phase_cpu=0
phase_name=
phase() {
  local cpu
  cpu=$(cpu_seconds)
  [ -n "$phase_name" ] &&
    echo "== $phase_name: $((SECONDS - phase_start)) s, CPU $((cpu - phase_cpu)) s"
  phase_name=$1
  phase_start=$SECONDS
  phase_cpu=$cpu
}

# A job beside the phases: its output goes to LOG, shown when it is waited for;
# its CPU time counts in the phase that waits for it. A failure stops it whole.
background() {
  local log=$1
  shift
  setsid "$@" >"$log" 2>&1 &
  beside+=($!)
}
finish() {
  local pid=$1 log=$2 what=$3 status=0
  wait "$pid" || status=$?
  cat "$log"
  [ "$status" -eq 0 ] || { echo "$what failed." >&2; exit 1; }
}

phase "install"
velmora_install "${VELMORA_BUILD_PACKAGES[@]}" "${VELMORA_TEST_PACKAGES[@]}"

phase "build"
velmora_configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "${checks[@]}"
cmake --build build --parallel "$jobs"

phase "tests, the style check beside them"
# clang-tidy needs a compile command per file, which a unity build does not
# list: build-tidy is only configured, never built.
velmora_configure build-tidy -DCMAKE_UNITY_BUILD=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
background build-tidy/tidy.log nice -n 19 scripts/tidy.sh build-tidy
tidy=${beside[-1]}
ctest --test-dir build --output-on-failure --no-tests=error --parallel "$jobs"

phase "sanitizer build"
velmora_configure build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF "${checks[@]}"
cmake --build build-sanitize --parallel "$jobs"

phase "fuzz build"
CC=clang CXX=clang++ velmora_configure build-fuzz -DCMAKE_BUILD_TYPE=Debug -DVELMORA_GUI=OFF \
  -DVELMORA_FUZZ=ON "${checks[@]}"
cmake --build build-fuzz --parallel "$jobs" --target fuzz_engine

phase "sanitizer tests, the fuzz run beside them"
# The fuzzer yields to the tests, which time windows and signals.
background build-fuzz/fuzz.log nice -n 10 ctest --test-dir build-fuzz --output-on-failure \
  --no-tests=error -L fuzz
fuzz=${beside[-1]}
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure --no-tests=error --parallel "$jobs" -LE packaging

phase "the fuzz run and the style check, once done"
finish "$fuzz" build-fuzz/fuzz.log "The fuzz run"
finish "$tidy" build-tidy/tidy.log "The style check"
phase ""
echo "== all: $SECONDS s, CPU $(cpu_seconds) s"
