#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The 48 px application icon must be the rendering of the SVG drawing, so that
# the two never drift apart; scripts/render-icon.sh renders it again.
# Usage: check-icon.sh SVG PNG
set -euo pipefail
svg=$1 png=$2
file "$png" | grep -q 'PNG image data, 48 x 48, 8-bit/color RGBA' || { file "$png" >&2; exit 1; }
rendered=$(mktemp --suffix=.png)
trap 'rm -f "$rendered"' EXIT
rsvg-convert --width 48 --height 48 "$svg" --output "$rendered"
cmp -s "$rendered" "$png" || { echo "$png is not the rendering of $svg: run scripts/render-icon.sh" >&2; exit 1; }
