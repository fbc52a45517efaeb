#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts Velmora under a virtual X server with a small MP3 file open, changes
# two of its flags as a user would (so the pending-change colours show), and
# saves a picture of the main window; then opens the multiple-file window, lists
# a folder of files in it and saves a picture of that window too.
#   scripts/screenshot.sh [OUTPUT.png [MULTIPLE.png]]
#   (defaults docs/screenshots/main-window.png, docs/screenshots/multiple-window.png)
# Needs build/ui/app/velmora (./run.sh or cmake --build build builds it), Xvfb,
# xdotool and ImageMagick's import. VELMORA_BUILD names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/screenshots/main-window.png}
multiple_output=${2:-docs/screenshots/multiple-window.png}
program=${VELMORA_BUILD:-build}/ui/app/velmora
if [ ! -x "$program" ]; then
  echo "screenshot.sh: $program is missing; build it first (cmake --build build --target velmora)." >&2
  exit 1
fi
for tool in xvfb-run xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "screenshot.sh: $tool is missing; scripts/deps.sh lists the packages." >&2
    exit 1
  fi
done

# A fixed folder, so that the path shown is the same on every run.
work=${TMPDIR:-/tmp}/velmora-screenshot
rm -rf "$work"
mkdir -p "$work/Music"
trap 'rm -rf "$work"' EXIT
# Twenty MPEG-1 Layer III frames, 128 kbit/s at 44.1 kHz: original set, the
# other flags clear.
for _ in $(seq 20); do
  printf '\xff\xfb\x90\x64'
  head -c 413 /dev/zero
done >"$work/Music/song.mp3"
# An album for the multiple-file window's folder search, its files marked
# in different ways: copyrighted, private in the first frame only, and cut
# short inside a frame header.
mkdir -p "$work/Music/Album/Live"
for name in "01 Harbour Lights" "02 Night Train" "03 Paper Boats" "04 Slow Tide" "Live/05 Encore"; do
  cp "$work/Music/song.mp3" "$work/Music/Album/$name.mp3"
done
for frame in $(seq 0 19); do
  printf '\x6c' | dd of="$work/Music/Album/02 Night Train.mp3" bs=1 seek=$((frame * 417 + 3)) \
    conv=notrunc status=none
done
printf '\x91' | dd of="$work/Music/Album/03 Paper Boats.mp3" bs=1 seek=2 conv=notrunc status=none
truncate -s 7925 "$work/Music/Album/04 Slow Tide.mp3"
mkdir -p "$(dirname "$output")" "$(dirname "$multiple_output")"

export VELMORA_PROGRAM=$program VELMORA_FILE=$work/Music/song.mp3 VELMORA_OUTPUT=$(realpath -m "$output")
export VELMORA_ALBUM=$work/Music/Album VELMORA_MULTIPLE_OUTPUT=$(realpath -m "$multiple_output")
xvfb-run -a -s "-screen 0 900x400x24" bash -c '
  set -euo pipefail
  HOME=$VELMORA_ALBUM "$VELMORA_PROGRAM" "$VELMORA_FILE" &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  # Prints the id of the shown window whose title matches, waiting up to 10 s
  # for it.
  wait_for_window() {
    local id
    for _ in $(seq 50); do
      id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$id" ] && { echo "$id"; return; }
      sleep 0.2
    done
    echo "screenshot.sh: $2 did not appear" >&2
    exit 1
  }
  window=$(wait_for_window "^song\\.mp3 - Velmora$" "the window")
  sleep 1
  xdotool windowfocus --sync "$window"
  # From the path field: Private to "Yes", then Copyrighted to "Yes".
  xdotool key --window "$window" Tab Down Tab Tab Down
  sleep 0.5
  import -window "$window" "$VELMORA_OUTPUT"

  # File > Multiple, then Folder. Keys do not reach dialogs without a window
  # manager, so the Folder button is clicked; the folder chooser starts in the
  # home folder, which is the album here, and Return takes it.
  xdotool key --window "$window" ctrl+m
  multiple=$(wait_for_window "^Multiple File Browser$" "the multiple-file window")
  xdotool windowmove --sync "$multiple" 0 0 windowsize --sync "$multiple" 820 240
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$multiple")"
  # The button column keeps its distance to the bottom edge: Folder is the
  # third of five, 112 pixels above it.
  xdotool mousemove $((X + WIDTH - 52)) $((Y + HEIGHT - 112)) click 1
  wait_for_window "^Select a folder\\.$" "the folder chooser" >/dev/null
  sleep 0.5
  xdotool key Return
  # The files are read in the background once they are listed.
  sleep 2
  import -window "$multiple" "$VELMORA_MULTIPLE_OUTPUT"
'
echo "Saved $output and $multiple_output"
