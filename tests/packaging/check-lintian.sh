#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs lintian on every Debian package in DEB_DIR: any tag down to the
# informational ones fails, except those its package's override file accepts.
# Packages from a test build, which lacks Debian's hardening flags (only
# scripts/build-deb.sh sets them), pass --not-hardened to leave those tags out.
# Usage: check-lintian.sh DEB_DIR [--not-hardened]
set -euo pipefail
suppress=()
if [ "${2:-}" = --not-hardened ]; then
  suppress=(--suppress-tags hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-pie,hardening-no-relro)
fi
lintian --display-info --fail-on error,warning,info "${suppress[@]}" "$1"/*.deb
