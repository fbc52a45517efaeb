#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Enter in the Font dialog, wherever the focus is in its chooser, is OK: the
# dialog closes and the choice is kept. (The chooser once took Enter for
# itself and vanished, leaving an empty dialog behind.)
#   test-font-dialog-enter.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
desktop_prepare "$1"
desktop_start_session

velmora_start
main=$(window_wait "$VELMORA_MAIN_TITLE")
window_settle "$main"
for focus in "" "Tab"; do
  window_activate "$main"
  keys_send "$VELMORA_KEY_FONT"
  font=$(window_wait "$VELMORA_FONT_TITLE")
  window_settle "$font"
  window_activate "$font"
  # shellcheck disable=SC2086 # no key, or one
  [ -z "$focus" ] || keys_send $focus
  keys_send Return
  window_gone "$VELMORA_FONT_TITLE" 5 || desktop_fail "Enter (after \"$focus\") left the Font dialog open"
done
window_activate "$main"
keys_send "$VELMORA_KEY_EXIT"
velmora_wait_exit || desktop_fail "Exit did not end the program"
[ -n "$(ini_get "$VELMORA_SETTINGS" Font Name)" ] || desktop_fail "no font was saved after OK"
echo "PASS: Enter in the Font dialog is OK"
