#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the stand-in host
# loads the module and describes the leader it makes.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-packages.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
build/default/tessaly/tessaly info "$@"
