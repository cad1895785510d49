#!/usr/bin/env bash
# Renders the same leader many times over and counts the different files each
# command gave: every container at sizes from its least (16x16; 256x120 for
# DNx) to 1920x1080, and interlaced at two sizes where the container takes
# them, on one thread, two and all of them. A check for people
# (it takes minutes), not a test step. Every count must be 1.
#   tools/same-bytes.sh [TESSALY] [RUNS]    (default: the default build's, 10)
set -euo pipefail
cd "$(dirname "$0")/.."
tessaly=${1:-build/default/tessaly/tessaly}
runs=${2:-10}
[[ -x "$tessaly" ]] || { echo "same-bytes: no $tessaly; build with cmake --preset default first" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The containers this tessaly writes, as its help names them, each at sizes
# from the least its codec takes (as a refusal names it) to 1920x1080.
extensions=$("$tessaly" render --help | sed -n 's/.*--out PATH=[^ ]* *the file (\([^;)]*\).*/\1/p' |
  grep -oE '(^|, )\.[a-z0-9]+' | grep -oE '\.[a-z0-9]+')
[[ -n $extensions ]] || { echo "same-bytes: $tessaly render --help names no containers" >&2; exit 2; }
printf '%-10s %-14s %-8s %s\n' container size threads "distinct files in $runs runs"
status=0
for extension in $extensions; do
  # A container whose codec takes no 16x16 frame says the least it takes.
  least=16x16
  if ! refusal=$("$tessaly" render --size "$least" --out "$scratch/leader$extension" 2>&1 >/dev/null); then
    least=$(grep -o 'needs at least [0-9]*x[0-9]*' <<<"$refusal" | grep -o '[0-9]*x[0-9]*$') ||
      { echo "same-bytes: $extension: $refusal" >&2; exit 2; }
  fi
  sizes=("$least")
  for size in 64x36 192x108 256x144 1000x562 1280x720 1920x1080; do
    ((${size%x*} >= ${least%x*} && ${size#*x} >= ${least#*x})) && sizes+=("$size")
  done
  # Interlaced where the container codes it (an .mp4 takes no height of 486).
  for size in 720x486 1280x720; do
    "$tessaly" render --size "$size" --fields tff --out "$scratch/leader$extension" >/dev/null 2>&1 && sizes+=("$size/tff")
  done
  for size in "${sizes[@]}"; do
    scan=()
    [[ $size == */tff ]] && scan=(--fields tff)
    for threads in 1 2 all; do
      option=()
      [[ $threads != all ]] && option=(--threads "$threads")
      for ((run = 0; run < runs; ++run)); do
        "$tessaly" render --size "${size%/*}" "${scan[@]}" "${option[@]}" --out "$scratch/leader$extension" >/dev/null
        sha256sum <"$scratch/leader$extension"
      done >"$scratch/sums"
      distinct=$(sort -u "$scratch/sums" | wc -l)
      ((distinct == 1)) || status=1
      printf '%-10s %-14s %-8s %d\n' "$extension" "$size" "$threads" "$distinct"
    done
  done
done
exit $status
