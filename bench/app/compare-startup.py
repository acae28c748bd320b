#!/usr/bin/env python3
"""Start-up of the window with many cards beside a minimal Qt Quick window, under Xvfb.

Builds a data folder (CARDS cards, each with a PNG logo of about LOGO_KB kilobytes), starts an
Xvfb of its own, then starts the two programs alternately, RUNS times each, and times each from
the moment it is started to its first swapped frame (both print CLOCK_MONOTONIC at that frame).
Prints the medians and their ratio.

    bench/app/compare-startup.py [--runs 30] [--cards 200] [--logo-kb 150] [--build build]

Needs the default preset's build (build/bench/app/app_first_frame and minimal_quick) and Xvfb.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.abspath(os.path.join(here, "..", ".."))


def first_frame_ms(command, env):
    started = time.monotonic_ns()
    out = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         timeout=60, check=True).stdout
    return (int(out.split()[-1]) - started) / 1e6


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--cards", type=int, default=200)
    parser.add_argument("--logo-kb", type=int, default=150)
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--display", default=":91")
    args = parser.parse_args()

    app = os.path.join(args.build, "bench/app/app_first_frame")
    minimal = os.path.join(args.build, "bench/app/minimal_quick")
    work = tempfile.mkdtemp()
    xvfb = None
    try:
        data = os.path.join(work, "data")
        subprocess.run([app, "--make", data, str(args.cards), str(args.logo_kb)], check=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        size = os.path.getsize(os.path.join(data, "cards.json"))
        print(f"data: {args.cards} cards, cards.json {size / 1e6:.1f} MB")

        xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        env = dict(os.environ, DISPLAY=args.display, QT_QPA_PLATFORM="xcb",
                   HOME=os.path.join(work, "home"), XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_STATE_HOME=os.path.join(work, "state"), XDG_CACHE_HOME=os.path.join(work, "cache"))
        env.pop("TESSERA_DATA_DIR", None)
        minimal_cmd = [minimal, os.path.join(here, "minimal.qml")]
        app_cmd = [app, data]
        # Warm-up: the disk cache, the QML cache of the minimal window's file, the fonts.
        for _ in range(3):
            first_frame_ms(minimal_cmd, env)
            first_frame_ms(app_cmd, env)
        print(f"load average before: {open('/proc/loadavg').read().split()[:3]}")
        times = {"minimal": [], "app": []}
        for _ in range(args.runs):
            times["minimal"].append(first_frame_ms(minimal_cmd, env))
            times["app"].append(first_frame_ms(app_cmd, env))
        print(f"load average after:  {open('/proc/loadavg').read().split()[:3]}")
        medians = {name: statistics.median(values) for name, values in times.items()}
        print(f"median {medians['minimal']:7.1f} ms  minimal Qt Quick window, 20-row list")
        print(f"median {medians['app']:7.1f} ms  tessera window, {args.cards} cards")
        print(f"tessera / minimal, medians: {medians['app'] / medians['minimal']:.2f}x")
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
