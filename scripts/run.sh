#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Tessera and runs it. Arguments are passed to `tessera`:
#   scripts/run.sh list          scripts/run.sh add --title "Lidl Plus" --barcode 123
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh default --target tessera >/dev/null
exec ./build/app/tessera "$@"
