#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Tessera and runs every test through CTest: first the
# normal build, then the whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

echo "== normal build"
./scripts/build.sh default
ctest --preset default

if [ "${TESSERA_SKIP_ASAN:-0}" != 1 ]; then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
  ./scripts/build.sh asan
  ctest --preset asan
fi
