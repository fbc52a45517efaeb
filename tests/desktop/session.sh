# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# A desktop session for black-box tests of the windows: a virtual X server with
# a real window manager (openbox), a D-Bus session bus (from which the
# accessibility bus starts on demand), and the program run from a folder of its
# own with an isolated home, config folder and settings file.
#
# Source this file, then:
#   desktop_prepare PROGRAM      work folder, copy of the program, isolated home
#   desktop_start_session        X server, D-Bus session and window manager
#   velmora_start [ARG...]       start the copy (VELMORA_ENV: extra NAME=VALUE)
# and use the window, key and settings helpers below. Everything started is
# stopped when the script exits. A test exits 0 when it passed, 1 when it
# failed and 77 when it was skipped because a tool is missing.
#
# Environment: DESKTOP_SCREEN (WIDTHxHEIGHTxDEPTH), DESKTOP_TIMEOUT (seconds to
# wait for a window), DESKTOP_KEEP=1 keeps the work folder, DESKTOP_ARTIFACTS
# names a folder for a screenshot of the screen when a test fails.

desktop_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=names.sh
source "$desktop_here/names.sh"

DESKTOP_SCREEN=${DESKTOP_SCREEN:-1024x768x24}
DESKTOP_TIMEOUT=${DESKTOP_TIMEOUT:-15}
DESKTOP_WORK=
DESKTOP_PIDS=()
VELMORA_PID=
VELMORA_ENV=()

desktop_skip() {
  echo "SKIP: $*"
  exit 77
}

desktop_fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ] && [ -n "${DESKTOP_ARTIFACTS:-}" ]; then
    mkdir -p "$DESKTOP_ARTIFACTS"
    import -window root "$DESKTOP_ARTIFACTS/$(basename "$0" .sh)-failure.png" 2>/dev/null || true
  fi
  local log
  for log in openbox xvfb; do
    if [ -s "$DESKTOP_WORK/$log.log" ]; then
      echo "--- $log output:" >&2
      tail -n 20 "$DESKTOP_WORK/$log.log" >&2
    fi
  done
  if [ -s "$DESKTOP_WORK/velmora.log" ]; then
    echo "--- program output:" >&2
    cat "$DESKTOP_WORK/velmora.log" >&2
  fi
  exit 1
}

# Prints the moment $1 seconds from now, in milliseconds, for desktop_before.
desktop_deadline() {
  echo $(($(date +%s%3N) + $1 * 1000))
}

# True until the moment $1 (from desktop_deadline) has passed.
desktop_before() {
  [ "$(date +%s%3N)" -lt "$1" ]
}

desktop_note() {
  echo "-- $*"
}

# Skips the test unless every named command exists.
desktop_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || desktop_skip "$tool is missing (scripts/deps.sh lists the packages)"
  done
}

# Prints a Python interpreter that has the AT-SPI bindings, or skips the test.
desktop_python() {
  local python
  for python in /usr/bin/python3 python3; do
    if command -v "$python" >/dev/null &&
      "$python" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null; then
      command -v "$python"
      return
    fi
  done
  desktop_skip "python3 with the AT-SPI bindings (python3-gi, gir1.2-atspi-2.0) is missing"
}

desktop_end() {
  local pid
  velmora_stop
  for ((i = ${#DESKTOP_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${DESKTOP_PIDS[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "$DESKTOP_WORK" ]; then
    if [ -n "${DESKTOP_KEEP:-}" ]; then
      echo "Work folder kept: $DESKTOP_WORK"
    else
      rm -rf "$DESKTOP_WORK"
    fi
  fi
  return 0
}

# Makes the work folder with an isolated home and runtime folder, and copies
# PROGRAM into a folder of its own so that its settings file beside it
# (VELMORA_SETTINGS) belongs to this test alone.
desktop_prepare() {
  local program=$1
  [ -x "$program" ] || desktop_skip "no program at $program (build it first)"
  DESKTOP_WORK=$(mktemp -d "${TMPDIR:-/tmp}/velmora-desktop-XXXXXX")
  trap desktop_end EXIT
  mkdir -p "$DESKTOP_WORK/bin" "$DESKTOP_WORK/home/.config" "$DESKTOP_WORK/runtime"
  chmod 700 "$DESKTOP_WORK/runtime"
  cp "$program" "$DESKTOP_WORK/bin/velmora"
  VELMORA_PROGRAM=$DESKTOP_WORK/bin/velmora
  VELMORA_SETTINGS=$DESKTOP_WORK/bin/velmora.ini
  export HOME=$DESKTOP_WORK/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  export XDG_RUNTIME_DIR=$DESKTOP_WORK/runtime
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY DISPLAY DBUS_SESSION_BUS_ADDRESS
}

# Waits up to $2 seconds for file $1 to hold a line, then prints that line.
desktop_read_ready_line() {
  local line deadline
  deadline=$(desktop_deadline "$2")
  while desktop_before "$deadline"; do
    if [ -s "$1" ] && line=$(head -n 1 "$1") && [ -n "$line" ]; then
      echo "$line"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

desktop_start_session() {
  desktop_require Xvfb openbox xdotool xwininfo xprop dbus-daemon
  local display
  # -noreset: the server would otherwise reset as the last client leaves,
  # refusing whoever connects in that moment.
  Xvfb -displayfd 5 -screen 0 "$DESKTOP_SCREEN" -nolisten tcp -noreset \
    5>"$DESKTOP_WORK/display" >"$DESKTOP_WORK/xvfb.log" 2>&1 &
  DESKTOP_PIDS+=($!)
  display=$(desktop_read_ready_line "$DESKTOP_WORK/display" 20) || desktop_fail "the X server did not start"
  export DISPLAY=:$display
  # The number comes when the server listens; still, wait until a client is
  # served, since a window manager that cannot connect gives up at once.
  local deadline
  deadline=$(desktop_deadline 20)
  until xprop -root >/dev/null 2>&1; do
    desktop_before "$deadline" || desktop_fail "the X server on $DISPLAY does not answer"
    sleep 0.1
  done

  dbus-daemon --session --nofork --print-address=5 5>"$DESKTOP_WORK/dbus" 2>"$DESKTOP_WORK/dbus.log" &
  DESKTOP_PIDS+=($!)
  DBUS_SESSION_BUS_ADDRESS=$(desktop_read_ready_line "$DESKTOP_WORK/dbus" 20) ||
    desktop_fail "the D-Bus session did not start"
  export DBUS_SESSION_BUS_ADDRESS

  # On a loaded machine openbox has been seen to miss its start now and then;
  # a second try tells that apart from a window manager that cannot run here.
  local attempt wm
  for attempt in 1 2 3; do
    openbox --sm-disable >>"$DESKTOP_WORK/openbox.log" 2>&1 &
    wm=$!
    DESKTOP_PIDS+=($wm)
    deadline=$(desktop_deadline 30)
    while desktop_before "$deadline" && kill -0 "$wm" 2>/dev/null; do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null && return 0
      sleep 0.1
    done
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
    echo "openbox did not start (try $attempt)" >>"$DESKTOP_WORK/openbox.log"
    sleep 1
  done
  desktop_fail "the window manager did not start"
}

# Starts the program copy with the given arguments; its output goes to the
# work folder's velmora.log.
velmora_start() {
  env QT_QPA_PLATFORM=xcb "${VELMORA_ENV[@]}" "$VELMORA_PROGRAM" "$@" >>"$DESKTOP_WORK/velmora.log" 2>&1 &
  VELMORA_PID=$!
}

# Waits up to $1 seconds (default DESKTOP_TIMEOUT) for the program to end and
# returns its exit code; 124 when it still runs.
velmora_wait_exit() {
  local deadline code
  deadline=$(desktop_deadline "${1:-$DESKTOP_TIMEOUT}")
  while desktop_before "$deadline"; do
    if ! kill -0 "$VELMORA_PID" 2>/dev/null; then
      code=0
      wait "$VELMORA_PID" || code=$?
      VELMORA_PID=
      return "$code"
    fi
    sleep 0.1
  done
  return 124
}

velmora_stop() {
  if [ -n "$VELMORA_PID" ]; then
    kill "$VELMORA_PID" 2>/dev/null || true
    wait "$VELMORA_PID" 2>/dev/null || true
    VELMORA_PID=
  fi
  return 0
}

# A title as a whole-title pattern for xdotool's regular expressions.
desktop_title_pattern() {
  printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$?+(){}|/]/\\&/g')"
}

# True when window $1 is a popup (a menu, a completion list) that the window
# manager does not frame.
window_is_popup() {
  xwininfo -id "$1" 2>/dev/null | grep 'Override Redirect State: yes' >/dev/null
}

# Prints the ids of the visible popups of the program.
popup_windows() {
  local id
  for id in $(xdotool search --onlyvisible --class velmora 2>/dev/null); do
    if window_is_popup "$id"; then
      echo "$id"
    fi
  done
}

# Prints the id of a visible popup of the program, waiting up to $1 seconds;
# returns 1 when none appeared.
popup_find() {
  local deadline id
  deadline=$(desktop_deadline "${1:-$DESKTOP_TIMEOUT}")
  while desktop_before "$deadline"; do
    id=$(popup_windows | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Returns 0 once the program shows no popup, waiting up to $1 seconds
# (default DESKTOP_TIMEOUT). A file dialog closed by Enter leaves its
# completion list showing, and holding the keyboard, until the program has
# come back from the dialog and closed it: on a busy machine keys typed
# before then are lost.
popups_gone() {
  local deadline
  deadline=$(desktop_deadline "${1:-$DESKTOP_TIMEOUT}")
  while desktop_before "$deadline"; do
    [ -z "$(popup_windows)" ] && return 0
    sleep 0.1
  done
  return 1
}

# Prints the id of a visible window titled exactly $1 (popups aside), waiting
# up to $2 seconds (default DESKTOP_TIMEOUT); returns 1 when none appeared.
window_find() {
  local pattern id deadline
  pattern=$(desktop_title_pattern "$1")
  deadline=$(desktop_deadline "${2:-$DESKTOP_TIMEOUT}")
  while desktop_before "$deadline"; do
    for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
      if ! window_is_popup "$id"; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# Like window_find, but fails the test when the window does not appear.
window_wait() {
  window_find "$1" "${2:-}" || desktop_fail "no window titled \"$1\" appeared"
}

# Returns 0 once no visible window is titled $1, waiting up to $2 seconds.
window_gone() {
  local pattern
  pattern=$(desktop_title_pattern "$1")
  local id shown deadline
  deadline=$(desktop_deadline "${2:-$DESKTOP_TIMEOUT}")
  while desktop_before "$deadline"; do
    shown=
    for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
      window_is_popup "$id" || shown=1
    done
    [ -z "$shown" ] && return 0
    sleep 0.1
  done
  return 1
}

# Returns 0 once window $1 is no longer shown (or no longer exists), waiting
# up to $2 seconds.
window_hidden() {
  local deadline
  deadline=$(desktop_deadline "${2:-$DESKTOP_TIMEOUT}")
  while desktop_before "$deadline"; do
    xwininfo -id "$1" 2>/dev/null | grep 'Map State: IsViewable' >/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# Opens the multiple-file window from the main window ($1) with its key,
# and prints the new window's id once it has settled.
batch_window_open() {
  local batch
  window_activate "$1"
  keys_send "$VELMORA_KEY_MULTIPLE"
  batch=$(window_wait "$VELMORA_BATCH_TITLE")
  window_settle "$batch"
  echo "$batch"
}

# Answers the folder chooser that the batch window's Folder button opened
# with the folder $1, typed, and waits until the chooser and its completion
# list have gone.
folder_chooser_answer() {
  local chooser
  chooser=$(window_wait "$VELMORA_FOLDER_CHOOSER_TITLE")
  window_activate "$chooser"
  keys_type "$1"
  keys_send Return
  window_hidden "$chooser" || desktop_fail "the folder chooser did not close on Enter"
  popups_gone || desktop_fail "the folder chooser's completion list stayed open"
}

window_title() {
  xdotool getwindowname "$1"
}

# Prints "LEFT RIGHT TOP BOTTOM", the window manager's frame around window $1.
window_frame_extents() {
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
  echo "${extents:-0 0 0 0}"
}

# Prints "X Y WIDTH HEIGHT" of window $1's outer frame on the screen: the
# client area's place and size widened by the frame extents.
window_frame() {
  local x y width height left right top bottom
  read -r x y width height < <(xwininfo -id "$1" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { print x, y, w, h }')
  read -r left right top bottom < <(window_frame_extents "$1")
  echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

# Waits until the window manager has framed window $1 and its frame has
# stopped moving (two equal readings 0.2 s apart, within DESKTOP_TIMEOUT).
window_settle() {
  local before='' now deadline
  deadline=$(desktop_deadline "$DESKTOP_TIMEOUT")
  while desktop_before "$deadline"; do
    if [ -n "$(window_property "$1" _NET_FRAME_EXTENTS)" ]; then
      now=$(window_frame "$1")
      [ "$now" = "$before" ] && return 0
      before=$now
    fi
    sleep 0.2
  done
  desktop_fail "window $1 did not settle"
}

# Prints "X Y WIDTH HEIGHT" of window $1's client area on the screen.
window_client() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { print x, y, w, h }'
}

# Prints window $1's property $2 as xprop shows it after the equals sign.
window_property() {
  xprop -id "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*= *//p'
}

# Prints "WIDTH HEIGHT" of the screen.
desktop_screen_size() {
  xdotool getdisplaygeometry
}

# On a busy machine the window manager may not act on the first request, and
# keys sent then go elsewhere: ask again, for a while, until the window or a
# dialog it has open (which takes its focus) is active.
window_activate() {
  local deadline active
  deadline=$(desktop_deadline 3)
  while :; do
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    active=$(xdotool getactivewindow 2>/dev/null) || active=
    [ "$active" = "$1" ] && return 0
    if [ -n "$active" ] && xprop -id "$active" WM_TRANSIENT_FOR 2>/dev/null |
      grep -qi "# $(printf '0x%x' "$1")\b"; then
      return 0
    fi
    desktop_before "$deadline" || return 0
    sleep 0.1
  done
}

# Sends key presses as a user would type them, to whatever has the focus.
keys_send() {
  xdotool key --clearmodifiers --delay 60 "$@"
}

keys_type() {
  xdotool type --clearmodifiers --delay 30 "$1"
}

# Saves window $1 with its frame as the PNG file $2.
window_screenshot() {
  desktop_require import
  import -frame -window "$1" "$2"
}

# Prints key $3 of section $2 in the settings file $1 (nothing when missing).
ini_get() {
  awk -v section="[$2]" -v key="$3" '
    /^\[/ { inside = ($0 == section); next }
    inside { split($0, kv, "="); if (kv[1] == key) { sub(/^[^=]*=/, ""); print; exit } }' "$1" 2>/dev/null
}

# Runs the accessibility client against the running program; arguments as in
# accessible.py. The program must run with the accessibility bridge on
# (VELMORA_ENV=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)).
accessible() {
  local python
  python=$(desktop_python)
  timeout 60 "$python" "$desktop_here/accessible.py" --pid "$VELMORA_PID" "$@"
}

# Writes a small MPEG-1 Layer III stream of N frames (default 20) to file $1:
# 128 kbit/s at 44.1 kHz, the original bit set and the other flags clear.
make_mp3() {
  local frames=${2:-20}
  for _ in $(seq "$frames"); do
    printf '\xff\xfb\x90\x64'
    head -c 413 /dev/zero
  done >"$1"
}

# The copyright bit (1 or 0) of the first frame header of file $1, which
# starts the file, as make_mp3 makes it.
first_copyright_bit() {
  local byte
  byte=$(od -An -tx1 -j3 -N1 "$1" | tr -d ' ')
  echo $((0x$byte >> 3 & 1))
}
