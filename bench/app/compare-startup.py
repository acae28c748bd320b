#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

"""Start-up of the window with many cards beside qmlscene showing a minimal window, under Xvfb.

Builds a data folder (CARDS cards, each with a PNG logo of about LOGO_KB kilobytes), starts an
Xvfb of its own, then starts the programs alternately, RUNS times each, and times each from the
moment it is started to its first swapped frame. The app prints CLOCK_MONOTONIC at that frame;
minimal.qml, shown by Qt 6's qmlscene, prints the wall clock in milliseconds. Prints the medians and
their ratios for three pairings of renderers:

    own       each program as it starts by itself: the app chooses (the software renderer where
              there is no GPU device), qmlscene takes Qt's default
    software  both on Qt Quick's software renderer (QT_QUICK_BACKEND=software)
    opengl    both on Qt's default RHI renderer (the app with TESSERA_RENDERER=gpu)
    plain     not qmlscene: the app on its plain paths (TESSERA_PLAIN_PATHS=1) beside the app as it
              runs, both as they start by themselves, for the A/B figure of the speed paths

    bench/app/compare-startup.py [--runs 30] [--cards 200] [--logo-kb 150] [--build build]
                                 [--pairings own,software,opengl]

Needs the default preset's build (build/bench/app/app_first_frame), Xvfb and qmlscene
(apt-get install qmlscene-qt6).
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
qmlscene = "/usr/lib/qt6/bin/qmlscene"


def app_first_frame_ms(command, env):
    started = time.monotonic_ns()
    out = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         timeout=60, check=True).stdout
    return (int(out.split()[-1]) - started) / 1e6


def qmlscene_first_frame_ms(command, env):
    started = time.time_ns()
    err = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         timeout=60, check=True, text=True).stderr
    # console.log lines read "qml: <ms>"; a second frame may be swapped before the process ends.
    frames = [line.split()[1] for line in err.splitlines() if line.startswith("qml: ")]
    return int(frames[0]) - started / 1e6


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--cards", type=int, default=200)
    parser.add_argument("--logo-kb", type=int, default=150)
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--display", default=":91")
    parser.add_argument("--pairings", default="own,software,opengl")
    args = parser.parse_args()

    if not os.access(qmlscene, os.X_OK):
        print(f"{qmlscene} is missing: apt-get install qmlscene-qt6", file=sys.stderr)
        return 2
    app = os.path.join(args.build, "bench/app/app_first_frame")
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
        for name in ("TESSERA_DATA_DIR", "TESSERA_RENDERER", "QT_QUICK_BACKEND", "QSG_RHI_BACKEND"):
            env.pop(name, None)
        software = dict(env, QT_QUICK_BACKEND="software")
        minimal = [qmlscene, os.path.join(here, "minimal.qml")]
        pairings = {
            "own": (lambda: qmlscene_first_frame_ms(minimal, env),
                    lambda: app_first_frame_ms([app, data], env)),
            "software": (lambda: qmlscene_first_frame_ms(minimal, software),
                         lambda: app_first_frame_ms([app, data], software)),
            "opengl": (lambda: qmlscene_first_frame_ms(minimal, env),
                       lambda: app_first_frame_ms([app, data], dict(env, TESSERA_RENDERER="gpu"))),
            "plain": (lambda: app_first_frame_ms([app, data], dict(env, TESSERA_PLAIN_PATHS="1")),
                      lambda: app_first_frame_ms([app, data], env)),
        }
        chosen = [name for name in args.pairings.split(",") if name in pairings]
        # Warm-up: the disk cache, qmlscene's QML cache of minimal.qml, the fonts, Mesa's shader cache.
        for _ in range(2):
            for name in chosen:
                for program in pairings[name]:
                    program()
        print(f"load average before: {open('/proc/loadavg').read().split()[:3]}")
        times = {name: ([], []) for name in chosen}
        for _ in range(args.runs):
            for name in chosen:
                for program, values in zip(pairings[name], times[name]):
                    values.append(program())
        print(f"load average after:  {open('/proc/loadavg').read().split()[:3]}")
        print(f"{'renderers':10s} {'qmlscene, 20 rows':>18s} {f'tessera, {args.cards} cards':>20s} {'ratio':>7s}")
        for name in chosen:
            minimal_ms, app_ms = (statistics.median(values) for values in times[name])
            print(f"{name:10s} {minimal_ms:15.1f} ms {app_ms:17.1f} ms {app_ms / minimal_ms:6.2f}x")
        if "plain" in chosen:
            print("(plain: the first column is the app on its plain paths, not qmlscene)")
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
