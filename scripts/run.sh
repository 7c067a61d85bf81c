#!/usr/bin/env bash
# Builds everything and starts the program from the folder that holds its data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZORKAN_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
cd "$build/bin"
if [ -x ./zorkan ]; then
  exec ./zorkan "$@"
fi
# Until the desktop windows exist: the calendar of the current moment.
exec ./zorkan-cli calendar --now "$@"
