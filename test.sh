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
# the Qt and GoogleTest headers are precompiled once for all the files that use
# them (cmake/VelmoraPrecompiledHeaders.cmake), debug information is line
# tables only (-g1: backtraces and sanitizer reports keep their files and
# lines, at a third less compile time), and the tests' own code is built
# without optimisation (tests/CMakeLists.txt). The fuzz run goes beside the
# first build and the style check beside the second, filling the moments a
# build leaves a core idle; never beside the tests, which time windows and
# signals. Each phase reports its time and the CPU time (user + sys) it took,
# and the end the whole.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
source scripts/configure.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
checks=(-DBUILD_TESTING=ON -DVELMORA_WERROR=ON -DCMAKE_UNITY_BUILD=ON)

times_file=$(mktemp)
beside=() # the jobs running beside the builds, each in a process group of its own
trap 'rm -f "$times_file"; for pid in "${beside[@]}"; do kill -- "-$pid" 2>/dev/null || true; done' EXIT

# Sets cpu to the CPU seconds (user + sys) of this shell and the children it
# has waited for. `times` must run in this shell, not in a $(...) subshell,
# which counts only its own children.
cpu=0
measure_cpu() {
  times >"$times_file"
  cpu=$(awk '{ for (i = 1; i <= NF; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } }
             END { printf "%d", s }' "$times_file")
}
phase_start=$SECONDS
phase_cpu=0
phase_name=
phase() {
  measure_cpu
  [ -n "$phase_name" ] &&
    echo "== $phase_name: $((SECONDS - phase_start)) s, CPU $((cpu - phase_cpu)) s"
  phase_name=$1
  phase_start=$SECONDS
  phase_cpu=$cpu
}

# Runs a function beside a build: its output goes to LOG, shown when it is
# waited for, and its CPU time counts in the phase that waits for it. Job
# control gives it a process group of its own, which the exit trap ends.
beside() {
  local log=$1
  set -m
  (
    set +m
    "${@:2}"
  ) </dev/null >"$log" 2>&1 &
  set +m
  beside+=($!)
}
finish() {
  local pid=$1 log=$2 what=$3 status=0
  wait "$pid" || status=$?
  cat "$log"
  [ "$status" -eq 0 ] || { echo "$what failed." >&2; exit 1; }
}

fuzz() {
  CC=clang CXX=clang++ velmora_configure build-fuzz -DCMAKE_BUILD_TYPE=Debug -DVELMORA_GUI=OFF \
    -DVELMORA_FUZZ=ON "${checks[@]}"
  cmake --build build-fuzz --parallel "$jobs" --target fuzz_engine
  ctest --test-dir build-fuzz --output-on-failure --no-tests=error -L fuzz
}
style_check() {
  # build-tidy is only configured, never built: clang-tidy reads its unity
  # batches, and cannot read the compiler's precompiled headers.
  velmora_configure build-tidy -DCMAKE_UNITY_BUILD=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
  scripts/tidy.sh build-tidy
}

phase "install"
velmora_install "${VELMORA_BUILD_PACKAGES[@]}" "${VELMORA_TEST_PACKAGES[@]}"

phase "build, the fuzz run beside it"
mkdir -p build-fuzz
beside build-fuzz/fuzz.log fuzz
fuzz_job=${beside[-1]}
velmora_configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "${checks[@]}"
cmake --build build --parallel "$jobs"
finish "$fuzz_job" build-fuzz/fuzz.log "The fuzz run"

phase "tests"
ctest --test-dir build --output-on-failure --no-tests=error --parallel "$jobs"

phase "sanitizer build, the style check beside it"
mkdir -p build-tidy
beside build-tidy/tidy.log style_check
tidy_job=${beside[-1]}
velmora_configure build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF "${checks[@]}"
cmake --build build-sanitize --parallel "$jobs"
finish "$tidy_job" build-tidy/tidy.log "The style check"

phase "sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure --no-tests=error --parallel "$jobs" -LE packaging
phase ""
measure_cpu
echo "== all: $SECONDS s, CPU $cpu s"
