#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# hyperfine: `tessera list` on an empty data folder beside a minimal Qt Core program (a
# QCoreApplication that returns at once), alternating in one run, with medians and their ratio.
#
#   bench/cli/compare-startup.sh [RUNS]     (default 50 runs)
#
# Needs build/cli/tessera and build/bench/cli/minimal_qtcore (the default preset), hyperfine, python3.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
tessera="${TESSERA:-$root/build/cli/tessera}"
minimal="${MINIMAL_QTCORE:-$root/build/bench/cli/minimal_qtcore}"
runs="${1:-50}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
unset QT_QPA_PLATFORM

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -N --warmup 20 --runs "$runs" --export-json "$work/result.json" \
  -n "minimal QCoreApplication" "$minimal" \
  -n "tessera list, empty data folder" "$tessera --data-dir $work/data list" >/dev/null
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$work/result.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
medians = [r["median"] * 1000 for r in results]
for r, m in zip(results, medians):
    print(f"median {m:6.2f} ms  {r['command']}")
print(f"tessera list / minimal QCoreApplication, medians: {medians[1] / medians[0]:.2f}x")
PY
