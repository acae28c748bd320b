#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs clang-tidy (checks in .clang-tidy) over the project's own sources, with the compile commands
# of the default build. Pass files or folders to check only those: scripts/clang-tidy.sh model archive/ZipWriter.cpp
# Slow on two cores (every file parses the Qt headers); not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/compile_commands.json ] || cmake --preset default >/dev/null
# Generated sources (moc, QML type registrations) sit in build/ and are not ours to tidy.
filter='^'"$(pwd)"'/(model|pass|services|cli|app|signer|tests|bench)/'
if [ $# -gt 0 ]; then
  filter='^'"$(pwd)"'/('"$(printf '%s|' "$@" | sed 's/|$//; s/\./\\./g')"')'
fi
# GCC's -fcoroutines is unknown to clang, which turns coroutines on with -std=c++20 by itself: the
# commands are handed over without it.
tidy_dir=build/clang-tidy
mkdir -p "$tidy_dir"
sed 's/ -fcoroutines//g' build/compile_commands.json > "$tidy_dir/compile_commands.json"
exec run-clang-tidy-14 -p "$tidy_dir" -quiet -j 2 "$filter"
