#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The multiple-file list shows what each file is marked as, read in the
# background once the files are listed: a screen reader finds the column
# headers and each file's flags and health through the accessibility bus.
#   test-batch-columns.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
desktop_prepare "$1"
desktop_start_session
VELMORA_ENV=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
album=$HOME/Music/Album
mkdir -p "$album"
make_mp3 "$album/a.mp3"
# The private bit set in the first frame only.
make_mp3 "$album/b.mp3"
printf '\x91' | dd of="$album/b.mp3" bs=1 seek=2 conv=notrunc status=none
printf 'no audio in here' >"$album/c.mp3"
# Wide enough that every column shows.
cat >"$VELMORA_SETTINGS" <<'INI'
[Multi]
Left=0
Top=0
Width=900
Height=260
SubDirectories=0
INI

velmora_start
main=$(window_wait "$VELMORA_MAIN_TITLE")
window_settle "$main"
batch=$(batch_window_open "$main")
window_activate "$batch"
keys_send "$VELMORA_KEY_BATCH_FOLDER"
folder_chooser_answer "$album"

headers=$(accessible --window "$VELMORA_BATCH_TITLE" |
  awk -F '\t' '$1 == "table column header" { print $2 }' | paste -sd '|')
[ "$headers" = "File|Private|Original|Copyrighted|Emphasis|Health" ] ||
  desktop_fail "the list's columns are \"$headers\""

# Each row as its cells joined by "|", the path cut to the file's name.
rows() {
  accessible --window "$VELMORA_BATCH_TITLE" |
    awk -F '\t' '$1 == "table cell" { print $2 }' | sed 's|^.*/||' | paste -d '|' - - - - - -
}
expected="a.mp3|No|Yes|No|None|OK
b.mp3|Yes, mixed|Yes|No|None|mixed flags
c.mp3|||||not MPEG"
deadline=$(desktop_deadline 10)
until [ "$(rows)" = "$expected" ]; do
  desktop_before "$deadline" || desktop_fail "the list shows:
$(rows)
not:
$expected"
  sleep 0.3
done
echo "PASS: the list shows each file's flags and health under named columns"
