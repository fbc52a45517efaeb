#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A batch by keyboard alone: a folder listed through the Folder button's
# mnemonic, Tab to the list and on to the check-all button, Space, the Rewrite
# mnemonic, then Delete on the list. What the list shows is read through the
# accessibility bus, as a screen reader reads it.
#   test-batch-keyboard.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
desktop_prepare "$1"
desktop_start_session
VELMORA_ENV=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
album=$HOME/Music/Album
mkdir -p "$album"
make_mp3 "$album/a.mp3"
make_mp3 "$album/b.mp3"
cat >"$VELMORA_SETTINGS" <<'INI'
[Multi]
FirstFrameOnly=0
NotUpdateTimeStamp=1
RemoveItems=0
CheckItems=0
SubDirectories=0
NoErrorDbox=0
Copyrighted=1
CopyrightedIndex=1
INI

# Prints the texts of the list's cells, one a line, as a screen reader finds
# them in the window titled $1.
list_cells() {
  accessible --window "$1" | awk -F '\t' '$1 == "table cell" { print $2 }'
}

# Fails unless the first frame header of file $1 has the copyright bit ($2: 1 or 0).
expect_copyright() {
  local bit
  bit=$(first_copyright_bit "$1")
  [ "$bit" -eq "$2" ] || desktop_fail "$(basename "$1") has copyright $bit, not $2"
}

velmora_start
main=$(window_wait "$VELMORA_MAIN_TITLE")
window_settle "$main"
batch=$(batch_window_open "$main")
window_activate "$batch"
# The window opens with the keyboard on Settings; Browse, Folder and Rewrite
# lead to the list, which keeps the keyboard while the Folder button's
# mnemonic lists the folder.
keys_send Tab Tab Tab Tab "$VELMORA_KEY_BATCH_FOLDER"
folder_chooser_answer "$album"
list_cells "$VELMORA_BATCH_TITLE" | grep -Fx "$album/b.mp3" >/dev/null || desktop_fail "the folder's files are not listed"

# The check-all button follows the list.
window_activate "$batch"
keys_send Tab space "$VELMORA_KEY_BATCH_REWRITE"
window_find "$VELMORA_BATCH_DONE_TITLE" >/dev/null ||
  desktop_fail "the batch did not end with \"$VELMORA_BATCH_DONE_TITLE\""
expect_copyright "$album/a.mp3" 1
expect_copyright "$album/b.mp3" 1

# The files are read again after the batch: both show their new flag.
deadline=$(desktop_deadline 10)
until [ "$(list_cells "$VELMORA_BATCH_DONE_TITLE" | grep -c '^Yes$')" -ge 4 ]; do
  desktop_before "$deadline" ||
    desktop_fail "the list does not show the rewritten flags; it shows: $(list_cells "$VELMORA_BATCH_DONE_TITLE" | paste -sd '|')"
  sleep 0.3
done

# Back to the list, whose keyboard stands on the first item: Delete takes it off.
keys_send shift+Tab Delete
sleep 0.5
cells=$(list_cells "$VELMORA_BATCH_DONE_TITLE")
grep -Fx "$album/a.mp3" >/dev/null <<<"$cells" && desktop_fail "Delete left a.mp3 on the list"
grep -Fx "$album/b.mp3" >/dev/null <<<"$cells" || desktop_fail "Delete took b.mp3 off the list too"
echo "PASS: a folder listed, checked, rewritten and an item removed by keyboard alone"
