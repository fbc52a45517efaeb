#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Unpacks every Debian package of DEB_DIR into one scratch root and runs the
# programs from their installed paths: the command-line tool on a small MP3,
# and, when its package is there, the window on Qt's offscreen platform.
# Usage: check-deb-runs.sh DEB_DIR VERSION
set -euo pipefail
debs=("$1"/*.deb)
version=$2
fail() { echo "$*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
for deb in "${debs[@]}"; do
  dpkg-deb -x "$deb" "$root"
done
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config
mkdir -p "$HOME"

cli=$root/usr/bin/velmora-cli
"$cli" --version | grep -qF "$version" || fail "velmora-cli --version does not print $version"

# Three MPEG-1 Layer III frames, 128 kbit/s, 44100 Hz (417 bytes each), original set.
song=$scratch/song.mp3
for _ in 1 2 3; do
  printf '\xff\xfb\x90\x04'
  head -c 413 /dev/zero
done >"$song"
"$cli" show "$song" | grep -qF 'private No, original Yes, copyright No, emphasis None' ||
  fail "velmora-cli show: $("$cli" show "$song" 2>&1)"
"$cli" set --quiet --copyright 1 "$song" >/dev/null || fail "velmora-cli set failed"
for offset in 3 420 837; do
  byte=$(od -An -tx1 -j "$offset" -N1 "$song" | tr -d ' ')
  [ "$byte" = 0c ] || fail "frame header byte at $offset is $byte after setting the copyright bit"
done

# The window: it must start and keep running until it is stopped.
[ -e "$root/usr/bin/velmora" ] || exit 0
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$root/usr/bin/velmora" "$song" >"$scratch/velmora.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$scratch/velmora.log" >&2; fail "velmora ended with status $status within 5 seconds"; }
