#!/bin/sh
# tools/wine-run.sh WINE PREFIX DLLDIR PROGRAM [ARGUMENTS...]
# Runs a Windows program under Wine the way the tests do: headless, quiet, in
# PREFIX, with the project's DLLs in DLLDIR on the search path. A program that
# shows windows (TALLY_WINE_DISPLAY=1, the dialog tests) keeps the X display
# (run the Windows tests under xvfb-run -a); every other runs without it.
# One wineserver is kept for 30 seconds past its last program, so that a test
# run does not start and stop a server for every test.
set -eu
wine=$1
# Wine takes only an absolute prefix; the folders may be given from here.
export WINEPREFIX="$(realpath -m -- "$2")"
export WINEPATH="Z:$(realpath -m -- "$3")"
shift 3
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or HTML engine to install into the prefix
if [ -n "${TALLY_WINE_DISPLAY:-}" ] && [ -z "${DISPLAY:-}" ]; then
  echo "wine-run.sh: $1 shows windows and needs an X display; run it under xvfb-run -a" >&2
  exit 1
fi
unset WAYLAND_DISPLAY
# The first program of a session starts a server and Wine's own background
# programs, which live as long as the server and would keep that program's
# output open all the while; and programs started side by side would race to
# do it. So one caller at a time makes sure of a server, kept for 30 seconds
# past its last program, and starts the background programs with their output
# closed. With a server already running, wineserver leaves at once. Wine's
# desktop takes the display the caller has, so that a program that shows
# windows has one to show them on; the program itself then runs without the
# display unless it shows windows.
mkdir -p "$WINEPREFIX"
flock -o "$WINEPREFIX/.server-lock" sh -c '
  "$1/wineserver" -p30 </dev/null >/dev/null 2>&1 || exit 0
  "$2" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true' sh "$(dirname "$wine")" "$wine"
[ -n "${TALLY_WINE_DISPLAY:-}" ] || unset DISPLAY
exec "$wine" "$@"
