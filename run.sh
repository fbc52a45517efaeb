#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Velmora and starts it, passing on any arguments.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
source scripts/configure.sh
velmora_install "${VELMORA_BUILD_PACKAGES[@]}"

velmora_configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)" --target velmora velmora-cli

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Velmora needs a graphical display; for scripts and servers use build/cli/velmora-cli --help." >&2
  exit 1
fi
exec build/ui/app/velmora "$@"
