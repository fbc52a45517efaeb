#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the multiple-file window's batch rewrite of many small files against
# velmora-cli's rewrite of the same files, and prints the ratio. The window runs
# under a virtual X server with a window manager (tests/desktop/session.sh); a
# user's press of Rewrite starts its clock and the caption "Rewriting: OK"
# stops it. Both rewrite the first frame header only, set the copyright bit
# and put the time stamps back. The window should take at most 1.5 times the
# command line's time plus a small constant.
#
# Usage: bench/batch_window_bench.sh [BUILD-FOLDER]   (default: build)
# Settings (environment):
#   COUNT=5000     files in the folder
#   FRAMES=10      frames per file (417 bytes each: 10 make about 4 KB)
#   RUNS=3         timed runs of each; the median is reported
#   A11Y=1         run the window with the accessibility bridge on
#   CONSTANT_MS=500  the constant of the target
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
COUNT=${COUNT:-5000}
FRAMES=${FRAMES:-10}
RUNS=${RUNS:-3}
CONSTANT_MS=${CONSTANT_MS:-500}
cli=$build/cli/velmora-cli
[ -x "$cli" ] || { echo "batch_window_bench: no velmora-cli at $cli (build it first)" >&2; exit 1; }

# shellcheck source=../tests/desktop/session.sh
source "$here/../tests/desktop/session.sh"
desktop_fail() {
  echo "batch_window_bench: $*" >&2
  exit 1
}
desktop_prepare "$build/ui/app/velmora"
desktop_start_session
if [ -n "${A11Y:-}" ]; then
  VELMORA_ENV=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
fi

template=$DESKTOP_WORK/template
files=$DESKTOP_WORK/files
mkdir -p "$template"
make_mp3 "$template/song.mp3" "$FRAMES"
for ((i = 1; i < COUNT; i++)); do
  cp "$template/song.mp3" "$template/song$i.mp3"
done
echo "$COUNT files of $(stat -c %s "$template/song.mp3") bytes"

fresh_files() {
  rm -rf "$files"
  cp -a "$template" "$files"
  sync
}

# Fails unless every file has the copyright bit set in its first header.
check_rewritten() {
  local file
  for file in "$files/song.mp3" "$files/song$((COUNT - 1)).mp3"; do
    [ "$(od -An -tx1 -j3 -N1 "$file" | tr -d ' ')" = 6c ] || desktop_fail "$1 left $file unchanged"
  done
}

now_ms() {
  date +%s%3N
}

cat >"$VELMORA_SETTINGS" <<'INI'
[Multi]
FirstFrameOnly=1
NotUpdateTimeStamp=1
RemoveItems=1
CheckItems=1
SubDirectories=0
NoErrorDbox=1
Copyrighted=1
CopyrightedIndex=1
INI
velmora_start
main=$(window_wait "$VELMORA_MAIN_TITLE")
window_settle "$main"

time_cli() {
  local start end
  fresh_files
  start=$(now_ms)
  "$cli" set --copyright 1 --first-frame --no-recurse --quiet --no-journal "$files" >/dev/null
  end=$(now_ms)
  check_rewritten velmora-cli
  echo $((end - start))
}

time_window() {
  local batch settings start end title
  fresh_files
  batch=$(batch_window_open "$main")
  window_activate "$batch"
  keys_send "$VELMORA_KEY_BATCH_FOLDER"
  folder_chooser_answer "$files"
  # The search fills the list before the window takes the next key; a settings
  # dialog that opens shows that it is done.
  window_activate "$batch"
  keys_send "$VELMORA_KEY_BATCH_SETTINGS"
  settings=$(window_wait "$VELMORA_BATCH_SETTINGS_TITLE" 300)
  window_activate "$settings"
  keys_send alt+F4
  window_hidden "$settings" || desktop_fail "the settings dialog did not close"
  window_activate "$batch"
  start=$(now_ms)
  keys_send "$VELMORA_KEY_BATCH_REWRITE"
  title=
  while [ "$title" != "$VELMORA_BATCH_DONE_TITLE" ]; do
    sleep 0.02
    title=$(window_title "$batch")
  done
  end=$(now_ms)
  check_rewritten "the window"
  keys_send alt+F4
  window_hidden "$batch" || desktop_fail "the multiple-file window did not close"
  echo $((end - start))
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

cli_samples=()
window_samples=()
for ((r = 0; r < RUNS; r++)); do
  cli_samples+=("$(time_cli)")
  window_samples+=("$(time_window)")
  echo "run $((r + 1)): velmora-cli ${cli_samples[r]} ms, window ${window_samples[r]} ms"
done
cli_ms=$(printf '%s\n' "${cli_samples[@]}" | median)
window_ms=$(printf '%s\n' "${window_samples[@]}" | median)
limit_ms=$((cli_ms * 3 / 2 + CONSTANT_MS))
printf '\n%-40s %8s\n' "median of $RUNS runs, $COUNT files" "ms"
printf '%-40s %8d\n' "velmora-cli set --first-frame" "$cli_ms"
printf '%-40s %8d\n' "multiple-file window${A11Y:+ (accessibility on)}" "$window_ms"
printf '%-40s %8s\n' "ratio window / velmora-cli" \
  "$(awk -v a="$window_ms" -v b="$cli_ms" 'BEGIN { printf("%.2f", b > 0 ? a / b : 0) }')"
echo "Target: the window at most 1.5 x velmora-cli + $CONSTANT_MS ms = $limit_ms ms:" \
  "$([ "$window_ms" -le "$limit_ms" ] && echo met || echo missed)."
exit 0
