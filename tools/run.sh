#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the stand-in host
# loads the module, describes the clip, and renders the whole leader (every
# frame as PNG and leader.wav) into out/leader, plus a contact sheet.
# Options after the script's name go to the render, e.g. --rate 25 --size 720x576.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-packages.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
tessaly=build/default/tessaly/tessaly
"$tessaly" info
"$tessaly" render --out out/leader "$@"
"$tessaly" sheet --out out/sheet.png
