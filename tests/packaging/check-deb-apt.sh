#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Asks apt whether velmora-cli installs on its own on a system that has nothing
# installed yet, resolving every dependency from the Debian archive lists on
# this machine, and that it brings neither Qt nor X. With the velmora package
# present, asks the same of it. apt only simulates: nothing is installed,
# locked or cached.
# Usage: check-deb-apt.sh DEB_DIR   (exit 77, skipped, without archive lists)
set -euo pipefail
if ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
  echo "no apt archive lists here (apt-get update has not run)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
: >"$scratch/status"

# Prints the packages apt would install for DEB on an empty system.
simulate() {
  local deb package=$2
  deb=$(realpath "$(ls "$1/${package}"_*.deb)") # apt reads a path as a file only when it starts with / or ./
  if ! apt-get install --simulate --no-install-recommends \
      -o Dir::State::status="$scratch/status" -o Debug::NoLocking=1 \
      -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= \
      "$deb" >"$scratch/apt.log" 2>&1 || ! grep -q "^Inst $package " "$scratch/apt.log"; then
    cat "$scratch/apt.log" >&2
    echo "apt cannot install $deb on a fresh system" >&2
    return 1
  fi
  sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$scratch/apt.log"
}

cli_brings=$(simulate "$1" velmora-cli)
if grep -E '^(libqt|qt6-|libx11|libxcb|libgl)' <<<"$cli_brings" >&2; then
  echo "velmora-cli alone pulls in the graphical libraries above" >&2
  exit 1
fi
if compgen -G "$1/velmora_*.deb" >/dev/null; then
  simulate "$1" velmora >/dev/null
fi
