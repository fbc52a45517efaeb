#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM closes the program as its close box does, but never in the middle of
# a save and without waiting for an answer: with the Save question open, the
# program ends, the file stays as it is on disk and the settings are saved;
# during the save of every frame of a large file, the save is completed first
# (every frame carries the new flag) and then the program ends. Either way the
# exit status is 128 + 15.
#   test-signal-close.sh PROGRAM VELMORA-CLI
set -euo pipefail
source "$(dirname "$0")/session.sh"
cli=$2
[ -x "$cli" ] || desktop_skip "no velmora-cli at $cli (build it first)"
desktop_prepare "$1"
desktop_start_session
VELMORA_ENV=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
python=$(command -v python3) || desktop_skip "python3 is missing"

# Every frame header, not only the first, is rewritten.
printf '[Frame]\nFirstOnly=0\n' >"$VELMORA_SETTINGS"

# Opens $1, picks "Yes" in the Private list (the first control the Tab key
# reaches from the path field) and asks to save: the Save question shows.
open_change_and_ask() {
  velmora_start "$1"
  local main
  main=$(window_wait "$(velmora_file_title "$(basename "$1")")")
  window_settle "$main"
  window_activate "$main"
  keys_send Tab y
  window_wait "$(velmora_changed_title "$(basename "$1")")" >/dev/null
  accessible --window "$(velmora_changed_title "$(basename "$1")")" |
    grep -P "^combo box\tYes\t\tPrivate" >/dev/null ||
    desktop_fail "the Private list did not take Yes from the keyboard"
  keys_send "$VELMORA_KEY_SAVE"
  SAVE_QUESTION=$(window_wait "$(basename "$1")")
}

# Fails unless the program ended by itself, with 128 + SIGTERM, after saving
# its settings (the window's place is written only at a close).
check_closed_by_signal() {
  local code=0
  velmora_wait_exit 60 || code=$?
  [ "$code" -ne 124 ] || desktop_fail "$1: the program still runs after SIGTERM"
  [ "$code" -eq 143 ] || desktop_fail "$1: exit status $code, not 143"
  [ -n "$(ini_get "$VELMORA_SETTINGS" Form Width)" ] || desktop_fail "$1: the settings were not saved"
  rm -f "$VELMORA_SETTINGS"
  printf '[Frame]\nFirstOnly=0\n' >"$VELMORA_SETTINGS"
}

# The question cannot be answered: the change is dropped, nothing is written.
small=$HOME/small.mp3
make_mp3 "$small" 200
cp "$small" "$HOME/small.before"
open_change_and_ask "$small"
kill -TERM "$VELMORA_PID"
check_closed_by_signal "with the Save question open"
cmp -s "$small" "$HOME/small.before" || desktop_fail "the file changed although the save was not answered"

# About 250 MB of frames: the save writes for a noticeable time.
big=$HOME/big.mp3
"$python" -c '
import sys
frame = b"\xff\xfb\x90\x64" + bytes(413)
with open(sys.argv[1], "wb") as out:
    for _ in range(60):
        out.write(frame * 10000)' "$big"
open_change_and_ask "$big"
# SIGTERM as soon as the first changed bytes reach the file.
"$python" -c '
import os, signal, sys, time
path, pid = sys.argv[1], int(sys.argv[2])
before = os.stat(path).st_ctime_ns
deadline = time.monotonic() + 60
while os.stat(path).st_ctime_ns == before:
    if time.monotonic() > deadline:
        sys.exit("the save never began")
    time.sleep(0.001)
os.kill(pid, signal.SIGTERM)' "$big" "$VELMORA_PID" &
watcher=$!
window_activate "$SAVE_QUESTION"
keys_send Return
wait "$watcher" || desktop_fail "no save began after the Save question was answered"
check_closed_by_signal "during the save"
"$cli" check -q "$big" || desktop_fail "the file is not whole: $("$cli" check "$big" 2>&1)"
"$cli" show --json "$big" | grep -F '"flags":{"private":1' >/dev/null ||
  desktop_fail "the save was not completed: $("$cli" show "$big" 2>&1)"
echo "PASS: SIGTERM closes the program, and only after a save under way"
