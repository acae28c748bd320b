#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks the Debian packages that scripts/package.sh made:
#   lintian (no errors), desktop-file-validate, appstreamcli validate --no-net,
#   systemd-analyze verify and security on the service unit (offline, in the unpacked tree),
#   and the unpacked app run from a folder of its own: tessera --help, tessera list, a screenshot
#   of the window (offscreen), a barcode scan through the helper, tessera-signer --help.
#   scripts/check-package.sh build-package/tessera_*.deb build-package/tessera-signer_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- build-package/*.deb
failures=0
step() { printf '== %s\n' "$*"; }
fail() { printf 'FAILED: %s\n' "$*"; failures=$((failures + 1)); }

step "lintian"
# Errors fail the check; warnings and notes are printed for the record.
if lintian --tag-display-limit 0 "$@" | tee /dev/stderr | grep -q '^E: '; then
  fail "lintian reports errors"
fi

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
for deb in "$@"; do dpkg-deb -x "$deb" "$root/fs"; done

step "desktop-file-validate"
desktop-file-validate "$root"/fs/usr/share/applications/*.desktop || fail "desktop-file-validate"
step "appstreamcli validate --no-net"
appstreamcli validate --no-net "$root"/fs/usr/share/metainfo/*.xml || fail "appstreamcli validate"

step "systemd-analyze verify"
unit=lib/systemd/system/tessera-signer.service
if command -v systemd-analyze >/dev/null; then
  # Verified inside the unpacked tree (its /usr/bin/tessera-signer), beside this machine's own
  # units, which the unit's default dependencies name. The manual page is checked on its own:
  # systemd-analyze looks for it outside the tree.
  cp -an /lib/systemd/system/. "$root/fs/lib/systemd/system/"
  systemd-analyze verify --root="$root/fs" --man=no tessera-signer.service || fail "systemd-analyze verify"
  man -l "$root/fs/usr/share/man/man1/tessera-signer.1.gz" >/dev/null || fail "man tessera-signer"
  step "systemd-analyze security"
  systemd-analyze security --offline=yes "$root/fs/$unit" | tail -n 1
else
  echo "systemd-analyze is not installed: skipped"
fi

step "the unpacked app, away from the build tree"
export QT_QPA_PLATFORM=offscreen HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" \
  XDG_RUNTIME_DIR="$root/runtime"
mkdir -m 0700 "$root/runtime"
data="$root/data"
bin="$root/fs/usr/bin"
"$bin/tessera" --help >/dev/null || fail "tessera --help"
"$bin/tessera-signer" --help >/dev/null || fail "tessera-signer --help"
id="$("$bin/tessera" --data-dir "$data" add --title "Card de probă" --barcode 5941234567890 --format code128)" \
  || fail "tessera add"
"$bin/tessera" --data-dir "$data" list | grep -q "Card de probă" || fail "tessera list"
"$bin/tessera" --data-dir "$data" --screenshot "$root/shots" >/dev/null || fail "tessera --screenshot"
ls "$root"/shots/*.png >/dev/null 2>&1 || fail "no screenshot was written"
# A photo for the decoder helper: the first picture of the shared barcode set, when it is here.
shared="${TESSERA_SHARED_DIR:-$(cd .. && pwd)/shared}"
if [ -f "$shared/barcodes/qrcode-1/1.png" ]; then
  "$bin/tessera" --data-dir "$data" scan "$shared/barcodes/qrcode-1/1.png" | grep -q PKBarcodeFormatQR \
    || fail "tessera scan (the decoder helper)"
else
  echo "no shared barcode pictures in $shared: the scan through the helper is skipped"
fi
[ -n "$id" ] && "$bin/tessera" --data-dir "$data" show "$id" >/dev/null || fail "tessera show"

# Nothing installed may lean on this checkout: no program names a folder of it.
if grep -rl --binary-files=binary -F "$PWD" "$root/fs/usr" >/dev/null; then
  fail "an installed file names this checkout ($PWD)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all package checks passed"
