#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop session itself: the program starts under the window manager in a
# framed window, shows on the accessibility bus, ends with 0 on Exit and keeps
# its settings file beside its own copy, away from the user's.
#   test-session.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
desktop_prepare "$1"
desktop_start_session
VELMORA_ENV=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)

velmora_start
main=$(window_wait "$VELMORA_MAIN_TITLE")
window_settle "$main"
read -r left right top bottom < <(window_frame_extents "$main")
[ $((left + right + top + bottom)) -gt 0 ] || desktop_fail "the window manager drew no frame around the window"
accessible --window "$VELMORA_MAIN_TITLE" | awk -F '\t' '$1 == "frame"' | grep -F "$VELMORA_MAIN_TITLE" >/dev/null ||
  desktop_fail "the main window is not on the accessibility bus"
window_activate "$main"
keys_send "$VELMORA_KEY_EXIT"
code=0
velmora_wait_exit || code=$?
[ "$code" -eq 0 ] || desktop_fail "Exit ended the program with $code"
[ -s "$VELMORA_SETTINGS" ] || desktop_fail "no settings file beside the program copy"
[ ! -e "$XDG_CONFIG_HOME/velmora" ] || desktop_fail "settings were written to the config folder too"
echo "PASS: the program runs, shows and ends in the desktop session"
