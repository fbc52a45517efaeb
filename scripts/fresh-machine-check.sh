#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs ./test.sh on a pristine Debian 12: debootstraps a minimal bookworm,
# clones this repository's HEAD into it and runs the suite in a chroot, as root,
# with /dev, /dev/pts and /proc as on any machine. Only committed work is tested.
# Usage (as root): scripts/fresh-machine-check.sh [ROOT_DIR]
#   ROOT_DIR must not exist or be empty; it is kept for inspection. Without it
#   a folder under /var/tmp is used and removed at the end.
#   VELMORA_MIRROR overrides the Debian mirror (default: deb.debian.org).
set -euo pipefail
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
mirror=${VELMORA_MIRROR:-http://deb.debian.org/debian}
security_mirror=${VELMORA_SECURITY_MIRROR:-http://deb.debian.org/debian-security}

if [ "$(id -u)" -ne 0 ]; then
  echo "Run this as root: debootstrap, mount and chroot need it." >&2
  exit 1
fi
if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

if [ $# -ge 1 ]; then
  root=$(realpath -m "$1")
  keep=1
  if [ -e "$root" ] && [ -n "$(ls -A "$root")" ]; then
    echo "$root is not empty; give a new folder." >&2
    exit 1
  fi
  mkdir -p "$root"
else
  root=$(mktemp -d /var/tmp/velmora-fresh.XXXXXX)
  keep=0
fi
# The folder becomes the chroot's /, which every user must be able to enter, as
# on any machine: the tests run some programs as an unprivileged user, and
# mktemp makes its folder 0700.
chmod 755 "$root"

mounted=()
cleanup() {
  local i process
  # A stopped run leaves its build going inside the chroot; end it first.
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ] && kill "${process#/proc/}" 2>/dev/null
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
  done
  # Never delete through a mount that is still there: it would reach the host's /dev.
  if [ "$keep" -eq 0 ] && ! findmnt -rn -o TARGET | grep -q "^$root/"; then
    rm -rf "$root"
  fi
}
trap cleanup EXIT
mount_into() {
  mkdir -p "$root$2"
  mount "${@:3}" "$1" "$root$2"
  mounted+=("$root$2")
}

phase_start=$SECONDS
phase() {
  echo "== $1 (after $((SECONDS - phase_start)) s)"
}

phase "debootstrap bookworm (minbase) into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 || {
  tail -n 30 "$root.debootstrap.log" >&2
  exit 1
}
rm -f "$root.debootstrap.log"
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security_mirror bookworm-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Services that packages bring must not start inside the chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

phase "clone $(git -C "$repo" rev-parse --short HEAD) into /root/velmora"
git clone -q --no-hardlinks "$repo" "$root/root/velmora"
git -C "$root/root/velmora" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)"

mount_into /dev /dev --bind
mount_into /dev/pts /dev/pts --bind
mount_into proc /proc -t proc

phase "./test.sh in the chroot"
status=0
chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  /bin/bash -c 'cd /root/velmora && ./test.sh' || status=$?
phase "done, ./test.sh exited with $status"
exit "$status"
