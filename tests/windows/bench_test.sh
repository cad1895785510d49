#!/usr/bin/env bash
# tessaly.exe bench under Wine: every run finishes (the floor's fillers start
# together and are released), every frame is counted once under some kind,
# the runs without the cache draw every frame, and the whole job into a
# leader file is timed.
# usage: bench_test.sh MODULE TESSALY... (a runner and its program)
set -euo pipefail
module=$1
shift
failed=0
fail() { echo "FAIL: $*"; failed=1; }

json=$(timeout 120 "$@" bench --module "$module" --size 320x180 --threads 2 --json --with-encoder prores)
# With the host's cache on one thread and on two, then the same without it.
[[ $(jq -r '.frames, (.runs | length), (.runs[] | .threads, .cached)' <<<"$json" | tr '\n' ' ') == \
   "330 4 1 true 2 true 1 false 2 false " ]] || fail "runs: $json"
for run in 0 1 2 3; do
  [[ $(jq "[.runs[$run].frameKinds[].frames] | add" <<<"$json") -eq 330 ]] || fail "run $run kinds: $json"
  jq -e ".runs[$run] | .seconds > 0 and .floorMs > 0" <<<"$json" >/dev/null || fail "run $run figures: $json"
done
for run in 0 1; do
  jq -e ".runs[$run].cache.hits > 100" <<<"$json" >/dev/null || fail "run $run cache: $json"
done
for run in 2 3; do
  jq -e ".runs[$run].cache | .hits == 0 and .stores == 0" <<<"$json" >/dev/null || fail "run $run drew from a cache: $json"
done
encoded='.encoder | .codec == "prores" and .container == ".mov" and .seconds > 0 and .fileBytes > 0'
jq -e "$encoded" <<<"$json" >/dev/null || fail "encoder: $json"
exit $failed
