#!/bin/sh
# tools/wine-prefixes.sh WINE PREFIX
# Makes the two Wine prefixes tools/wine-run.sh runs programs in, PREFIX and
# PREFIX-display, and stops their servers at once: left running, a server
# would keep for a while the desktop that wineboot made without a display.
set -eu
base="$(realpath -m -- "$2")"
for prefix in "$base" "$base-display"; do
  WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY= WAYLAND_DISPLAY= \
    "$1" wineboot --init </dev/null >/dev/null 2>&1
  WINEPREFIX="$prefix" "$(dirname "$1")/wineserver" -k 2>/dev/null || true
  WINEPREFIX="$prefix" "$(dirname "$1")/wineserver" -w
done
