#!/usr/bin/env bash
# Starts Velmora under a virtual X server with a small MP3 file open, changes
# two of its flags as a user would (so the pending-change colours show), and
# saves a picture of the main window.
#   scripts/screenshot.sh [OUTPUT.png]   (default docs/screenshots/main-window.png)
# Needs build/editor/velmora (./run.sh or cmake --build build builds it), Xvfb,
# xdotool and ImageMagick's import. VELMORA_BUILD names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/screenshots/main-window.png}
program=${VELMORA_BUILD:-build}/editor/velmora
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
mkdir -p "$(dirname "$output")"

export VELMORA_PROGRAM=$program VELMORA_FILE=$work/Music/song.mp3 VELMORA_OUTPUT=$(realpath -m "$output")
xvfb-run -a -s "-screen 0 800x400x24" bash -c '
  set -euo pipefail
  "$VELMORA_PROGRAM" "$VELMORA_FILE" &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  window=
  for _ in $(seq 50); do
    window=$(xdotool search --name "^Velmora$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "screenshot.sh: the window did not appear" >&2; exit 1; }
  sleep 1
  xdotool windowfocus --sync "$window"
  # From the path field: Private to "Yes", then Copyrighted to "Yes".
  xdotool key --window "$window" Tab Down Tab Tab Down
  sleep 0.5
  import -window "$window" "$VELMORA_OUTPUT"
'
echo "Saved $output"
