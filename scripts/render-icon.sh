#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the 48 px application icon from its SVG drawing; run it after editing
# packaging/icons/velmora.svg and commit both files.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
rsvg-convert --width 48 --height 48 velmora.svg --output velmora-48.png
