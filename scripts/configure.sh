#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# velmora_configure FOLDER [CMAKE_ARGS...]: configures FOLDER for Ninja, quietly.
# A folder configured earlier for another generator is emptied first, since
# cmake refuses to switch generators in place. Sourced by run.sh and test.sh.

velmora_configure() {
  local folder=$1
  shift
  if [ -f "$folder/CMakeCache.txt" ] &&
    ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$folder/CMakeCache.txt"; then
    echo "Emptying $folder, configured for another generator."
    rm -rf "$folder"
  fi
  cmake -G Ninja -S . -B "$folder" "$@" >/dev/null
}
