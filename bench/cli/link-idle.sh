#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# The time of one download from `tessera send`'s link while IDLE other connections to it are open
# and send nothing (as a phone on a busy or hostile network would meet them), against the same
# download with none. The pass is signed by the development signer (scripts/dev-signer.sh) in a
# throw-away data folder; the link listens on 127.0.0.1.
#
#   bench/cli/link-idle.sh [IDLE] [RUNS]      (default 64 idle connections, 3 runs each)
#
# Needs build/cli/tessera and build/signer/tessera-signer (the default preset; TESSERA= and
# TESSERA_SIGNER= others), python3.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
tessera="${TESSERA:-$root/build/cli/tessera}"
idle="${1:-64}"
runs="${2:-3}"

work="$(mktemp -d)"
export TESSERA_DATA_DIR="$work/data"
export XDG_CONFIG_HOME="$work/config"
trap 'TESSERA_DATA_DIR="$work/data" "$root/scripts/dev-signer.sh" --stop >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
eval "$("$root/scripts/dev-signer.sh")"
id="$("$tessera" add --title "Librăria" --barcode 4006381333931 --format qr)"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$tessera" "$id" "$idle" "$runs" <<'PY'
import os, socket, subprocess, sys, time, urllib.parse

tessera, card, idle, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])

def download(url):
    parts = urllib.parse.urlsplit(url)
    started = time.monotonic()
    with socket.create_connection((parts.hostname, parts.port)) as s:
        s.sendall(f"GET {parts.path} HTTP/1.1\r\nHost: {parts.netloc}\r\n\r\n".encode())
        received = b""
        while chunk := s.recv(65536):
            received += chunk
    assert received.startswith(b"HTTP/1.1 200"), received[:40]
    return time.monotonic() - started, len(received)

for with_idle in (0, idle):
    times = []
    for _ in range(runs):
        env = dict(os.environ, TESSERA_SEND_TTL_MS="120000")
        send = subprocess.Popen([tessera, "send", card, "--address", "127.0.0.1"], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        url = send.stdout.readline().strip()
        held = [socket.create_connection((urllib.parse.urlsplit(url).hostname, urllib.parse.urlsplit(url).port))
                for _ in range(with_idle)]
        time.sleep(0.2)
        seconds, size = download(url)
        times.append(seconds)
        for s in held:
            s.close()
        send.terminate()
        send.wait()
    print(f"{with_idle:3d} idle connections: download of {size} bytes in "
          + ", ".join(f"{t:.3f}" for t in times) + " s")
PY
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
