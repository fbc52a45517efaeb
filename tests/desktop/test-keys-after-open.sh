#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The keyboard works in the main window right after the Open dialog was closed
# by Enter while its completion popup showed: the file opens and the Save
# shortcut asks its question at once, without a click on the window first.
#   test-keys-after-open.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
desktop_prepare "$1"
desktop_start_session
mkdir -p "$HOME/Music"
make_mp3 "$HOME/Music/song.mp3"
make_mp3 "$HOME/Music/song2.mp3"

velmora_start
main=$(window_wait "$VELMORA_MAIN_TITLE")
window_settle "$main"
window_activate "$main"
keys_send "$VELMORA_KEY_OPEN"
open=$(window_wait "$VELMORA_OPEN_TITLE")
window_settle "$open"
keys_type "$HOME/Music/song.mp3"
popup_find 5 >/dev/null || desktop_fail "the Open dialog showed no completion popup"
keys_send Return
window_hidden "$open" || desktop_fail "the Open dialog did not close on Enter"
popups_gone || desktop_fail "the Open dialog's completion list stayed open"
# No activation and no click: the keys go wherever the focus now is.
keys_send "$VELMORA_KEY_SAVE"
save=$(window_find song.mp3 5) || desktop_fail "Ctrl+S did nothing after the Open dialog closed by Enter"
window_activate "$save"
keys_send Escape
window_gone song.mp3 || desktop_fail "the save question did not close on Esc"
keys_send "$VELMORA_KEY_EXIT"
velmora_wait_exit 5 || desktop_fail "Ctrl+X did nothing after the save question closed"
echo "PASS: the shortcuts work right after the Open dialog"
