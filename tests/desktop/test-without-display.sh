#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without a display the program answers on the terminal: --help and --version
# print their text and succeed, an unknown option prints the usage and exits
# with 2, and anything else says that a display is needed, points to
# velmora-cli and exits with 1, never with an abort. With a display, --help,
# --version and an unknown option still open no window.
#   test-without-display.sh PROGRAM VERSION
set -euo pipefail
source "$(dirname "$0")/session.sh"
desktop_prepare "$1"
version=$2
song=$HOME/song.mp3
make_mp3 "$song"

# Runs the program without a display; sets out, err and code.
run_without_display() {
  code=0
  out=$(timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$VELMORA_PROGRAM" "$@" \
    2>"$DESKTOP_WORK/stderr") || code=$?
  err=$(cat "$DESKTOP_WORK/stderr")
}

run_without_display --help
[ "$code" -eq 0 ] || desktop_fail "--help without a display exits with $code: $err"
grep -F velmora-cli >/dev/null <<<"$out" || desktop_fail "--help does not name velmora-cli: $out"
grep -F -- --version >/dev/null <<<"$out" || desktop_fail "--help does not list --version: $out"

run_without_display --version
[ "$code" -eq 0 ] || desktop_fail "--version without a display exits with $code: $err"
grep -F "$version" >/dev/null <<<"$out" || desktop_fail "--version does not print $version: $out"

# An unknown option is a mistake, told before any display is looked for.
run_without_display --bogus "$song"
[ "$code" -eq 2 ] || desktop_fail "--bogus exits with $code, not 2: $err"
grep -F -- "--bogus" >/dev/null <<<"$err" || desktop_fail "--bogus is not named on standard error: $err"
grep -F "Usage:" >/dev/null <<<"$err" || desktop_fail "--bogus does not print the usage: $err"
[ -z "$out" ] || desktop_fail "--bogus printed on standard output: $out"

for arguments in "" "$song"; do
  # shellcheck disable=SC2086 # no argument at all for the empty case
  run_without_display $arguments
  [ "$code" -eq 1 ] || desktop_fail "without a display and with \"$arguments\" the exit code is $code, not 1: $err"
  grep -F velmora-cli >/dev/null <<<"$err" ||
    desktop_fail "without a display the message does not point to velmora-cli: $err"
done

if command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null; then
  desktop_start_session
  for option in --help --version; do
    velmora_start "$option"
    velmora_wait_exit 10 || desktop_fail "$option with a display did not end at once (exit code $?)"
  done
  velmora_start --bogus
  code=0
  velmora_wait_exit 10 || code=$?
  [ "$code" -eq 2 ] || desktop_fail "--bogus with a display ended with $code, not 2"
  window_find "$VELMORA_MAIN_TITLE" 1 >/dev/null && desktop_fail "--help, --version or --bogus opened the window"
fi
echo "PASS: --help, --version and the missing display are answered on the terminal"
