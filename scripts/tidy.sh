#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy with the root .clang-tidy over the folders that follow the
# one style, using the compile commands of a configured build folder.
#   scripts/tidy.sh [BUILD_FOLDER]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

# The folders checked; a folder joins with one word here.
folders=(engine platform batch cli editor settings ui)

if ! command -v clang-tidy >/dev/null; then
  source scripts/deps.sh
  velmora_install clang-tidy
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy.sh: $build/compile_commands.json is missing; configure the build first." >&2
  exit 1
fi
mapfile -t sources < <(find "${folders[@]}" -name '*.cpp' | sort)
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet
