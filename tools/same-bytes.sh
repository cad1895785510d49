#!/usr/bin/env bash
# Renders the same leader many times over and counts the different files each
# command gave: every container at sizes from its least (16x16; 256x120 for
# .mxf) to 1920x1080, on one thread, two and all of them. A check for people
# (it takes minutes), not a test step. Every count must be 1.
#   tools/same-bytes.sh [TESSALY] [RUNS]    (default: the default build's, 10)
set -euo pipefail
cd "$(dirname "$0")/.."
tessaly=${1:-build/default/tessaly/tessaly}
runs=${2:-10}
[[ -x "$tessaly" ]] || { echo "same-bytes: no $tessaly; build with cmake --preset default first" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

printf '%-10s %-10s %-8s %s\n' container size threads "distinct files in $runs runs"
status=0
for extension in mov mp4 mkv mxf; do
  sizes="16x16 64x36 192x108 1280x720 1920x1080"
  # DNxHR from its least frame; DNxHD at 1280x720 and 1920x1080.
  [[ $extension == mxf ]] && sizes="256x120 256x144 1000x562 1280x720 1920x1080"
  for size in $sizes; do
    for threads in 1 2 all; do
      option=()
      [[ $threads != all ]] && option=(--threads "$threads")
      for ((run = 0; run < runs; ++run)); do
        "$tessaly" render --size "$size" "${option[@]}" --out "$scratch/leader.$extension" >/dev/null
        sha256sum <"$scratch/leader.$extension"
      done >"$scratch/sums"
      distinct=$(sort -u "$scratch/sums" | wc -l)
      ((distinct == 1)) || status=1
      printf '%-10s %-10s %-8s %d\n' ".$extension" "$size" "$threads" "$distinct"
    done
  done
done
exit $status
