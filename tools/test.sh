#!/usr/bin/env bash
# Installs what is missing, builds the optimised and the sanitizer builds,
# and runs every test in both.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-packages.sh
jobs=$(nproc)
for preset in default debug; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
