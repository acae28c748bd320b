#!/usr/bin/env bash
# hyperfine: one whole `tessera pass` process (content, artwork, manifest, HTTPS signing request to
# the dev signer on loopback, archive, durable write) against a Node process that packs and signs
# the same pass files with the npm package passkit-generator (bench/signing/passkit; it draws
# nothing and signs in-process with an RSA-2048 key).
#
#   bench/signing/compare-passkit.sh [RUNS]        (default 30)
#
# Needs build/app/tessera, build/signer/tessera-signer, node, npm, hyperfine, openssl, unzip.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
tessera="${TESSERA:-$root/build/app/tessera}"
runs="${1:-30}"

[ -d "$here/passkit/node_modules/passkit-generator" ] || (cd "$here/passkit" && npm install --no-audit --no-fund >/dev/null)

work="$(mktemp -d)"
export TESSERA_DATA_DIR="$work/data" QT_QPA_PLATFORM=offscreen
trap '"$root/scripts/dev-signer.sh" --stop; rm -rf "$work"' EXIT
eval "$("$root/scripts/dev-signer.sh")"

id="$("$tessera" add --title "Librăria Cărturești" --organization "Cărturești" --barcode 4006381333931 --format qr)"
"$tessera" pass "$id" -o "$work/first.pkpass"
mkdir "$work/files"
unzip -q "$work/first.pkpass" -d "$work/files"

# passkit-generator signs with node-forge, which takes RSA keys only.
openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Tessera bench signer" \
  -keyout "$work/rsa-key.pem" -out "$work/rsa-cert.pem" 2>/dev/null

hyperfine --warmup 3 --runs "$runs" --export-markdown "$work/result.md" \
  -n "tessera pass" "'$tessera' pass '$id' -o '$work/tessera.pkpass'" \
  -n "passkit-generator (node)" "node '$here/passkit/make-pass.js' '$work/files' '$work/rsa-cert.pem' '$work/rsa-key.pem' '$work/rsa-cert.pem' '$work/node.pkpass'"
cat "$work/result.md"
