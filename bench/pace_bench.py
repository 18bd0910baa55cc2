#!/usr/bin/env python3
"""The opening board's fill on slow renderers: the time from the click that starts the
game to the board full and at rest (about 245 steps, 4.1 s at 60 steps a second), in a
600 x 800 window and in a 2400 x 3200 one (Xft.dpi 384 on a 2600 x 3400 screen: the window
fits the screen at four times the scene's size, as the game opens it on a desktop that
scales by 4), with Mesa's llvmpipe and with GALLIUM_DRIVER=softpipe, each build side by
side with the others in one run.

    python3 bench/pace_bench.py [--runs N] [--cores 0,1] [--title S] NAME=NEDOR_TIMED ...
    python3 bench/pace_bench.py --scale NEDOR_SCALE_BENCH [--cores 0,1]

Each NAME=path is a build's bench/nedor_timed (built with the same --fill watch: the game
before its drawing followed a budget reports no drawing size). The runs take turns: in
each round every build plays every case once, the order of the builds turned round each
round. Every game gets an X server of its own; the script, the X server and the game are
confined to the cores given (taskset's way, two by default) with LP_NUM_THREADS at their
number, as a modest player's machine is. The game shows its title for --title seconds
(5 by default) before the click, as a player looks at it first. Prints the medians of the
fill and the steps a second, the drawing's median pixels during the fill, the ratio of
the 2400 x 3200 fill to the 600 x 800 one of each build and renderer beside its target,
and how loaded the machine was.

With --scale it runs the ways of scaling a smaller drawing (bench/scale_bench.cpp) in a
2400 x 3200 window instead, with each renderer (softpipe on every twelfth frame).

Needs Xvfb, xdotool and xwininfo (scripts/perf.sh starts nothing: each case has its own
X server)."""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import e2e_lib  # noqa: E402

WINDOWS = (
    # (name, screen, X resources, the window the game must open)
    ("600 x 800", (1024, 900), {}, (600, 800)),
    ("2400 x 3200", (2600, 3400), {"Xft.dpi": 384}, (2400, 3200)),
)
RENDERERS = (("llvmpipe", {}), ("softpipe", {"GALLIUM_DRIVER": "softpipe"}))
# The largest 2400 x 3200 fill, as a multiple of the 600 x 800 one, each renderer may take.
TARGETS = {"llvmpipe": 1.5, "softpipe": 3.0}
FILL_TIMEOUT = 1500  # seconds: softpipe fills a 2400 x 3200 board in about five minutes unaided


def busy_share(cores, before, after):
    """The share of the cores' time spent busy between two readings of /proc/stat."""
    busy = total = 0
    for core in cores:
        a, b = before[core], after[core]
        spent = [y - x for x, y in zip(a, b)]
        total += sum(spent)
        busy += sum(spent) - spent[3] - spent[4]  # less idle and iowait
    return busy / total if total else 0.0


def read_cpu_times():
    times = {}
    with open("/proc/stat") as f:
        for line in f:
            name, *fields = line.split()
            if name.startswith("cpu") and name != "cpu":
                times[int(name[3:])] = [int(v) for v in fields]
    return times


def others_share(cores, seconds=0.5):
    """How busy the cores are while no game of ours runs: the other work on them."""
    before = read_cpu_times()
    time.sleep(seconds)
    return busy_share(cores, before, read_cpu_times())


def fill_once(path, window, renderer, threads, title_seconds):
    name, screen, resources, expected = window
    with e2e_lib.OwnDisplay(*screen, resources=resources) as display:
        env = display.env
        env["LP_NUM_THREADS"] = str(threads)
        env.update(renderer[1])
        with e2e_lib.Game(path, env=env, args=["--fill"]) as game:
            found = e2e_lib.on_display(display.display, game.find_window, 120)
            width, height, _ = e2e_lib.on_display(display.display, e2e_lib.window_geometry, found)
            e2e_lib.check((width, height) == expected, "%s: the window opened at %d x %d" % (name, width, height))
            time.sleep(title_seconds)
            e2e_lib.on_display(display.display, game.click, width // 2, height // 2)
            code = game.wait_exit(FILL_TIMEOUT)
            e2e_lib.check(code == 0, "%s, %s: the fill did not end (%s): %r"
                          % (name, renderer[0], code, game.stderr_text()[-400:]))
            fields = game.stdout_text().split()
            values = dict(zip(fields[0::2], fields[1::2]))
            return float(values["fill"]), int(values["steps"]), int(values["drawing_pixels_median"])


def scale_ways(path, cores, renderers):
    for name, env_extra in renderers:
        with e2e_lib.OwnDisplay(2600, 3400) as display:
            env = display.env
            env["LP_NUM_THREADS"] = str(len(cores))
            env.update(env_extra)
            command = [path, "2400", "3200"] + (["12"] if name == "softpipe" else [])
            others = others_share(cores)
            done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=FILL_TIMEOUT,
                                  stdin=subprocess.DEVNULL)
            e2e_lib.check(done.returncode == 0, "%s failed: %s" % (path, done.stderr.strip()))
            print("## %s, cores %s (LP_NUM_THREADS=%d), busy %.0f %% with other work before" % (
                name, ",".join(map(str, cores)), len(cores), 100 * others))
            print(done.stdout.rstrip(), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("builds", nargs="*", help="NAME=path of a build's nedor_timed")
    parser.add_argument("--scale", help="the path of nedor_scale_bench: the ways of scaling instead")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--cores", default="0,1")
    parser.add_argument("--title", type=float, default=5.0)
    parser.add_argument("--renderers", default="llvmpipe,softpipe")
    args = parser.parse_args()
    cores = sorted(int(c) for c in args.cores.split(","))
    os.sched_setaffinity(0, cores)  # the X servers and games started from here inherit it
    renderers = [r for r in RENDERERS if r[0] in args.renderers.split(",")]
    if args.scale:
        scale_ways(args.scale, cores, renderers)
        return
    builds = [b.split("=", 1) for b in args.builds]
    if not builds or any(len(b) != 2 or not os.access(b[1], os.X_OK) for b in builds):
        sys.exit("pace_bench.py: each build is NAME=path of an executable nedor_timed")

    results = {}  # (build, renderer, window) -> [(seconds, steps, pixels)]
    others = []  # the cores' busy share between games
    load_before, cpu_before, started = os.getloadavg(), read_cpu_times(), time.monotonic()
    for run in range(args.runs):
        order = builds if run % 2 == 0 else builds[::-1]
        for renderer in renderers:
            for window in WINDOWS:
                for name, path in order:
                    others.append(others_share(cores))
                    result = fill_once(path, window, renderer, len(cores), args.title)
                    results.setdefault((name, renderer[0], window[0]), []).append(result)
                    print("run %d  %-8s %-8s %-11s fill %7.2f s  %d steps  drawing %d px" % (
                        run + 1, name, renderer[0], window[0], result[0], result[1], result[2]), flush=True)
    cpu_after, load_after = read_cpu_times(), os.getloadavg()

    print()
    print("The opening board's fill, medians of %d runs, on cores %s (LP_NUM_THREADS=%d), the title shown %.0f s"
          % (args.runs, ",".join(map(str, cores)), len(cores), args.title))
    print("%-8s %-8s %-11s %9s %9s %14s" % ("build", "renderer", "window", "fill s", "steps/s", "drawing, px"))
    for renderer in renderers:
        for name, _ in builds:
            for window in WINDOWS:
                runs = results[(name, renderer[0], window[0])]
                seconds = statistics.median(r[0] for r in runs)
                steps = statistics.median(r[1] for r in runs)
                pixels = statistics.median(r[2] for r in runs)
                print("%-8s %-8s %-11s %9.2f %9.1f %14s" % (name, renderer[0], window[0], seconds, steps / seconds,
                                                             "%d" % pixels if pixels else "(the window's)"))
    print()
    print("2400 x 3200 / 600 x 800, the fill's medians (target at most):")
    for renderer in renderers:
        for name, _ in builds:
            small = statistics.median(r[0] for r in results[(name, renderer[0], WINDOWS[0][0])])
            large = statistics.median(r[0] for r in results[(name, renderer[0], WINDOWS[1][0])])
            ratio = large / small
            target = TARGETS[renderer[0]]
            print("%-8s %-8s %6.2f  (%.1f: %s)" % (name, renderer[0], ratio, target, "met" if ratio <= target else
                                                   "not met"))
    print()
    print("load: the machine's load average %.1f at the start, %.1f at the end (%d processors); cores %s busy "
          "%.0f %% of the %.0f s with the benchmark's own games, and %.0f %% (median; %.0f %% at most) with other "
          "work alone, between games" % (
              load_before[0], load_after[0], os.cpu_count(), ",".join(map(str, cores)),
              100 * busy_share(cores, cpu_before, cpu_after), time.monotonic() - started,
              100 * statistics.median(others), 100 * max(others)))


if __name__ == "__main__":
    main()
