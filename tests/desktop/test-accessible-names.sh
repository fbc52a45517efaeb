#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A screen reader names the main window's path field and its four flag lists
# after their labels, read through the accessibility bus as a screen reader
# reads them.
#   test-accessible-names.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
desktop_prepare "$1"
desktop_start_session
VELMORA_ENV=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
mkdir -p "$HOME/Music"
make_mp3 "$HOME/Music/song.mp3"

velmora_start "$HOME/Music/song.mp3"
title=$(velmora_file_title song.mp3)
window_wait "$title" >/dev/null
tree=$(accessible --window "$title")

# Prints what a screen reader calls each object of role $1, one a line,
# without mnemonic marks and without the colon and blanks that end a label:
# the label it is labelled by where it has one, else its own name. (On Linux
# Qt gives a combo box its current item as its name, and a screen reader
# tells it by its label.)
names_of_role() {
  awk -F '\t' -v role="$1" '$1 == role { print ($4 != "" ? $4 : $2) }' <<<"$tree" |
    sed -e 's/&//g' -e 's/[ :]*$//'
}

path_names=$(names_of_role text)
grep -Fx "$VELMORA_PATH_NAME" >/dev/null <<<"$path_names" ||
  desktop_fail "no text field named \"$VELMORA_PATH_NAME\"; the text fields are named: ${path_names:-(nothing)}"
list_names=$(names_of_role "combo box" | paste -sd ',')
expected=$(IFS=,; echo "${VELMORA_FLAG_LIST_NAMES[*]}")
[ "$list_names" = "$expected" ] ||
  desktop_fail "the flag lists are named \"$list_names\", not \"$expected\""
echo "PASS: the path field and the four flag lists carry their labels' names"
