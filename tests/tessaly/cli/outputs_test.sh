#!/usr/bin/env bash
# What tessaly writes, held against the hashes in output_hashes.txt: every
# build (the Linux build, and the Windows build under Wine) writes the same
# bytes for the same leader, and finds its own leader files in sync.
# usage: outputs_test.sh MODULE TESSALY... (a runner and its program, or the program)
set -euo pipefail
module=$1
shift
hashes=$(dirname "$0")/output_hashes.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
fail() { echo "FAIL: $*"; failed=1; }
expect_line() { grep -qF -- "$2" <<<"$1" || fail "missing \"$2\" in: $1"; }
check_hash() {
  local want
  want=$(awk -v name="$1" '$2 == name { print $1 }' "$hashes")
  [[ -n $want && $2 == "$want" ]] || fail "$1: sha256 $2, expected ${want:-a line in $hashes}"
}
sha() { sha256sum | cut -d' ' -f1; }

expect_line "$("$@" info "$module")" "duration:      11.011 s, 330 frames at 29.97 (30000/1001)"
mkdir "$work/modules"
cp "$module" "$work/modules/Tallyreel.tsm"
echo "not a module" >"$work/modules/notes.txt"
expect_line "$("$@" plugins "$work/modules")" 'Tallyreel.tsm: importer "Quorrel Counting Leader" (NRVN Quorrel), file type LEAD'

"$@" audio --module "$module" --out "$work/leader.wav" >/dev/null
check_hash leader.wav "$(sha <"$work/leader.wav")"
"$@" frame --module "$module" --time 7.6 --out "$work/frame.png" >/dev/null
check_hash frame.png "$(sha <"$work/frame.png")"
# Every file of a folder render, by name.
"$@" render --module "$module" --size 640x360 --out "$work/frames/" >/dev/null
check_hash frames/ "$(cd "$work/frames" && sha256sum frame_*.png leader.wav | sha)"
# The leader files, each found in sync by the check; every blip marked, so
# that the check measures seven.
for file in leader.mov leader.mkv; do
  "$@" render --module "$module" --size 640x360 --cue-all --out "$work/$file" >/dev/null
  check_hash "$file" "$(sha <"$work/$file")"
  status=0
  report=$("$@" check --module "$module" "$work/$file") || status=$?
  [[ $status -eq 0 ]] || fail "check $file: exit $status: $report"
  expect_line "$report" "leader found, its first frame at 0.000 s (frame 0)"
  expect_line "$report" "in sync: every blip within"
  [[ $(grep -cE '^ +[2-8] ' <<<"$report") -eq 7 ]] || fail "check $file: not seven blips measured: $report"
done
exit $failed
