#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs lintian on every Debian package in DEB_DIR: any tag down to the
# informational ones fails, except those its package's override file accepts.
# Usage: check-lintian.sh DEB_DIR
set -euo pipefail
lintian --display-info --fail-on error,warning,info "$1"/*.deb
