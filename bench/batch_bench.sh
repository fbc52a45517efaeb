#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times velmora-cli on a library of realistic MP3 files against plainly
# reading every file whole and writing the same bytes back in place, measured
# side by side in one run, and prints each command's time as a ratio to that
# baseline. Targets: set --all-frames at most 1.0, set --first-frame (with its
# undo journal, too) and show at most 0.05 each, and undo at most the set it
# reverses. The same is measured for one long file.
#
# The library: lame files, every other one VBR (-V 4) and CBR (128 kbit/s),
# each with an ID3v2 tag holding a cover picture and an ID3v1 tag. Each set
# run flips the copyright bit (1, then 0, ...), so no run is a no-op; a set
# run with a journal sets the other value and is followed by the undo that
# puts it back. Each round times every command twice, on the page cache as
# the last command left it and after sync, and both are printed side by side.
#
# Usage: bench/batch_bench.sh [PATH-TO-velmora-cli]
# Settings (environment):
#   COUNT=300       files in the library
#   SECONDS_LONG=300  length of each file in seconds of audio (about 5 MB)
#   DISTINCT=4      files actually encoded; the others are copies of them
#   LONG=3600       seconds of the single long file (0 leaves it out)
#   RUNS=5          timed runs of each command; the median is reported
#   SYNC=both       both ways, side by side; 1 only with the page cache
#                   written out before each timed run; 0 only on a cache
#                   that may still hold the dirty pages of earlier runs
#   KEEP=1          keep the work folder (printed at the end)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build/cli/velmora-cli}
COUNT=${COUNT:-300}
SECONDS_LONG=${SECONDS_LONG:-300}
DISTINCT=${DISTINCT:-4}
LONG=${LONG:-3600}
RUNS=${RUNS:-5}
SYNC=${SYNC:-both}

for tool in ffmpeg lame "${CXX:-g++}"; do
  command -v "$tool" >/dev/null || { echo "batch_bench: $tool is needed" >&2; exit 1; }
done
[ -x "$cli" ] || { echo "batch_bench: no velmora-cli at $cli (build it first)" >&2; exit 1; }
[ "$DISTINCT" -le "$COUNT" ] || DISTINCT=$COUNT

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench-XXXXXX")
if [ -z "${KEEP:-}" ]; then
  trap 'rm -rf "$work"' EXIT
fi
files=$work/files
long=$work/long
mkdir -p "$files" "$long"

# The plain read and write: each file read whole, then the same bytes written
# back in place.
cat >"$work/readwrite.cpp" <<'CPP'
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <dirent.h>
#include <cstdio>
#include <string>
#include <vector>
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    DIR* dir = opendir(argv[1]);
    if (!dir) return 1;
    std::vector<unsigned char> bytes;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const std::string path = std::string(argv[1]) + "/" + e->d_name;
        const int fd = open(path.c_str(), O_RDWR);
        struct stat st {};
        if (fd < 0 || fstat(fd, &st) != 0) return 1;
        bytes.resize(static_cast<size_t>(st.st_size));
        if (read(fd, bytes.data(), bytes.size()) != st.st_size) return 1;
        if (pwrite(fd, bytes.data(), bytes.size(), 0) != st.st_size) return 1;
        if (close(fd) != 0) return 1;
    }
    closedir(dir);
    return 0;
}
CPP
"${CXX:-g++}" -O2 -o "$work/readwrite" "$work/readwrite.cpp"

ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=600x600" -frames:v 1 -q:v 3 "$work/cover.jpg"

# encode SECONDS SEED OUTPUT: pink noise and a tone, VBR for even seeds.
encode() {
  local mode=(-b 128)
  [ $(($2 % 2)) -eq 0 ] && mode=(-V 4)
  ffmpeg -loglevel error -y -f lavfi -i "anoisesrc=color=pink:duration=$1:amplitude=0.3:seed=$2" \
    -f lavfi -i "sine=frequency=$((220 + 40 * $2)):duration=$1" \
    -filter_complex "[0][1]amix=inputs=2,aformat=channel_layouts=stereo" -ar 44100 "$3.wav"
  lame --quiet "${mode[@]}" --add-id3v2 --tt "Song $2" --ta "Velmora bench" \
    --ti "$work/cover.jpg" "$3.wav" "$3"
  rm "$3.wav"
}
export -f encode
export work

echo "Encoding $DISTINCT distinct files of $SECONDS_LONG s..."
for ((i = 0; i < DISTINCT; i++)); do
  echo "$SECONDS_LONG $i $files/song$i.mp3"
done | xargs -P "$(nproc)" -n 3 bash -c 'encode "$0" "$1" "$2"'
for ((i = DISTINCT; i < COUNT; i++)); do
  cp "$files/song$((i % DISTINCT)).mp3" "$files/song$i.mp3"
done
if [ "$LONG" -gt 0 ]; then
  echo "Encoding one file of $LONG s..."
  encode "$LONG" 1 "$long/long.mp3"
fi

# time_once SYNCED COMMAND...: microseconds of one run of the command; with
# SYNCED 1 after the page cache has been written out, so that no earlier
# run's writes are charged to this one. The clock is the shell's own:
# starting `date` would be charged to the command.
time_once() {
  [ "$1" = 0 ] || sync
  shift
  local start end
  start=${EPOCHREALTIME/[.,]/}
  "$@" >/dev/null
  end=${EPOCHREALTIME/[.,]/}
  echo $((end - start))
}

ms() {
  awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# The journals of the runs that keep one, apart from the user's.
export XDG_STATE_HOME=$work/state

# In this order in each round: each undo puts back the journaled set before it.
names=(readwrite show first all first_journal undo_first all_journal undo_all)
# run NAME FOLDER FLAG: FLAG is the copyright bit to set, alternating from
# one pass over the commands to the next (the timed runs are in subshells,
# which keep no state).
run() {
  local flip=$3
  case $1 in
  readwrite) "$work/readwrite" "$2" ;;
  show) "$cli" show "$2" ;;
  first) "$cli" set --copyright "$flip" --quiet --no-journal --first-frame "$2" ;;
  all) "$cli" set --copyright "$flip" --quiet --no-journal --all-frames "$2" ;;
  first_journal) "$cli" set --copyright $((1 - flip)) --quiet --first-frame "$2" ;;
  all_journal) "$cli" set --copyright $((1 - flip)) --quiet --all-frames "$2" ;;
  undo_first | undo_all) "$cli" undo --quiet ;;
  esac
}

modes=()
case $SYNC in
0) modes=(0) ;;
1) modes=(1) ;;
*) modes=(0 1) ;;
esac

ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / (b > 0 ? b : 1) }'
}

# measure FOLDER TITLE: the median of RUNS interleaved runs of each command in
# each mode, so that a slow moment of the machine falls on all alike. Every
# pass over the commands flips the bit again.
measure() {
  local folder=$1 title=$2 r name mode flip=0
  declare -A samples=() medians=()
  for name in "${names[@]}"; do
    run "$name" "$folder" 0 >/dev/null # warm the cache and check that it works
  done
  for ((r = 1; r <= RUNS; r++)); do
    for mode in "${modes[@]}"; do
      flip=$((1 - flip))
      for name in "${names[@]}"; do
        samples[$mode.$name]+="$(time_once "$mode" run "$name" "$folder" $flip) "
      done
    done
  done
  for mode in "${modes[@]}"; do
    for name in "${names[@]}"; do
      medians[$mode.$name]=$(tr ' ' '\n' <<<"${samples[$mode.$name]}" | grep . | median)
    done
  done
  printf '\n%s, %s MB; median of %s runs in ms, and its ratio to read+write\n' "$title" \
    "$(($(du -cb "$folder" | tail -n 1 | cut -f 1) / 1000000))" "$RUNS"
  printf '%-32s' "command"
  for mode in "${modes[@]}"; do
    printf ' | %-28s' "$([ "$mode" = 0 ] && echo "page cache" || echo "sync before each run")"
  done
  printf '\n'
  for name in readwrite show first first_journal undo_first all all_journal undo_all; do
    local label versus=
    case $name in
    readwrite) label="read + write back (baseline)" ;;
    show) label="velmora-cli show" ;;
    first) label="velmora-cli set --first-frame" ;;
    all) label="velmora-cli set --all-frames" ;;
    first_journal) label="  with the undo journal" ;;
    all_journal) label="  with the undo journal" ;;
    undo_first) label="velmora-cli undo (first frame)" versus=first_journal ;;
    undo_all) label="velmora-cli undo (all frames)" versus=all_journal ;;
    esac
    printf '%-32s' "$label"
    for mode in "${modes[@]}"; do
      local ms base=${medians[$mode.readwrite]} cell
      ms=$(ms "${medians[$mode.$name]}")
      cell=$(printf '%8.1f  %s' "$ms" "$(ratio "${medians[$mode.$name]}" "$base")")
      if [ -n "$versus" ]; then
        cell+=" ($(ratio "${medians[$mode.$name]}" "${medians[$mode.$versus]}") set)"
      fi
      printf ' | %-28s' "$cell"
    done
    printf '\n'
  done
}

measure "$files" "$COUNT files of $SECONDS_LONG s"
[ "$LONG" -gt 0 ] && measure "$long" "one file of $LONG s"
echo
echo "Targets: set --all-frames at most 1.0; set --first-frame (with the journal too) and show"
echo "at most 0.05; undo at most the set it reverses (\"1.00 set\")."
[ -n "${KEEP:-}" ] && echo "Work folder kept: $work"
exit 0
