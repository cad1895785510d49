#!/bin/sh
# tests/dialog/with_x11.sh PROGRAM [ARGUMENTS...]
# Runs PROGRAM on an X server of its own, as on a desk: Xvfb on a display
# number it picks itself (so that tests side by side never race for one),
# a window manager that maps, places and activates windows and hands the
# keyboard to a new one, and Qt on its X11 platform.
set -eu
dir=$(mktemp -d)
xvfb=""
wm=""
# Neither server nor window manager holds the caller's output open, and both
# are gone before this script is, so that a test runner waiting on the
# output sees the end at once.
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$dir/display" </dev/null >/dev/null 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do [ -s "$dir/display" ] && break; sleep 0.05; done
[ -s "$dir/display" ] || { echo "with_x11.sh: Xvfb did not start: $(cat "$dir/xvfb.log")" >&2; exit 1; }
DISPLAY=":$(cat "$dir/display")"
export DISPLAY QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
openbox --sm-disable </dev/null >"$dir/wm.log" 2>&1 &
wm=$!
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
status=0
"$@" || status=$?
exit $status
