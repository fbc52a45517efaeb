#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the multiple-file window's listing of a folder of many files and the
# reading, in the background, of what each file is marked as, against
# velmora-cli show over the same folder, and prints the figures. The window
# (bench/batch_list_bench, on Qt's offscreen platform) takes the folder as a
# drop on its list: the same search and listing as the Folder button. Its
# clock starts at the drop and reads three moments: the list filled, the
# flags of every file shown, and every whole stream read (the health column).
# Target: the flags are all shown within the listing's time plus the time of
# velmora-cli show; the health follows later and is reported apart.
#
# Usage: bench/batch_list_bench.sh [BUILD-FOLDER]   (default: build)
# Settings (environment):
#   COUNT=5000     files in the folder
#   FRAMES=50      frames per file (417 bytes each: 50 make about 21 KB)
#   RUNS=5         timed runs of each; the median is reported
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
COUNT=${COUNT:-5000}
FRAMES=${FRAMES:-50}
RUNS=${RUNS:-5}
cli=$build/cli/velmora-cli
window=$build/bench/batch_list_bench
for program in "$cli" "$window"; do
  [ -x "$program" ] || { echo "batch_list_bench: no $program (build it first)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-list-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
files=$work/files
mkdir -p "$files"
# MPEG-1 Layer III frames, 128 kbit/s at 44.1 kHz, the original bit set.
for ((i = 0; i < FRAMES; i++)); do
  printf '\xff\xfb\x90\x64'
  head -c 413 /dev/zero
done >"$work/song.mp3"
for ((i = 0; i < COUNT; i++)); do
  cp "$work/song.mp3" "$files/song$i.mp3"
done
echo "$COUNT files of $(stat -c %s "$work/song.mp3") bytes"
# Both read from the page cache.
cat "$files"/* >/dev/null

now_ms() {
  date +%s%3N
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

show_samples=()
listed_samples=()
flags_samples=()
whole_samples=()
for ((r = 0; r < RUNS; r++)); do
  start=$(now_ms)
  "$cli" show --quiet --no-recurse "$files" >/dev/null
  show_samples+=($(($(now_ms) - start)))
  read -r count listed flags whole < <("$window" "$files" 2>/dev/null)
  [ "$count" -eq "$COUNT" ] || { echo "batch_list_bench: the window listed $count files" >&2; exit 1; }
  listed_samples+=("$listed")
  flags_samples+=("$flags")
  whole_samples+=("$whole")
  echo "run $((r + 1)): show $((${show_samples[r]})) ms; window: listed $listed ms," \
    "flags $flags ms, health $whole ms"
done
show_ms=$(printf '%s\n' "${show_samples[@]}" | median)
listed_ms=$(printf '%s\n' "${listed_samples[@]}" | median)
flags_ms=$(printf '%s\n' "${flags_samples[@]}" | median)
whole_ms=$(printf '%s\n' "${whole_samples[@]}" | median)
printf '\n%-46s %8s\n' "median of $RUNS runs, $COUNT files" "ms"
printf '%-46s %8d\n' "velmora-cli show" "$show_ms"
printf '%-46s %8d\n' "window: list filled" "$listed_ms"
printf '%-46s %8d\n' "window: every file's flags shown" "$flags_ms"
printf '%-46s %8d\n' "window: every file's health shown" "$whole_ms"
printf '%-46s %8d\n' "flags after the list (target <= show)" "$((flags_ms - listed_ms))"
echo "Target: the flags at most velmora-cli show's time after the list:" \
  "$([ $((flags_ms - listed_ms)) -le "$show_ms" ] && echo met || echo missed)."
