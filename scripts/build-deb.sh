#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages in one step: installs what is missing, configures
# build-deb/ for the /usr prefix that the packages install into, builds the two
# programs and runs CPack. The packages end up as build-deb/velmora-cli_VERSION_ARCH.deb
# and (unless configured with -DVELMORA_GUI=OFF) build-deb/velmora_VERSION_ARCH.deb.
# Arguments are passed on to cmake's configure step. Each run starts from an
# empty build-deb/, so that no package and no option of an earlier run remains.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
velmora_install "${VELMORA_BUILD_PACKAGES[@]}" "${VELMORA_PACKAGE_PACKAGES[@]}"

# Debian's hardening, as its own packages get it: fortified functions, a stack
# protector, and relocations made read-only and bound at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

# Packaging needs only what is installed, not the tests and benchmarks.
rm -rf build-deb
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DBUILD_TESTING=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "$@" >/dev/null
cmake --build build-deb --parallel "$(nproc)" --target deb
ls build-deb/*.deb
