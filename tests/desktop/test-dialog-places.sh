#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A dialog appears in the same place every time it is shown: the Frame and
# Other settings dialogs centred on the screen, Multiple Mode Settings at its
# fixed place.
#   test-dialog-places.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
desktop_prepare "$1"
desktop_start_session

# Prints the frame of the dialog titled $1 after key $2 (sent to window $3),
# then closes it with key $4.
show_and_close() {
  local dialog frame
  window_activate "$3"
  keys_send "$2"
  dialog=$(window_wait "$1")
  window_settle "$dialog"
  frame=$(window_frame "$dialog")
  window_activate "$dialog"
  keys_send "$4"
  window_gone "$1" || desktop_fail "\"$1\" did not close on $4"
  echo "$frame"
}

# Fails unless the dialog titled $1 has the same frame at two showings.
check_same_place() {
  local first second
  first=$(show_and_close "$@")
  second=$(show_and_close "$@")
  [ "$first" = "$second" ] ||
    desktop_fail "\"$1\" moved between showings: first at $first, then at $second (x y width height)"
  echo "$first"
}

# Fails unless frame $2 ("X Y WIDTH HEIGHT") is centred on the screen, within
# a pixel for the odd halves.
check_centred() {
  local x y width height screen_width screen_height
  read -r x y width height <<<"$2"
  read -r screen_width screen_height < <(desktop_screen_size)
  local dx=$((2 * x + width - screen_width)) dy=$((2 * y + height - screen_height))
  if [ "${dx#-}" -gt 2 ] || [ "${dy#-}" -gt 2 ]; then
    desktop_fail "\"$1\" is not centred on the ${screen_width}x$screen_height screen: its frame is $2"
  fi
}

velmora_start
main=$(window_wait "$VELMORA_MAIN_TITLE")
window_settle "$main"

frame=$(check_same_place "$VELMORA_FRAME_TITLE" "$VELMORA_KEY_FRAME" "$main" Escape)
check_centred "$VELMORA_FRAME_TITLE" "$frame"
frame=$(check_same_place "$VELMORA_OTHER_TITLE" "$VELMORA_KEY_OTHER" "$main" Escape)
check_centred "$VELMORA_OTHER_TITLE" "$frame"

window_activate "$main"
keys_send "$VELMORA_KEY_MULTIPLE"
batch=$(window_wait "$VELMORA_BATCH_TITLE")
window_settle "$batch"
check_same_place "$VELMORA_BATCH_SETTINGS_TITLE" "$VELMORA_KEY_BATCH_SETTINGS" "$batch" alt+F4 >/dev/null
echo "PASS: Frame, Other and Multiple Mode Settings keep their places"
