#!/bin/sh
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a command on a D-Bus session bus of its own, with GNOME Keyring as the secret service and its
# login keyring unlocked, in a home folder of its own that is removed afterwards:
#   with-secret-service.sh PROGRAM [ARGUMENTS...]
set -eu
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The daemon creates the login keyring with the password on its standard input, and ends with the
# bus when the command is done.
dbus-run-session -- sh -c 'printf tessera | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "$@"' \
  with-secret-service "$@"
