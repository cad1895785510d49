#!/usr/bin/env bash
# tessaly.exe bench under Wine: both runs finish (the floor's fillers start
# together and are released), every frame is counted once under some kind,
# and the whole job into a leader file is timed.
# usage: bench_test.sh MODULE TESSALY... (a runner and its program)
set -euo pipefail
module=$1
shift
failed=0
fail() { echo "FAIL: $*"; failed=1; }

json=$(timeout 120 "$@" bench --module "$module" --size 320x180 --threads 2 --json --with-encoder prores)
[[ $(jq -r '.frames, (.runs | length), .runs[0].threads, .runs[1].threads' <<<"$json" | tr '\n' ' ') == "330 2 1 2 " ]] ||
  fail "runs: $json"
for run in 0 1; do
  [[ $(jq "[.runs[$run].frameKinds[].frames] | add" <<<"$json") -eq 330 ]] || fail "run $run kinds: $json"
  jq -e ".runs[$run] | .seconds > 0 and .floorMs > 0 and .cache.hits > 100" <<<"$json" >/dev/null ||
    fail "run $run figures: $json"
done
encoded='.encoder | .codec == "prores" and .container == ".mov" and .seconds > 0 and .fileBytes > 0'
jq -e "$encoded" <<<"$json" >/dev/null || fail "encoder: $json"
exit $failed
