#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Message dialogs and the About box are dialog windows that ask the window
# manager for a close button at most: no minimise, no maximise (minimising
# one on its own would leave its blocked parent with nothing to answer), and
# each is modal and tied to the window it blocks, so that a window manager
# that offers minimise anyway (openbox does, for every dialog) takes the
# parent along.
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

# True when the Motif hints of window $1 allow function bit $2 (8 minimise,
# 16 maximise); without a functions field every function is allowed.
motif_allows() {
  local flags functions
  read -r flags functions _ < <(window_property "$1" _MOTIF_WM_HINTS | tr -d ',')
  [ -n "$flags" ] && (((flags & 1) != 0)) || return 0
  if (((functions & 1) != 0)); then
    (((functions & $2) == 0))
  else
    (((functions & $2) != 0))
  fi
}

# Fails unless dialog window $2 (called $1 in messages) is a modal dialog
# window, tied to another window, asking for neither minimise nor maximise.
check_dialog() {
  case $(window_property "$2" _NET_WM_WINDOW_TYPE) in
  _NET_WM_WINDOW_TYPE_DIALOG*) ;;
  *) desktop_fail "$1: not a dialog window" ;;
  esac
  motif_allows "$2" 8 && desktop_fail "$1: the dialog asks for a minimise button"
  motif_allows "$2" 16 && desktop_fail "$1: the dialog asks for a maximise button"
  case $(window_property "$2" _NET_WM_ALLOWED_ACTIONS) in
  *MAXIMIZE*) desktop_fail "$1: the window manager offers to maximise it" ;;
  esac
  # xprop shows this one as "WM_TRANSIENT_FOR(WINDOW): window id # 0x...".
  xprop -id "$2" WM_TRANSIENT_FOR 2>/dev/null | grep -F 'window id' >/dev/null ||
    desktop_fail "$1: the dialog is tied to no window"
  case $(window_property "$2" _NET_WM_STATE) in
  *_NET_WM_STATE_MODAL*) ;;
  *) desktop_fail "$1: the window manager was not told that the dialog is modal" ;;
  esac
}

# True when window $1 is iconified (minimised).
window_iconic() {
  xprop -id "$1" WM_STATE 2>/dev/null | grep -F 'window state: Iconic' >/dev/null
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
main=$(window_wait "$(velmora_file_title song.mp3)")
window_settle "$main"
check_shown_dialog "the save question" song.mp3 "$VELMORA_KEY_SAVE" "$main" Escape

# Minimised all the same, the question takes the window it blocks along, and
# comes back with it.
window_activate "$main"
keys_send "$VELMORA_KEY_SAVE"
save=$(window_wait song.mp3)
window_settle "$save"
xdotool windowminimize "$save"
deadline=$(desktop_deadline 5)
until window_iconic "$main"; do
  desktop_before "$deadline" || desktop_fail "the minimised save question left the main window blocked on the screen"
  sleep 0.1
done
window_activate "$main"
save=$(window_wait song.mp3)
window_activate "$save"
keys_send Escape
window_gone song.mp3 || desktop_fail "the save question did not come back with the main window"
# Private to "Yes" from the path field, then Open asks about the change.
window_activate "$main"
keys_send Tab Down
check_shown_dialog "the unsaved-changes question" song.mp3 "$VELMORA_KEY_OPEN" "$main" Escape
check_shown_dialog "the About box" "$VELMORA_ABOUT_TITLE" "alt+h Return" "$main" Escape

# The batch's error prompt, for the file without audio in the album.
batch=$(batch_window_open "$main")
window_activate "$batch"
keys_send "$VELMORA_KEY_BATCH_FOLDER"
folder_chooser_answer "$HOME/Music/Album"
check_shown_dialog "the batch error prompt" notes.mp3 "$VELMORA_KEY_BATCH_REWRITE" "$batch" Escape
echo "PASS: message dialogs are modal dialogs that ask for no minimise or maximise"
