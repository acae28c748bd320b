#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Configures (once) and builds one preset: default (build/), asan (build-asan/) or fuzz (build-fuzz/).
# Usage: scripts/build.sh [default|asan|fuzz] [extra cmake --build arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
shift || true
dir=build
[ "$preset" != default ] && dir="build-$preset"
[ "$preset" = fuzz ] && dir=build-fuzz
if [ ! -f "$dir/build.ninja" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset" --parallel 2 "$@"
