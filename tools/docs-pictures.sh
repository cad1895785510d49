#!/usr/bin/env bash
# Draws the README's pictures with the commands that make them, into docs/,
# or with --check compares what the commands draw now with the committed
# files and names each that differs (a test runs it, so that the pictures
# cannot drift from the program). The Windows dialog's picture is taken under
# Wine on an X display (the README gives the command) and is not held here.
#   tools/docs-pictures.sh [--check] [TESSALY [MODULE]]
#     (default: the default build's tessaly and the module beside it)
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [[ ${1:-} == --check ]]; then
  check=1
  shift
fi
tessaly=${1:-build/default/tessaly/tessaly}
[[ -x "$tessaly" ]] || { echo "docs-pictures: no $tessaly; build with cmake --preset default first" >&2; exit 2; }
module=()
[[ $# -ge 2 ]] && module=(--module "$2")

# picture               command (the file goes after --out or --screenshot)
pictures=(
  "frame-1.9s.png       frame --time 1.9 --size 960x540 --out"
  "frame-7.6s.png       frame --time 7.6 --size 960x540 --out"
  "sheet.png            sheet --size 960x540 --out"
  "settings-dialog.png  settings --screenshot"
)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for row in "${pictures[@]}"; do
  read -r picture command <<<"$row"
  read -ra words <<<"$command"
  # The dialog takes its picture and cancels on Qt's offscreen platform, the
  # same pixels with or without a display.
  QT_QPA_PLATFORM=offscreen "$tessaly" "${words[0]}" "${module[@]}" "${words[@]:1}" "$scratch/$picture" \
    >"$scratch/log" 2>&1 || { cat "$scratch/log" >&2; echo "docs-pictures: tessaly $command failed" >&2; exit 1; }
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
