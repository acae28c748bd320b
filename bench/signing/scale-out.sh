#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Two tessera-signer replicas behind nginx, all on loopback, loaded with wrk:
#   1. one replica (HTTPS) hit directly for SECONDS: the baseline; it is stopped afterwards;
#   2. the same load through nginx (signer/dist/nginx-tessera-signer.conf: TLS ends at nginx, two
#      replicas with --plain-http on loopback) for SECONDS, while the second replica is killed with
#      SIGKILL in the middle and started again a second later.
# Prints requests, failed requests (transport errors and answers other than 200), requests per
# second, p50 and p99 latency for both runs, and the ratio of the two throughputs.
#
#   bench/signing/scale-out.sh [SECONDS] [CONNECTIONS]      (default 20 16)
#
# Uses build/signer/tessera-signer (or $TESSERA_SIGNER), nginx and wrk; everything lives in a
# throw-away folder and is stopped on exit. Each wrk run is cut off by `timeout` as well.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
signer="${TESSERA_SIGNER:-$root/build/signer/tessera-signer}"
seconds="${1:-20}" connections="${2:-16}"
nginx="$(command -v nginx || echo /usr/sbin/nginx)"
for tool in "$signer" "$nginx" "$(command -v wrk || echo wrk)"; do
  [ -x "$tool" ] || { echo "missing: $tool (wrk comes with scripts/install-deps.sh; nginx: apt-get install nginx, not installed by it because Debian starts it as a service on port 80)" >&2; exit 1; }
done

work="$(mktemp -d)"
replica_pids=()
nginx_pid=""
# Ends a process started here and waits (at most 5 s) until it is gone.
stop() { # PID [SIGNAL]
  kill "-${2:-KILL}" "$1" 2>/dev/null || return 0
  for _ in $(seq 1 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
}
cleanup() {
  for pid in "${replica_pids[@]}"; do stop "$pid"; done
  # nginx's master ends its workers on QUIT; killed, it would leave them behind.
  [ -z "$nginx_pid" ] || stop "$nginx_pid" QUIT
  if [ -n "${TESSERA_BENCH_KEEP:-}" ]; then echo "kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Four free loopback ports: the baseline replica, two replicas behind nginx, and nginx.
read -r port_direct port_a port_b port_nginx < <(python3 -c '
import socket
sockets = [socket.socket() for _ in range(4)]
for s in sockets: s.bind(("127.0.0.1", 0))
print(*[s.getsockname()[1] for s in sockets])')

wait_for_line() { # FILE PATTERN
  for _ in $(seq 1 100); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  echo "timed out waiting for '$2' in $1" >&2; cat "${1%.out}.err" >&2 2>/dev/null; return 1
}

# The development mode makes the CA, the certificates and the secret once; the replicas then run
# in production mode on those files.
state="$work/state"
"$signer" --dev --state-dir "$state" --listen 127.0.0.1:0 >"$work/dev.out" 2>"$work/dev.err" </dev/null &
dev_pid=$!
disown "$dev_pid"
wait_for_line "$work/dev.out" '^secret-file='
stop "$dev_pid" TERM

start_replica() { # NAME PORT [OPTIONS...] -> pid in replica_pid
  local name="$1" port="$2"
  shift 2
  "$signer" --cert "$state/signing-cert.pem" --key "$state/signing-key.pem" --secret-file "$state/secret" \
    --listen "127.0.0.1:$port" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null &
  replica_pid=$!
  disown "$replica_pid" # ended by stop(): no "Killed" notice from the shell
  wait_for_line "$work/$name.out" '^endpoint='
}
behind_nginx=(--plain-http)

# nginx: the documented site with loopback ports and the development certificates.
mkdir -p "$work/nginx"
sed -e "s|listen 443 ssl;|listen 127.0.0.1:$port_nginx ssl;|" \
    -e "s|server 127.0.0.1:8441 |server 127.0.0.1:$port_a |" \
    -e "s|server 127.0.0.1:8442 |server 127.0.0.1:$port_b |" \
    -e "s|/etc/nginx/tls/signer-chain.pem|$state/tls-cert.pem|" \
    -e "s|/etc/nginx/tls/signer-key.pem|$state/tls-key.pem|" \
    "$root/signer/dist/nginx-tessera-signer.conf" >"$work/nginx/site.conf"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 2;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 1024; }
http {
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    include $work/nginx/site.conf;
}
CONF
export TESSERA_SIGNING_SECRET="$(cat "$state/secret")"
direct="https://127.0.0.1:$port_direct/tessera/sign.php"
proxied="https://127.0.0.1:$port_nginx/tessera/sign.php"
load() { # URL SECONDS
  timeout $(($2 + 30)) wrk ${TESSERA_BENCH_WRK_ARGS:-} -t2 -c"$connections" -d"$2"s --timeout 10s \
    -s "$here/post.lua" "$1" | grep '='
}
value() { grep -o "\b$1=[0-9.]*" <<<"$2" | head -n 1 | cut -d= -f2; }

# The baseline: one replica on its own, HTTPS, hit directly (after a warm-up).
start_replica direct "$port_direct" --tls-cert "$state/tls-cert.pem" --tls-key "$state/tls-key.pem"
direct_pid=$replica_pid
replica_pids[2]=$direct_pid
load "$direct" 1 >/dev/null
one="$(load "$direct" "$seconds")"
stop "$direct_pid"

start_replica a "$port_a" "${behind_nginx[@]}"; replica_pids[0]=$replica_pid
start_replica b "$port_b" "${behind_nginx[@]}"; replica_pids[1]=$replica_pid
"$nginx" -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' >"$work/nginx/stdout" 2>"$work/nginx/stderr" &
nginx_pid=$!
disown "$nginx_pid"
for _ in $(seq 1 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port_nginx), 1)" 2>/dev/null && break
  sleep 0.1
done

load "$proxied" 1 >/dev/null
load "$proxied" "$seconds" >"$work/proxied" &
wrk_pid=$!
sleep "$((seconds / 2))"
stop "${replica_pids[1]}"
killed_at="$(date +%s.%N)"
sleep 1
start_replica b2 "$port_b" "${behind_nginx[@]}"; replica_pids[1]=$replica_pid
back_at="$(date +%s.%N)"
wait "$wrk_pid"
two="$(cat "$work/proxied")"

failed() { echo $(($(value errors "$1") + $(value non2xx "$1"))); }
printf '%-34s %9s %7s %9s %8s %8s\n' run requests failed 'req/s' p50_ms p99_ms
for row in "one replica, direct|$one" "nginx, 2 replicas, one killed|$two"; do
  name="${row%%|*}" out="${row#*|}"
  printf '%-34s %9s %7s %9s %8s %8s\n' "$name" "$(value requests "$out")" "$(failed "$out")" \
    "$(value requests_per_second "$out")" "$(value latency_p50_ms "$out")" "$(value latency_p99_ms "$out")"
done
python3 -c "print('replica down for %.1f s; nginx throughput / direct = %.2f' % ($back_at - $killed_at,
  $(value requests_per_second "$two") / $(value requests_per_second "$one")))"
