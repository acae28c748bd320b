#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets up a fresh Debian 12 machine, builds Tessera and runs every test through CTest: first the
# normal build, then the whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer, then
# the fuzz targets (clang, libFuzzer) for TESSERA_FUZZ_SECONDS each (default 20).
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

if [ "${TESSERA_SKIP_FUZZ:-0}" != 1 ]; then
  echo "== fuzz targets (libFuzzer, clang)"
  ./scripts/build.sh fuzz
  if [ -n "${TESSERA_FUZZ_SECONDS:-}" ]; then
    cmake -S . -B build-fuzz -DTESSERA_FUZZ_SECONDS="$TESSERA_FUZZ_SECONDS" >/dev/null
  fi
  ctest --preset fuzz
fi
