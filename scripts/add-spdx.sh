#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence's SPDX line at the top of every source and script file that
# lacks it (after a #! line); running it again changes nothing. With --check it
# changes nothing and fails, naming the files, when any file lacks the line.
# Usage: scripts/add-spdx.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
tag='SPDX-License-Identifier: GPL-3.0-or-later'
check=0
[ "${1:-}" = --check ] && check=1

# The files of the repository (or of an unpacked source tree, or a clone on a
# machine without git): never git's own files, such as its sample hooks, nor
# what the builds and tools leave.
list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . \( -path ./.git -o -path './build*' -o -path ./.cache \) -prune -o -type f -print |
      sed 's|^\./||'
  fi
}

comment_of() {
  case $1 in
    *.cpp | *.h | *.h.in) echo '//' ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh) echo '#' ;;
    *) [ -f "$1" ] && head -c 2 "$1" | grep -q '^#!' && echo '#' ;;
  esac
}

missing=0
while IFS= read -r file; do
  [ -f "$file" ] || continue
  marker=$(comment_of "$file") || continue
  head -n 3 "$file" | grep -qF "$tag" && continue
  if [ "$check" -eq 1 ]; then
    echo "$file: no '$tag' line at the top" >&2
    missing=1
  elif head -c 2 "$file" | grep -q '^#!'; then
    sed -i "1a $marker $tag" "$file"
  else
    sed -i "1i $marker $tag" "$file"
  fi
done < <(list_files)
exit "$missing"
