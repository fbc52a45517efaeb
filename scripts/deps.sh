#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing need.
# Sourced by run.sh, test.sh and build-deb.sh; apt runs only when something is missing.
set -euo pipefail

# Building and running both programs (fonts-liberation2 gives the windows'
# Arial its metrics).
VELMORA_BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins fonts-liberation2
  libcli11-dev nlohmann-json3-dev
)

# The tests, benchmarks and the tools they drive; git lists the files whose
# licence line is checked, clang-format formats what a developer touches.
VELMORA_TEST_PACKAGES=(
  git libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-tidy clang-format libclang-rt-14-dev
  fonts-dejavu-core
  lame twolame ffmpeg mpg123 mp3info eyed3 mp3guessenc
  xvfb xauth xdotool imagemagick e2fsprogs openbox x11-utils dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  desktop-file-utils appstream dpkg-dev file librsvg2-bin libxml2-utils man-db lintian
  zsh fish
)

# Building the Debian packages.
VELMORA_PACKAGE_PACKAGES=(dpkg-dev file)

velmora_missing_packages() {
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s\n' "$pkg"
    fi
  done
}

velmora_install() {
  local missing
  mapfile -t missing < <(velmora_missing_packages "$@")
  [ "${#missing[@]}" -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Run this again as root, or have them installed with:" >&2
      echo "  apt-get install ${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
