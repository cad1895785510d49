#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the stand-in host
# loads the module and renders the whole leader through it into
# out/leader.mov (ProRes 422 HQ with 24-bit PCM), then says where it is.
# Options after the script's name go to the render, e.g. --rate 25 --size pal.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-packages.sh
cmake --preset default
# tessaly and the module with what they link, not the tests and benchmarks.
cmake --build --preset default -j "$(nproc)" --target tessaly
mkdir -p out
build/default/tessaly/tessaly render --out out/leader.mov "$@"
