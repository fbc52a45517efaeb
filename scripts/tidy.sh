#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy with the root .clang-tidy over the folders that follow the
# one style, using the compile commands of a configured build folder.
#   scripts/tidy.sh [BUILD_FOLDER]   (default build)
# In a unity build clang-tidy reads each batch of files once, as the compiler
# does (the .clang-tidy header filter takes in the files a batch includes), so
# the Qt headers are parsed once per batch rather than once per file. Every
# source file of the folders must be compiled in the build, on its own or in a
# batch: a file in none would go unchecked, and fails the check.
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
root=$PWD
build_root=$(cd "$build" && pwd)

# The translation units of the folders: their own files, and the unity
# batches CMake made of them under the build folder.
units=()
covered=()
while IFS= read -r file; do
  source_path=${file#"$root"/}
  build_path=${file#"$build_root"/}
  for folder in "${folders[@]}"; do
    if [[ $source_path == "$folder"/*.cpp ]]; then
      units+=("$file")
      covered+=("$source_path")
    elif [[ $build_path == "$folder"/*/Unity/* ]]; then
      units+=("$file")
      while IFS= read -r included; do
        covered+=("${included#"$root"/}")
      done < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$file")
    fi
  done
done < <(sed -n 's/^ *"file": "\([^"]*\)".*$/\1/p' "$build/compile_commands.json")

mapfile -t unchecked < <(LC_ALL=C comm -23 <(find "${folders[@]}" -name '*.cpp' | LC_ALL=C sort) \
  <(printf '%s\n' "${covered[@]}" | LC_ALL=C sort -u))
if [ "${#unchecked[@]}" -gt 0 ]; then
  echo "tidy.sh: these files are compiled by no target of $build, so nothing checks them:" >&2
  printf '  %s\n' "${unchecked[@]}" >&2
  exit 1
fi
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet
