#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Loads tessera-signer (development mode, loopback, TLS) with wrk and reports requests per second,
# 50th and 99th percentile latency and the service's peak memory (maximum resident set size from
# /usr/bin/time -v).
#
#   bench/signing/signer-load.sh [THREADS] [CONNECTIONS] [SECONDS]     (default 2 16 10)
#
# Uses build/signer/tessera-signer (or $TESSERA_SIGNER) and a throw-away state folder.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
signer="${TESSERA_SIGNER:-$root/build/signer/tessera-signer}"
threads="${1:-2}" connections="${2:-16}" seconds="${3:-10}"

work="$(mktemp -d)"
trap 'kill "$time_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

/usr/bin/time -v -o "$work/time" "$signer" --dev --state-dir "$work/state" --listen 127.0.0.1:0 \
  >"$work/out" 2>"$work/err" &
time_pid=$!
for _ in $(seq 1 100); do
  [ "$(grep -c '=' "$work/out" 2>/dev/null)" -ge 3 ] && break
  sleep 0.1
done
endpoint="$(sed -n 's/^endpoint=//p' "$work/out")"
[ -n "$endpoint" ] || { cat "$work/err" >&2; exit 1; }

# Warm up (first TLS handshakes, page faults), then measure.
TESSERA_SIGNING_SECRET="$(cat "$work/state/secret")" wrk -t1 -c1 -d1s -s "$here/post.lua" "$endpoint" >/dev/null
TESSERA_SIGNING_SECRET="$(cat "$work/state/secret")" \
  wrk -t"$threads" -c"$connections" -d"$seconds"s -s "$here/post.lua" "$endpoint" | grep '='

signer_pid="$(pgrep -P "$time_pid" -x tessera-signer)"
kill "$signer_pid"
wait "$time_pid" 2>/dev/null || true
echo "peak_rss_kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")"
