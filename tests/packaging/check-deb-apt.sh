#!/usr/bin/env bash
# Asks apt whether the package installs on a system that has nothing installed
# yet, resolving every dependency from the Debian archive lists on this machine.
# apt only simulates: nothing is installed, locked or cached.
# Usage: check-deb-apt.sh DEB_DIR   (exit 77, skipped, without archive lists)
set -euo pipefail
deb=$(realpath "$(ls "$1"/velmora_*.deb)") # apt reads a path as a file only when it starts with / or ./
if ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
  echo "no apt archive lists here (apt-get update has not run)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
: >"$scratch/status"
if ! apt-get install --simulate \
    -o Dir::State::status="$scratch/status" -o Debug::NoLocking=1 \
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= \
    "$deb" >"$scratch/apt.log" 2>&1 || ! grep -q '^Inst velmora ' "$scratch/apt.log"; then
  cat "$scratch/apt.log" >&2
  echo "apt cannot install $deb on a fresh system" >&2
  exit 1
fi
