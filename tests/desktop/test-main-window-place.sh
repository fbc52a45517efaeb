#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starting and closing the main window without touching it leaves it where it
# was: the first start without a settings file puts the outer frame at 100,100,
# and every later start restores the place the last close stored.
#   test-main-window-place.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
desktop_prepare "$1"
desktop_start_session

for run in 1 2 3 4 5; do
  velmora_start
  window=$(window_wait "$VELMORA_MAIN_TITLE")
  window_settle "$window"
  read -r x y _ < <(window_frame "$window")
  [ "$x,$y" = "100,100" ] || desktop_fail "start $run: the outer frame stands at $x,$y, not 100,100"
  window_activate "$window"
  keys_send "$VELMORA_KEY_EXIT"
  velmora_wait_exit || desktop_fail "start $run: Exit did not end the program"
  saved="$(ini_get "$VELMORA_SETTINGS" Form Left),$(ini_get "$VELMORA_SETTINGS" Form Top)"
  [ "$saved" = "100,100" ] || desktop_fail "close $run: [Form] Left,Top saved as $saved, not 100,100"
done
echo "PASS: five starts, the frame stayed at 100,100"
