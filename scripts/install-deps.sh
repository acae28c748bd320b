#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs every Debian package that building, testing, benchmarking and running Tessera needs.
# Idempotent: when everything is present it prints nothing and touches nothing.
#   scripts/install-deps.sh              what builds, tests and runs need
#   scripts/install-deps.sh --packaging  also what scripts/package.sh needs to make and check .debs
set -euo pipefail

packages=(
  # build
  cmake ninja-build ccache g++ pkg-config clang-format clang-tidy
  # every file's licence and copyright (REUSE), checked by .ci/run
  reuse
  # Qt 6 core, gui, network, quick, svg, image plugins
  qt6-base-dev qt6-declarative-dev qt6-svg-dev qt6-image-formats-plugins libgl-dev
  qt6-httpserver-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-dialogs
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-templates
  qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick-shapes
  qml6-module-qt5compat-graphicaleffects qml6-module-qtcore qml6-module-qt-labs-platform
  qml6-module-qt-labs-folderlistmodel qml6-module-qtquick-dialogs
  # coroutines, barcodes, archives, signing service
  qcoro-qt6-dev libzxing-dev libzbar-dev zlib1g-dev libzip-dev libcpp-httplib-dev libssl-dev openssl
  # the signing secret in the system's secret store (QtKeychain; libsecret for the Secret Service)
  qtkeychain-qt6-dev libsecret-1-0
  # fonts used by screens and pass artwork
  fonts-inter fonts-noto-core fonts-noto-color-emoji
  # tests, benchmarks, fuzzing
  libbenchmark-dev clang libclang-rt-14-dev zbar-tools hyperfine unzip zipcmp python3 wrk xvfb xauth
  # encrypted exports made by other apps' writers in the import tests: 7-Zip, and zip4j (Catima's
  # ZIP library) run by Java's single-file launcher
  p7zip-full libzip4j-java openjdk-17-jdk-headless
  # drawing barcode picture sets for the scanner report (bench/scanner/make_samples.py)
  zint python3-pil
  # the secret store in tests: a D-Bus session of the test's own with GNOME Keyring
  dbus-daemon gnome-keyring
  # tests that play the window system (focus loss, application state): QWindowSystemInterface
  qt6-base-private-dev
  # the signing key in a PKCS#11 token: OpenSSL's pkcs11 engine, and SoftHSM2 as the token in tests
  libengine-pkcs11-openssl softhsm2
)
if [ "${1:-}" = --packaging ]; then
  # cpack's DEB generator (dpkg-shlibdeps, file) and the checks of scripts/check-package.sh
  packages+=(dpkg-dev file lintian desktop-file-utils appstream)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
