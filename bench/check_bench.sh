#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times velmora-cli check over a folder of lame files against plainly reading
# every file whole, and measures the undo journal of an all-frames set run
# over the same files.
#
# Usage: bench/check_bench.sh [PATH-TO-velmora-cli]
# Settings (environment):
#   COUNT=300     files in the folder
#   SECONDS_LEN=300 seconds of audio per file
#   DISTINCT=4    files actually encoded (CBR, VBR, CBR with CRCs, VBR); the others are copies
#   RUNS=5        timed runs of each command; the median is reported
#   KEEP=1        keep the work folder (printed at the end)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build/cli/velmora-cli}
COUNT=${COUNT:-300}
SECONDS_LEN=${SECONDS_LEN:-300}
DISTINCT=${DISTINCT:-4}
RUNS=${RUNS:-5}

for tool in ffmpeg lame; do
  command -v "$tool" >/dev/null || { echo "check_bench: $tool is needed" >&2; exit 1; }
done
[ -x "$cli" ] || { echo "check_bench: no velmora-cli at $cli (build it first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-check-bench-XXXXXX")
if [ -z "${KEEP:-}" ]; then
  trap 'rm -rf "$work"' EXIT
fi
files=$work/files
mkdir -p "$files"
export XDG_STATE_HOME=$work/state

lame_options=("-b 128" "-V 2" "-p -b 192" "-V 5")
echo "Encoding $DISTINCT distinct files of $SECONDS_LEN s..."
for ((i = 0; i < DISTINCT; i++)); do
  ffmpeg -loglevel error -y -f lavfi -i "anoisesrc=color=pink:duration=$SECONDS_LEN:amplitude=0.3:seed=$i" \
    -ac 2 -ar 44100 "$work/src.wav"
  # shellcheck disable=SC2086
  lame --quiet ${lame_options[i % 4]} "$work/src.wav" "$files/song$i.mp3"
done
rm -f "$work/src.wav"
for ((i = DISTINCT; i < COUNT; i++)); do
  cp "$files/song$((i % DISTINCT)).mp3" "$files/song$i.mp3"
done
total_bytes=$(du -cb "$files"/*.mp3 | tail -n 1 | cut -f 1)
echo "$COUNT files, $((total_bytes / 1000000)) MB in $files"

time_once() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

read_all() { cat "$files"/*.mp3 >/dev/null; }
check_all() { "$cli" check -q "$files"; }

read_all
check_all
read_samples="" check_samples=""
# Interleaved, with the files in the page cache, so both read the same way.
for ((r = 0; r < RUNS; r++)); do
  read_samples+="$(time_once read_all) "
  check_samples+="$(time_once check_all) "
done
read_ms=$(tr ' ' '\n' <<<"$read_samples" | grep . | median)
check_ms=$(tr ' ' '\n' <<<"$check_samples" | grep . | median)
[ "$read_ms" -gt 0 ] || read_ms=1

"$cli" set -q --copyright 1 "$files"
journal=$(ls "$XDG_STATE_HOME"/velmora/runs/*.jsonl)
journal_bytes=$(stat -c %s "$journal")

printf '\n%-38s %8s   %s\n' "command (median of $RUNS runs)" "ms" "ratio to reading"
printf '%-38s %8d   %s\n' "read every file whole (baseline)" "$read_ms" "1.00"
printf '%-38s %8d   %s\n' "velmora-cli check" "$check_ms" \
  "$(awk -v a="$check_ms" -v b="$read_ms" 'BEGIN { printf "%.2f", a / b }')"
printf '\nUndo journal of set --copyright 1 (every frame) over %d files: %d bytes\n' \
  "$COUNT" "$journal_bytes"
[ -n "${KEEP:-}" ] && echo "Work folder kept: $work"
exit 0
