#!/bin/sh
# tools/wine-run.sh WINE PREFIX DLLDIR PROGRAM [ARGUMENTS...]
# Runs a Windows program under Wine the way the tests do: headless, quiet, in
# PREFIX, with the project's DLLs in DLLDIR on the search path. A program that
# shows windows (TALLY_WINE_DISPLAY=1, the dialog tests) keeps the X display
# (run the Windows tests under xvfb-run -a) and runs in PREFIX-display instead.
# One wineserver per prefix is kept for 30 seconds past its last program, so
# that a test run does not start and stop a server for every test.
set -eu
wine=$1
# Wine gives every program of one server one desktop, made with the display
# of whichever program needs it first and gone when the last one ends. Shared,
# a dialog test could find the desktop a display-less program made (and show
# nothing), or a windowless test the dialog tests' one; so the two kinds of
# program never share a server. Wine takes only an absolute prefix; the
# folders may be given from here.
prefix="$(realpath -m -- "$2")"
if [ -n "${TALLY_WINE_DISPLAY:-}" ]; then
  if [ -z "${DISPLAY:-}" ]; then
    echo "wine-run.sh: $4 shows windows and needs an X display; run it under xvfb-run -a" >&2
    exit 1
  fi
  prefix="$prefix-display"
else
  unset DISPLAY
fi
export WINEPREFIX="$prefix"
export WINEPATH="Z:$(realpath -m -- "$3")"
shift 3
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or HTML engine to install into the prefix
unset WAYLAND_DISPLAY
# The first program of a session starts a server and Wine's own background
# programs, which live as long as the server and would keep that program's
# output open all the while; and programs started side by side would race to
# do it. So one caller at a time makes sure of a server, kept for 30 seconds
# past its last program, and starts the background programs with their output
# closed. With a server already running, wineserver leaves at once.
mkdir -p "$WINEPREFIX"
flock -o "$WINEPREFIX/.server-lock" sh -c '
  "$1/wineserver" -p30 </dev/null >/dev/null 2>&1 || exit 0
  "$2" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true' sh "$(dirname "$wine")" "$wine"
exec "$wine" "$@"
