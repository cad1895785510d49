#!/usr/bin/env bash
# tessaly.exe has FFmpeg's libraries without x264, AAC and DNx, and no fonts:
# each way of asking for an .mp4, an .mxf, H.264, DNxHR or the contact sheet
# is told it is not in this build, before anything is rendered or written.
# usage: without_h264_test.sh MODULE TESSALY... (a runner and its program)
set -euo pipefail
module=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
fail() { echo "FAIL: $*"; failed=1; }
written=".mov (ProRes, 4:2:2) and .mkv (FFV1, 4:4:4)"
# refuses "what it says" ARGUMENTS...: exit 2, that line on stderr, nothing written.
refuses() {
  local want=$1 status=0 said
  shift
  said=$("$@" 2>&1 >/dev/null) || status=$?
  [[ $status -eq 2 ]] || fail "$*: exit $status, expected 2"
  grep -qF -- "$want" <<<"$said" || fail "$*: said \"$said\", expected \"$want\""
  [[ -z $(ls -A "$work") ]] || fail "$*: left $(ls -A "$work")"
}

refuses ".mp4 (H.264) is not in this build, which writes $written" \
  "$@" render --module "$module" --size 128x72 --out "$work/leader.mp4"
refuses "--codec h264 (H.264) is not in this build, which writes $written" \
  "$@" render --module "$module" --size 128x72 --codec h264 --out "$work/leader.mov"
refuses "--with-encoder h264 (H.264) is not in this build, which writes $written" \
  "$@" bench --module "$module" --size 128x72 --with-encoder h264
refuses ".mxf (DNxHR HQ) is not in this build, which writes $written" \
  "$@" render --module "$module" --size 256x144 --out "$work/leader.mxf"
refuses "--codec dnxhr (DNxHR HQ) is not in this build, which writes $written" \
  "$@" render --module "$module" --size 256x144 --codec dnxhr --out "$work/leader.mov"
refuses "the sheet command is not in this build" "$@" sheet --out "$work/sheet.png"
refuses "$work/leader.avi: a leader file is .mov or .mkv, or a folder DIR/ for PNG frames" \
  "$@" render --module "$module" --out "$work/leader.avi"
help=$("$@" render --help)
grep -qF ".mkv FFV1 + FLAC; .mp4 and .mxf are not in this build" <<<"$help" || fail "render --help: $help"
exit $failed
