#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# hyperfine: one whole `tessera pass` process (start, card store, artwork, manifest, HTTPS signing
# request to the dev signer on loopback, archive, durable write) against a Node process that packs
# and signs the same pass files with the npm package passkit-generator (bench/signing/passkit; it
# draws nothing and signs in-process with an RSA-2048 key). Two cards: one without a logo and one
# whose logo is a photo (JPEG, scaled to 2000 x 1500 when larger), which tessera decodes and draws on every
# run while passkit-generator packs the pictures tessera drew.
#
#   bench/signing/compare-passkit.sh [RUNS] [LOGO.jpg]   (default 30 runs; the logo defaults to
#                                                        photos/code39-1.jpg of the shared pictures)
#
# Needs build/cli/tessera, build/signer/tessera-signer, node, npm, hyperfine, openssl, unzip.
# Other processes on the machine change the figures: the script prints the load average before
# and after.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
tessera="${TESSERA:-$root/build/cli/tessera}"
runs="${1:-30}"
shared="${TESSERA_SHARED_DIR:-$root/../shared}"
logo="${2:-$shared/barcodes/photos/code39-1.jpg}"
if [ ! -r "$logo" ]; then
  echo "compare-passkit: logo $logo not readable. Put the shared pictures beside the checkout as" >&2
  echo "../shared (or set TESSERA_SHARED_DIR to their folder), or pass a JPEG as the second argument." >&2
  exit 1
fi

[ -d "$here/passkit/node_modules/passkit-generator" ] || (cd "$here/passkit" && npm install --no-audit --no-fund >/dev/null)

work="$(mktemp -d)"
export TESSERA_DATA_DIR="$work/data" QT_QPA_PLATFORM=offscreen
trap '"$root/scripts/dev-signer.sh" --stop; rm -rf "$work"' EXIT
eval "$("$root/scripts/dev-signer.sh")"

plain="$("$tessera" add --title "Librăria Cărturești" --organization "Cărturești" --barcode 4006381333931 --format qr)"
# A logo may be at most 2048 x 2048 pixels: a larger photo is scaled to 2000 pixels wide first (PIL),
# keeping a JPEG of about the photo's quality.
logo="$(/usr/bin/python3 - "$logo" "$work/logo.jpg" <<'PY'
import sys
from PIL import Image
source, scaled = sys.argv[1], sys.argv[2]
image = Image.open(source)
if max(image.size) <= 2048:
    print(source)
else:
    image.resize((2000, round(image.size[1] * 2000 / image.size[0]))).save(scaled, quality=95)
    print(scaled)
PY
)"
withLogo="$("$tessera" add --title "Farmacia Tei" --organization "Farmacia Tei" --barcode 9900123456789 --format qr --logo "$logo")"

# passkit-generator signs with node-forge, which takes RSA keys only.
openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Tessera bench signer" \
  -keyout "$work/rsa-key.pem" -out "$work/rsa-cert.pem" 2>/dev/null

for id in "$plain" "$withLogo"; do
  "$tessera" pass "$id" -o "$work/$id.pkpass"
  mkdir "$work/$id"
  unzip -q "$work/$id.pkpass" -d "$work/$id"
done

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -N --warmup 3 --runs "$runs" --export-markdown "$work/result.md" --export-json "$work/result.json" \
  -n "tessera pass, no logo" "$tessera pass $plain -o $work/tessera.pkpass" \
  -n "passkit-generator, no logo" "node $here/passkit/make-pass.js $work/$plain $work/rsa-cert.pem $work/rsa-key.pem $work/rsa-cert.pem $work/node.pkpass" \
  -n "tessera pass, 1 MB JPEG logo" "$tessera pass $withLogo -o $work/tessera.pkpass" \
  -n "passkit-generator, logo pictures" "node $here/passkit/make-pass.js $work/$withLogo $work/rsa-cert.pem $work/rsa-key.pem $work/rsa-cert.pem $work/node.pkpass"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$work/result.md"
# Medians, and how many times faster tessera is than passkit-generator for the same card.
python3 - "$work/result.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
medians = [r["median"] * 1000 for r in results]
for r, m in zip(results, medians):
    print(f"median {m:7.1f} ms  {r['command']}")
print(f"passkit-generator / tessera, medians: no logo {medians[1] / medians[0]:.2f}x, logo {medians[3] / medians[2]:.2f}x")
PY
