#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# At twice the scale, with hand-edited huge places in the settings file, every
# window's outer frame, title bar included, stays on the screen: the main
# window, the multiple-file window and Multiple Mode Settings at its fixed
# place; and the fitted sizes are what is saved back.
#   test-scaled-places.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
desktop_prepare "$1"
desktop_start_session

cat >"$VELMORA_SETTINGS" <<'INI'
[Form]
Left=90000
Width=50000
[Multi]
Width=99999
Height=99999
INI
read -r screen_width screen_height < <(desktop_screen_size)

# Fails unless the frame of window $2 (called $1) comes to lie on the screen.
# The program fits a window again once the window manager has told it the
# frame's size, which on a busy machine may come after the window seemed
# settled.
check_on_screen() {
  local x y width height deadline
  deadline=$(desktop_deadline 5)
  while :; do
    read -r x y width height < <(window_frame "$2")
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le "$screen_width" ] &&
      [ $((y + height)) -le "$screen_height" ] && return 0
    desktop_before "$deadline" || break
    sleep 0.2
  done
  desktop_fail "$1 is not on the ${screen_width}x$screen_height screen: its frame is $x $y $width $height"
}

VELMORA_ENV=(QT_SCALE_FACTOR=2)
velmora_start
main=$(window_wait "$VELMORA_MAIN_TITLE")
window_settle "$main"
check_on_screen "the main window" "$main"
window_activate "$main"
keys_send "$VELMORA_KEY_MULTIPLE"
batch=$(window_wait "$VELMORA_BATCH_TITLE")
window_settle "$batch"
check_on_screen "the multiple-file window" "$batch"
window_activate "$batch"
keys_send "$VELMORA_KEY_BATCH_SETTINGS"
settings=$(window_wait "$VELMORA_BATCH_SETTINGS_TITLE")
window_settle "$settings"
check_on_screen "Multiple Mode Settings" "$settings"
window_activate "$settings"
keys_send alt+c
window_gone "$VELMORA_BATCH_SETTINGS_TITLE" || desktop_fail "Cancel did not close Multiple Mode Settings"
window_activate "$batch"
keys_send alt+F4
window_gone "$VELMORA_BATCH_TITLE" || desktop_fail "the multiple-file window did not close"
window_activate "$main"
keys_send "$VELMORA_KEY_EXIT"
velmora_wait_exit || desktop_fail "Exit did not end the program"

# Saved in the scaled pixels the program works in: at most half the screen.
for key in Multi:Width:$screen_width Multi:Height:$screen_height Form:Width:$screen_width; do
  IFS=: read -r section name limit <<<"$key"
  value=$(ini_get "$VELMORA_SETTINGS" "$section" "$name")
  [ -n "$value" ] && [ $((2 * value)) -le "$limit" ] ||
    desktop_fail "[$section] $name saved as \"$value\", more than the screen holds at twice the scale"
done
echo "PASS: at twice the scale every frame stays on the screen"
