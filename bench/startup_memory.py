#!/usr/bin/env python3
"""Start-up time and memory of the game beside its floor, measured the same way.

    python3 bench/startup_memory.py BUILD_DIR [runs]

Each run starts the program and takes the time from just before the process is started
to the moment its first frame has been presented (each program prints that moment on the
monotonic clock and ends), and its own anonymous resident memory (RssAnon: heap, stacks,
driver buffers, not the mapped libraries) and peak resident set (VmHWM) at that moment.
The game is `nedor_timed --first-frame`, the real game's program with a watch on its loop;
the floor is `nedor_floor_window`, the same window, context and loader presenting one
cleared frame. The two alternate, so load on the machine falls on both alike. Prints the
medians (and the range) and the game's start-up as a multiple of the floor's.

Needs an X server in DISPLAY (scripts/perf.sh starts one)."""

import os
import statistics
import subprocess
import sys
import time


def run(command):
    start = time.monotonic()
    done = subprocess.run(command, capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
    if done.returncode != 0:
        raise SystemExit("%s failed (%d): %s" % (command[0], done.returncode, done.stderr.strip()))
    fields = done.stdout.split()
    values = dict(zip(fields[0::2], fields[1::2]))
    return (float(values["first_frame"]) - start) * 1000, int(values["rss_anon_kb"]) / 1024, int(values["hwm_kb"]) / 1024


def summary(values):
    return "%7.1f  (%.1f to %.1f)" % (statistics.median(values), min(values), max(values))


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    if not os.environ.get("DISPLAY"):
        sys.exit("startup_memory.py: DISPLAY is not set; run it in an X server (scripts/perf.sh starts one)")
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    game = [os.path.join(build, "bench", "nedor_timed"), "--first-frame"]
    floor = [os.path.join(build, "bench", "nedor_floor_window")]
    run(game)  # the first start reads the libraries from disk; neither program pays for it below
    run(floor)
    results = {"game": [], "floor": []}
    for _ in range(runs):
        results["floor"].append(run(floor))
        results["game"].append(run(game))
    print("%d runs each, medians (range)" % runs)
    print("%-6s %24s %24s %24s" % ("", "start to first frame ms", "RssAnon MiB", "VmHWM MiB"))
    for name in ("game", "floor"):
        columns = list(zip(*results[name]))
        print("%-6s %24s %24s %24s" % (name, summary(columns[0]), summary(columns[1]), summary(columns[2])))
    ratio = statistics.median(r[0] for r in results["game"]) / statistics.median(r[0] for r in results["floor"])
    print("start-up: the game takes %.2f times the floor's time" % ratio)


if __name__ == "__main__":
    main()
