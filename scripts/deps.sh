#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Sourced by run.sh and test.sh; apt runs only when something is missing.
set -euo pipefail

VELMORA_BUILD_PACKAGES=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libcli11-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)

VELMORA_TEST_PACKAGES=(
  clang libclang-rt-14-dev
  fonts-dejavu-core
  lame twolame ffmpeg mpg123 mp3info eyed3 mp3guessenc
  xvfb xauth xdotool imagemagick e2fsprogs openbox x11-utils dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  desktop-file-utils appstream dpkg-dev file librsvg2-bin libxml2-utils man-db
  zsh fish
)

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
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
