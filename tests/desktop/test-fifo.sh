#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A FIFO is no audio file, whichever way it is named: on the command line and
# in the Open dialog alike the program says it cannot open it, and reading it
# never blocks the program. A missing file named on the command line gets the
# same message.
#   test-fifo.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
desktop_prepare "$1"
desktop_start_session
VELMORA_ENV=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
fifo=$HOME/pipe.mp3
mkfifo "$fifo"

# Fails unless the message about file $2 (default the FIFO) shows, says it
# cannot open the file, and closes on Enter; $1 names the route in messages.
check_cannot_open() {
  local dialog name
  name=$(basename "${2:-$fifo}")
  dialog=$(window_find "$name" 10) || desktop_fail "$1: no message about $name"
  accessible --window "$name" | grep -F "$VELMORA_CANNOT_OPEN_TEXT" >/dev/null ||
    desktop_fail "$1: the message does not read \"$VELMORA_CANNOT_OPEN_TEXT\""
  window_activate "$dialog"
  keys_send Return
  window_gone "$name" || desktop_fail "$1: the message did not close on Enter"
}

velmora_start "$HOME/missing.mp3"
window_wait "$VELMORA_MAIN_TITLE" >/dev/null
check_cannot_open "a missing file named on the command line" "$HOME/missing.mp3"
velmora_stop

velmora_start "$fifo"
window_wait "$VELMORA_MAIN_TITLE" >/dev/null
check_cannot_open "named on the command line"

main=$(window_wait "$VELMORA_MAIN_TITLE")
window_activate "$main"
keys_send "$VELMORA_KEY_OPEN"
open=$(window_wait "$VELMORA_OPEN_TITLE")
window_settle "$open"
keys_type "$fifo"
keys_send Return
check_cannot_open "picked in the Open dialog"

window_activate "$main"
keys_send "$VELMORA_KEY_EXIT"
velmora_wait_exit || desktop_fail "Exit did not end the program"
echo "PASS: a FIFO gets \"$VELMORA_CANNOT_OPEN_TEXT\" both ways, a missing file too"
