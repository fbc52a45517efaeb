#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A running batch stops before its next file by keyboard alone: Esc, or Space
# on the Stop button, which takes the keyboard from Rewrite as the batch
# starts. The keys are typed while the program is held still (SIGSTOP), so
# that they wait for the batch however fast the machine rewrites; Space on
# Rewrite (a mnemonic would press it only a moment later) and the stop are
# then taken in the order typed.
#   test-batch-stop.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
desktop_prepare "$1"
desktop_start_session
album=$HOME/Music/Album
mkdir -p "$album"
for name in a b c; do
  make_mp3 "$album/$name.mp3"
done
cat >"$VELMORA_SETTINGS" <<'INI'
[Multi]
FirstFrameOnly=0
RemoveItems=0
CheckItems=1
SubDirectories=0
NoErrorDbox=1
Copyrighted=1
CopyrightedIndex=1
INI

# Fails unless no file of the album has the copyright bit in its first header.
expect_untouched() {
  local file
  for file in "$album"/*.mp3; do
    [ "$(first_copyright_bit "$file")" -eq 0 ] || desktop_fail "$1: $(basename "$file") was rewritten"
  done
}

velmora_start
main=$(window_wait "$VELMORA_MAIN_TITLE")
window_settle "$main"
batch=$(batch_window_open "$main")
window_activate "$batch"
# From Settings, where the window opens, to the list, which keeps the
# keyboard while the Folder button's mnemonic lists the folder.
keys_send Tab Tab Tab Tab "$VELMORA_KEY_BATCH_FOLDER"
folder_chooser_answer "$album"

# Back from the list to Rewrite, past Stop, which is disabled.
window_activate "$batch"
keys_send shift+Tab
titles=$DESKTOP_WORK/titles
for stop in Escape space; do
  # A line for the present title, then one for every change from here on:
  # the batch makes two at least (the file it begins, its end). xprop reads
  # the title when told of a change, which may be after the next one.
  xprop -spy -id "$batch" _NET_WM_NAME >"$titles" 2>/dev/null &
  spy=$!
  deadline=$(desktop_deadline "$DESKTOP_TIMEOUT")
  until [ -s "$titles" ]; do
    desktop_before "$deadline" || desktop_fail "xprop does not follow the window's title"
    sleep 0.1
  done
  # Each stop leaves the keyboard on Rewrite again.
  kill -STOP "$VELMORA_PID"
  keys_send space "$stop"
  kill -CONT "$VELMORA_PID"
  deadline=$(desktop_deadline "$DESKTOP_TIMEOUT")
  until [ "$(wc -l <"$titles")" -ge 3 ] &&
    tail -n 1 "$titles" | grep -F "\"$VELMORA_BATCH_STOPPED_TITLE\"" >/dev/null; do
    desktop_before "$deadline" ||
      desktop_fail "$stop: the batch did not run and end with \"$VELMORA_BATCH_STOPPED_TITLE\"; the titles were: $(cat "$titles")"
    sleep 0.1
  done
  kill "$spy"
  wait "$spy" 2>/dev/null || true
  expect_untouched "$stop"
done
echo "PASS: Esc and the Stop button end a running batch before its next file"
