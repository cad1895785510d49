#!/usr/bin/env bash
# Draws the README's pictures with the commands that make them, into docs/,
# or with --check compares what the commands draw now with the committed
# files and names each that differs (a test of each build runs it, so that
# the pictures cannot drift from the program).
#   tools/docs-pictures.sh [--check] [--module MODULE] [TESSALY...]
#     the Linux build's pictures (default: the default build's tessaly and
#     the module beside it)
#   tools/docs-pictures.sh --windows [--check] [--module MODULE] [RUNNER... TESSALY.EXE]
#     the Windows dialog's, on an X display (xvfb-run -a), through Wine
#     (default: the windows build's tessaly.exe through tools/wine-run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
build=linux
module=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --check) check=1 ;;
    --windows) build=windows ;;
    --module) module=(--module "$2"); shift ;;
    *) break ;;
  esac
  shift
done
if [[ $# -gt 0 ]]; then
  tessaly=("$@")
elif [[ $build == linux ]]; then
  tessaly=(build/default/tessaly/tessaly)
else
  tessaly=(tools/wine-run.sh /usr/lib/wine/wine64 "$PWD/build/windows/wineprefix" build/windows
           build/windows/tessaly/tessaly.exe)
fi
program=${tessaly[${#tessaly[@]} - 1]}
[[ -f "$program" ]] || { echo "docs-pictures: no $program; build it first" >&2; exit 2; }

# build    picture                       command (the file goes last)
pictures=(
  "linux    frame-1.9s.png                frame --time 1.9 --size 960x540 --out"
  "linux    frame-7.6s.png                frame --time 7.6 --size 960x540 --out"
  "linux    sheet.png                     sheet --size 960x540 --out"
  "linux    settings-dialog.png           settings --screenshot"
  "windows  settings-dialog-windows.png   settings --screenshot"
)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for row in "${pictures[@]}"; do
  read -r picture_build picture command <<<"$row"
  [[ $picture_build == "$build" ]] || continue
  read -ra words <<<"$command"
  # The dialog takes its picture and cancels: on Qt's offscreen platform the
  # same pixels with or without a display; under Wine it keeps the X display.
  QT_QPA_PLATFORM=offscreen TALLY_WINE_DISPLAY=1 \
    "${tessaly[@]}" "${words[0]}" "${module[@]}" "${words[@]:1}" "$scratch/$picture" >"$scratch/log" 2>&1 ||
    { cat "$scratch/log" >&2; echo "docs-pictures: tessaly $command failed" >&2; exit 1; }
  if ((check)); then
    if ! cmp -s "$scratch/$picture" "docs/$picture"; then
      echo "docs/$picture is not what \`tessaly $command docs/$picture\` draws now;" \
           "tools/docs-pictures.sh draws it anew" >&2
      status=1
    fi
  else
    cp "$scratch/$picture" "docs/$picture"
    echo "docs/$picture: tessaly $command docs/$picture"
  fi
done
exit $status
