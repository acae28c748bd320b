#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Starts the reference signing service (tessera-signer) in development mode in the background, on
# 127.0.0.1 and a free port, and prints the shell lines that point Tessera at it:
#
#   eval "$(scripts/dev-signer.sh)"      # start (or reuse) and export the three settings
#   scripts/dev-signer.sh --stop          # stop it
#
# Its state (local CA, certificates, secret; folder 0700, files 0600) lives in
# <data dir>/dev-signer, where <data dir> is $TESSERA_DATA_DIR or ~/.local/share/tessera, and is
# reused by later starts. A service already running from that folder is reused. The printed lines
# read the secret from its file when they are evaluated: the secret itself is never printed.
#
# Which tessera-signer runs:
#   TESSERA_SIGNER=/path/to/tessera-signer   this one, when set
#   build/signer/tessera-signer              else the one built in this checkout (the default preset)
#   tessera-signer on PATH                   else the installed one (the tessera-signer package's
#                                            /usr/bin/tessera-signer)
#
# To set up the window instead of a shell: run `tessera-signer --dev --state-dir DIR` yourself and
# paste the three lines it prints into "Setări semnare" (README.md, "First pass").
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -n "${TESSERA_SIGNER:-}" ]; then
  signer="$TESSERA_SIGNER"
elif [ -x "$root/build/signer/tessera-signer" ]; then
  signer="$root/build/signer/tessera-signer"
else
  signer="$(command -v tessera-signer || true)"
fi
data_dir="${TESSERA_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/tessera}"
state="$data_dir/dev-signer"
run_dir="$data_dir/dev-signer.run"   # pid and announced settings; not part of the signer's state
pid_file="$run_dir/pid"
out_file="$run_dir/out"

running() {
  [ -f "$pid_file" ] && kill -0 "$(cat "$pid_file")" 2>/dev/null
}

if [ "${1:-}" = "--stop" ]; then
  if running; then kill "$(cat "$pid_file")"; fi
  rm -f "$pid_file"
  exit 0
fi

if ! running; then
  if [ -z "$signer" ] || [ ! -x "$signer" ]; then
    echo "dev-signer: nu găsesc tessera-signer (${signer:-nici în build/signer/, nici pe PATH}); construiți ținta" \
      "tessera-signer, instalați pachetul tessera-signer sau dați calea în TESSERA_SIGNER" >&2
    exit 1
  fi
  mkdir -p "$run_dir"
  chmod 700 "$run_dir"
  : > "$out_file"
  nohup "$signer" --dev --state-dir "$state" --listen 127.0.0.1:0 >"$out_file" 2>"$run_dir/err" </dev/null &
  echo $! > "$pid_file"
  for _ in $(seq 1 100); do
    [ "$(grep -c '=' "$out_file" 2>/dev/null)" -ge 3 ] && break
    running || { cat "$run_dir/err" >&2; exit 1; }
    sleep 0.1
  done
fi

value() { sed -n "s/^$1=//p" "$out_file"; }
endpoint="$(value endpoint)"
ca="$(value ca)"
secret_file="$(value secret-file)"
[ -n "$endpoint" ] && [ -n "$ca" ] && [ -n "$secret_file" ] || { echo "dev-signer: serviciul nu a pornit" >&2; exit 1; }

printf 'export TESSERA_SIGNING_ENDPOINT=%q\n' "$endpoint"
printf 'export TESSERA_SIGNING_CA=%q\n' "$ca"
printf 'export TESSERA_SIGNING_SECRET="$(cat %q)"\n' "$secret_file"
