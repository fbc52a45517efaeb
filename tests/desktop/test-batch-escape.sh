#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Esc has no role in the multiple-file window: a stray press must not close it
# and lose the gathered list.
#   test-batch-escape.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
desktop_prepare "$1"
desktop_start_session

velmora_start
main=$(window_wait "$VELMORA_MAIN_TITLE")
batch=$(batch_window_open "$main")
window_activate "$batch"
keys_send Escape
sleep 1
window_find "$VELMORA_BATCH_TITLE" 1 >/dev/null || desktop_fail "Esc closed the multiple-file window"
echo "PASS: the multiple-file window stays open on Esc"
