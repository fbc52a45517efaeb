#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build tree into a scratch prefix and compares what lands there
# with the expected file lists together; the programs must not point back into
# the build.
# Usage: check-install-tree.sh BUILD_DIR EXPECTED_LIST...
set -euo pipefail
build=$1
shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

if ! diff -u <(LC_ALL=C sort "$@") <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); then
  echo "The installed files differ from $* (- expected, + installed)." >&2
  exit 1
fi

for program in "$prefix"/bin/*; do
  [ -x "$program" ] || { echo "$program is not executable" >&2; exit 1; }
  if readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    echo "$program keeps a run-time search path into the build tree" >&2
    exit 1
  fi
done
