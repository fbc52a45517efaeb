#!/usr/bin/env bash
# Builds the Debian package in one step: installs what is missing, configures
# build-deb/ for the /usr prefix that the package installs into, builds the two
# programs and runs CPack. The package ends up as build-deb/velmora_VERSION_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
velmora_install "${VELMORA_BUILD_PACKAGES[@]}" dpkg-dev file

# Debian's hardening, as its own packages get it: fortified functions, a stack
# protector, and relocations made read-only and bound at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

# Packaging needs only what is installed, not the tests and benchmarks.
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DVELMORA_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build build-deb --parallel "$(nproc)" --target deb
ls build-deb/velmora_*.deb
