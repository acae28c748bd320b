#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian packages tessera and tessera-signer in build-package/ (optimised, stripped, prefix /usr,
# without tests and benchmarks) and prints their paths.
#   scripts/package.sh            build the packages
#   scripts/package.sh --check    build them, then run scripts/check-package.sh on them
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --packaging
if [ ! -f build-package/build.ninja ]; then
  cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DTESSERA_BUILD_TESTS=OFF -DTESSERA_BUILD_BENCH=OFF -DTESSERA_FIND_IN_BUILD_TREE=OFF >/dev/null
fi
cmake --build build-package --parallel 2
rm -f build-package/*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls -1 "$PWD"/build-package/*.deb
if [ "${1:-}" = --check ]; then
  exec ./scripts/check-package.sh build-package/*.deb
fi
