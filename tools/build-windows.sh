#!/usr/bin/env bash
# Installs what is missing and cross-builds the Windows build into
# build/windows: Tallyreel.tsm as a 64-bit DLL, beside the DLLs of the host's
# libraries it uses (kelcore.dll, pixhold.dll, penwork.dll, the toolkit's),
# and tessaly/tessaly.exe. The first run also cross-builds the libraries
# Debian has no mingw package of from its sources into that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-packages.sh
cmake --preset windows
cmake --build --preset windows -j "$(nproc)"
echo "built build/windows/Tallyreel.tsm and build/windows/tessaly/tessaly.exe"
