#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Message dialogs and the About box are dialog windows with a close button at
# most: the window manager offers no minimise or maximise for them (minimising
# one would leave its blocked parent with nothing visible), and each stays
# tied to the window it blocks.
#   test-message-dialog-frames.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
desktop_prepare "$1"
desktop_start_session

mkdir -p "$HOME/Music/Album"
make_mp3 "$HOME/Music/song.mp3"
make_mp3 "$HOME/Music/Album/good.mp3"
echo "no audio in here" >"$HOME/Music/notes.mp3"
cp "$HOME/Music/notes.mp3" "$HOME/Music/Album/notes.mp3"

# Fails unless dialog window $2 (called $1 in messages) offers neither
# minimise nor maximise and is transient for another window.
check_dialog() {
  local actions
  actions=$(window_property "$2" _NET_WM_ALLOWED_ACTIONS)
  case $actions in
  *MINIMIZE* | *MAXIMIZE*) desktop_fail "$1: the window manager offers $actions" ;;
  esac
  [ -n "$(window_property "$2" WM_TRANSIENT_FOR)" ] || desktop_fail "$1: the dialog is tied to no window"
  case $(window_property "$2" _NET_WM_STATE) in
  *_NET_WM_STATE_MODAL*) ;;
  *) desktop_fail "$1: the window manager was not told that the dialog is modal" ;;
  esac
}

# Shows the dialog titled $2 with the keys $3 (separated by blanks) in window
# $4, checks it, and closes it with key $5.
check_shown_dialog() {
  local dialog
  window_activate "$4"
  # shellcheck disable=SC2086 # one word per key
  keys_send $3
  dialog=$(window_wait "$2")
  window_settle "$dialog"
  check_dialog "$1" "$dialog"
  window_activate "$dialog"
  keys_send "$5"
  window_gone "$2" || desktop_fail "$1 did not close on $5"
}

velmora_start "$HOME/Music/notes.mp3"
unsupported=$(window_wait notes.mp3)
window_settle "$unsupported"
check_dialog "the unsupported-format message" "$unsupported"
window_activate "$unsupported"
keys_send Return
window_gone notes.mp3 || desktop_fail "the unsupported-format message did not close on Enter"
velmora_stop

velmora_start "$HOME/Music/song.mp3"
main=$(window_wait "$VELMORA_MAIN_TITLE")
window_settle "$main"
check_shown_dialog "the save question" song.mp3 "$VELMORA_KEY_SAVE" "$main" Escape
# Private to "Yes" from the path field, then Open asks about the change.
window_activate "$main"
keys_send Tab Down
check_shown_dialog "the unsaved-changes question" song.mp3 "$VELMORA_KEY_OPEN" "$main" Escape
check_shown_dialog "the About box" "$VELMORA_ABOUT_TITLE" "alt+h Return" "$main" Escape

# The batch's error prompt, for the file without audio in the album.
window_activate "$main"
keys_send "$VELMORA_KEY_MULTIPLE"
batch=$(window_wait "$VELMORA_BATCH_TITLE")
window_settle "$batch"
window_activate "$batch"
keys_send "$VELMORA_KEY_BATCH_FOLDER"
chooser=$(window_wait "$VELMORA_FOLDER_CHOOSER_TITLE")
window_activate "$chooser"
keys_type "$HOME/Music/Album"
keys_send Return
window_gone "$VELMORA_FOLDER_CHOOSER_TITLE" || desktop_fail "the folder chooser did not close"
check_shown_dialog "the batch error prompt" notes.mp3 "$VELMORA_KEY_BATCH_REWRITE" "$batch" Escape
echo "PASS: no message dialog offers minimise or maximise"
