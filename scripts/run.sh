#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets up a fresh Debian 12 machine, builds Tessera and runs it.
#   scripts/run.sh                 opens the application window
#   scripts/run.sh list            runs a command of the `tessera` command line (see --help)
# When no signing service is configured (TESSERA_SIGNING_ENDPOINT, or signing/endpoint in
# tessera.conf), the reference signing service is started in development mode on 127.0.0.1 and
# Tessera is pointed at it, so passes get signed with no account anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh default --target tessera tessera-signer >/dev/null

config="${XDG_CONFIG_HOME:-$HOME/.config}/tessera/tessera.conf"
if [ -z "${TESSERA_SIGNING_ENDPOINT:-}" ] && ! grep -qs '^endpoint *=' "$config"; then
  eval "$(./scripts/dev-signer.sh)"
fi
exec ./build/cli/tessera "$@"
