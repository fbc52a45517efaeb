#!/usr/bin/env bash
# Times velmora-cli's batch rewrite of a folder of realistic MP3 files against
# plainly reading every file and writing the same bytes back in place, and
# prints the ratios. The batch should stay within 1.2 times the plain read and
# write: the engine must add nothing per file beyond walking the headers.
#
# Usage: bench/batch_bench.sh [PATH-TO-velmora-cli]
# Settings (environment):
#   COUNT=40        files in the folder
#   SECONDS_MIN=190 shortest file in seconds of audio (128 kbit/s: about 3 MB)
#   SECONDS_MAX=310 longest file (about 5 MB)
#   DISTINCT=8      files actually encoded; the others are copies of them
#   RUNS=7          timed runs of each command; the median is reported
#   KEEP=1          keep the work folder (printed at the end)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build/cli/velmora-cli}
COUNT=${COUNT:-40}
SECONDS_MIN=${SECONDS_MIN:-190}
SECONDS_MAX=${SECONDS_MAX:-310}
DISTINCT=${DISTINCT:-8}
RUNS=${RUNS:-7}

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
mkdir -p "$files"

# The plain read and write: each file read whole, then the same bytes written
# back in place, as the engine's load and save do.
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

echo "Encoding $DISTINCT distinct files of ${SECONDS_MIN}-${SECONDS_MAX} s (pink noise and a tone, lame at 128 kbit/s)..."
for ((i = 0; i < DISTINCT; i++)); do
  span=$((SECONDS_MAX - SECONDS_MIN))
  seconds=$((SECONDS_MIN + (DISTINCT > 1 ? span * i / (DISTINCT - 1) : 0)))
  echo "$i $seconds"
done | xargs -P "$(nproc)" -n 2 sh -c '
  ffmpeg -loglevel error -y -f lavfi -i "anoisesrc=color=pink:duration=$2:amplitude=0.3:seed=$1" \
    -f lavfi -i "sine=frequency=$((220 + 40 * $1)):duration=$2" \
    -filter_complex "[0][1]amix=inputs=2,aformat=channel_layouts=stereo" -ar 44100 "$0/src$1.wav" &&
  lame --quiet -b 128 "$0/src$1.wav" "$0/files/song$1.mp3" && rm "$0/src$1.wav"' "$work"
for ((i = DISTINCT; i < COUNT; i++)); do
  cp "$files/song$((i % DISTINCT)).mp3" "$files/song$i.mp3"
done
total_bytes=$(du -cb "$files"/*.mp3 | tail -n 1 | cut -f 1)
echo "$COUNT files, $((total_bytes / 1000000)) MB in $files"

# Milliseconds of one run of the command, after the page cache has been
# written out so that no earlier run's writes are charged to this one.
time_once() {
  sync
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

declare -A samples=()
names=(readwrite first all)
# The copyright bit goes back and forth ($2), so that no run finds every file
# already holding it and writes nothing; no undo journal is kept.
run() {
  case $1 in
  readwrite) "$work/readwrite" "$files" ;;
  first) "$cli" set --copyright "$2" --quiet --no-journal --first-frame "$files" ;;
  all) "$cli" set --copyright "$2" --quiet --no-journal --all-frames "$files" ;;
  esac
}
for name in "${names[@]}"; do
  run "$name" 0 >/dev/null # warm the cache and check that it works
done
# Interleaved, so that a slow moment of the machine falls on all three alike.
for ((r = 0; r < RUNS; r++)); do
  for name in "${names[@]}"; do
    samples[$name]+="$(time_once run "$name" $(((r + 1) % 2))) "
  done
done

declare -A medians=()
for name in "${names[@]}"; do
  medians[$name]=$(tr ' ' '\n' <<<"${samples[$name]}" | grep . | median)
done
base=${medians[readwrite]}
[ "$base" -gt 0 ] || base=1
printf '\n%-34s %8s   %s\n' "command (median of $RUNS runs)" "ms" "ratio to read+write"
printf '%-34s %8d   %s\n' "read + write back (baseline)" "${medians[readwrite]}" "1.00"
printf '%-34s %8d   %s\n' "velmora-cli set --first-frame" "${medians[first]}" \
  "$(awk -v a="${medians[first]}" -v b="$base" 'BEGIN { printf "%.2f", a / b }')"
printf '%-34s %8d   %s\n' "velmora-cli set --all-frames" "${medians[all]}" \
  "$(awk -v a="${medians[all]}" -v b="$base" 'BEGIN { printf "%.2f", a / b }')"
echo "Target: both ratios at most 1.20."
[ -n "${KEEP:-}" ] && echo "Work folder kept: $work"
exit 0
