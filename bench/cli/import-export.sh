#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# hyperfine: `tessera export --catima` of CARDS cards with a small PNG logo each, then `tessera import`
# of that export into an empty data folder, as whole commands.
#
#   bench/cli/import-export.sh [CARDS] [RUNS]     (default 300 cards, 10 runs)
#
# Needs build/cli/tessera (the default preset), hyperfine, python3.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
tessera="${TESSERA:-$root/build/cli/tessera}"
cards="${1:-300}"
runs="${2:-10}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/data" "$work/empty"
python3 - "$work/logo.png" <<'PY'
import struct, sys, zlib
w = h = 96
rows = b"".join(b"\x00" + b"".join(bytes((x * 2 % 256, y * 2 % 256, 128)) for x in range(w)) for y in range(h))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
for i in $(seq 1 "$cards"); do
  "$tessera" --data-dir "$work/data" add --title "Card $i" --barcode "BAR-$i" --format qr --logo "$work/logo.png" >/dev/null
done
"$tessera" --data-dir "$work/data" export --catima "$work/export.zip" 2>/dev/null
echo "export: $(stat -c %s "$work/export.zip") bytes for $cards cards"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -N --warmup 1 --runs "$runs" \
  -n "export --catima, $cards cards" "$tessera --data-dir $work/data export --catima $work/again.zip" \
  --prepare "rm -f $work/empty/cards.json" \
  -n "import, $cards cards" "$tessera --data-dir $work/empty import $work/export.zip"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
