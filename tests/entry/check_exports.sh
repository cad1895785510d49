#!/bin/sh
# The module must export exactly one symbol: the entry point.
set -eu
exported=$(nm -D --defined-only "$1" | awk '{print $NF}')
if [ "$exported" != "xImportEntry" ]; then
  echo "unexpected exports:" $exported
  exit 1
fi
echo "only xImportEntry is exported"
