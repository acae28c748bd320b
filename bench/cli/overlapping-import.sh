#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# hyperfine: `tessera import` of a hostile encrypted Catima export whose ENTRIES entries (catima.csv
# and icons) all overlap: each entry's stored bytes run from its own start over the entries after it
# and FILLER_MIB MiB of filler to the end of them all, while each declares only a few hundred bytes.
# Every entry is WinZip AES-256 (as Catima writes it) and valid: its authentication code covers its
# whole stored run, and it decrypts to a small deflate stream followed by noise.
#
#   bench/cli/overlapping-import.sh [ENTRIES] [FILLER_MIB] [RUNS]   (default 300 entries, 52 MiB, 3 runs)
#
# Needs build/cli/tessera (the default preset; TESSERA= another), hyperfine, python3 with
# python3-cryptography.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
tessera="${TESSERA:-$root/build/cli/tessera}"
entries="${1:-300}"
filler="${2:-52}"
runs="${3:-3}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
printf "parola" >"$work/password"
chmod 600 "$work/password"
python3 - "$work/export.zip" "$entries" "$filler" <<'PY'
import hashlib, hmac, os, struct, sys, zlib
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

path, count, filler_mib = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
password = b"parola"

def png():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + b"\x40\x80\xc0" * 8 for _ in range(8))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))

cards = count - 1
csv = "2\r\n\r\n_id\r\n\r\n_id,store,note,validfrom,expiry,balance,balancetype,cardid,barcodeid,barcodetype," \
      "barcodeencoding,headercolor,starstatus,lastused,archive\r\n"
csv += "".join(f"{i},Magazinul {i},,,,0,,{4001234560000 + i},,QR_CODE,,-1,0,0,0\r\n" for i in range(1, cards + 1))
csv += "\r\ncardId,groupId\r\n"
files = [("catima.csv", csv.encode())] + [(f"card_{i}_icon.png", png()) for i in range(1, cards + 1)]

def deflated(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()

def keys(salt):
    k = hashlib.pbkdf2_hmac("sha1", password, salt, 1000, 66)
    return k[:32], k[32:64], k[64:]

def ctr(key, data):
    # WinZip AES: a little-endian counter from 1.
    ecb = Cipher(algorithms.AES(key), modes.ECB()).encryptor()
    blocks = b"".join(struct.pack("<QQ", n + 1, 0) for n in range((len(data) + 15) // 16))
    stream = ecb.update(blocks) + ecb.finalize()
    return bytes(a ^ b for a, b in zip(data, stream))

extra = struct.pack("<HHH2sBH", 0x9901, 7, 2, b"AE", 3, 8)
heads, prefixes, keyed = [], [], []
for name, data in files:
    salt = os.urandom(16)
    aes, mac, check = keys(salt)
    prefixes.append(salt + check + ctr(aes, deflated(data)))
    keyed.append(mac)
noise = os.urandom(filler_mib * 1024 * 1024)

# Layout: [head_0 prefix_0][head_1 prefix_1]…[noise][mac_n-1]…[mac_0]; entry i runs from its
# prefix to the end of mac_i. Sizes first, then the codes from the last entry back.
n = len(files)
name_bytes = [f[0].encode() for f in files]
offsets, pos = [], 0
for i in range(n):
    offsets.append(pos)
    pos += 30 + len(name_bytes[i]) + len(extra) + len(prefixes[i])
noise_at = pos
end = noise_at + len(noise) + 10 * n
ends = [end - 10 * i for i in range(n)]  # entry i ends after mac_i
data_at = [offsets[i] + 30 + len(name_bytes[i]) + len(extra) for i in range(n)]
stored = [ends[i] - data_at[i] for i in range(n)]

def local(i):
    return struct.pack("<IHHHHHIIIHH", 0x04034b50, 51, 1, 99, 0, 0x5821, 0, stored[i], len(files[i][1]),
                       len(name_bytes[i]), len(extra)) + name_bytes[i] + extra

body = bytearray(b"".join(local(i) + prefixes[i] for i in range(n)) + noise + bytes(10 * n))
for i in reversed(range(n)):
    start = data_at[i] + 18  # after salt and password check
    code = hmac.new(keyed[i], memoryview(body)[start:ends[i] - 10], hashlib.sha1).digest()[:10]
    body[ends[i] - 10:ends[i]] = code

directory = b"".join(struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 51, 51, 1, 99, 0, 0x5821, 0, stored[i],
                                 len(files[i][1]), len(name_bytes[i]), len(extra), 0, 0, 0, 0, offsets[i])
                     + name_bytes[i] + extra for i in range(n))
record = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, n, n, len(directory), len(body), 0)
with open(path, "wb") as out:
    out.write(bytes(body) + directory + record)
PY
echo "export: $(stat -c %s "$work/export.zip") bytes, $entries overlapping entries"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -N --runs "$runs" -i --prepare "rm -f $work/data/cards.json" \
  -n "import, $entries overlapping entries" \
  "$tessera --data-dir $work/data import $work/export.zip --password-file $work/password"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
