#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

"""Runs one command under several environments, alternating them round by round (ABAB..., BA order
on every other round), and prints each variant's median wall time beside the first one's.

    bench/model/alternate-runs.py ROUNDS NAME=VAR:VALUE,VAR:VALUE ... -- COMMAND [ARGS...]

A variant with nothing after "=" runs in the environment as it is, e.g.
    bench/model/alternate-runs.py 30 fast= plain=TESSERA_PLAIN_PATHS:1 -- tessera --data-dir D list
On a machine shared with other work this compares better than hyperfine, which runs one command's
rounds after the other's."""
import os
import statistics
import subprocess
import sys
import time


def environment(settings):
    env = dict(os.environ)
    for pair in filter(None, settings.split(",")):
        name, value = pair.split(":", 1)
        env[name] = value
    return env


def main():
    split = sys.argv.index("--")
    rounds = int(sys.argv[1])
    variants = [arg.split("=", 1) for arg in sys.argv[2:split]]
    command = sys.argv[split + 1:]
    times = {name: [] for name, _ in variants}

    def run(settings):
        start = time.perf_counter()
        subprocess.run(command, env=environment(settings), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return time.perf_counter() - start

    for _ in range(3):
        for _, settings in variants:
            run(settings)
    for n in range(rounds):
        for name, settings in variants if n % 2 == 0 else variants[::-1]:
            times[name].append(run(settings))
    print(f"load average: {' '.join(open('/proc/loadavg').read().split()[:3])}")
    first = statistics.median(times[variants[0][0]])
    for name, _ in variants:
        median = statistics.median(times[name])
        print(f"{name:<16} median {median * 1000:7.1f} ms  {median / first:5.2f}x  min {min(times[name]) * 1000:7.1f} ms")


main()
