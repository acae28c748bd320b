#!/usr/bin/env bash
# Configures (once) and builds one preset: default (build/) or asan (build-asan/).
# Usage: scripts/build.sh [default|asan] [extra cmake --build arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
shift || true
dir=build
[ "$preset" = asan ] && dir=build-asan
if [ ! -f "$dir/build.ninja" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset" --parallel 2 "$@"
