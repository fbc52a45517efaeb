#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Man pages must format without a single groff warning and name themselves in
# a NAME section that whatis and apropos can read.
# Usage: check-man-pages.sh PAGE...
set -euo pipefail
status=0
for page in "$@"; do
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page:" >&2
    echo "$warnings" >&2
    status=1
  fi
  name=$(basename "$page" .1)
  if ! lexgrog "$page" | grep -qF "\"$name - "; then
    echo "$page: no NAME line for $name: $(lexgrog "$page" 2>&1)" >&2
    status=1
  fi
done
exit "$status"
