#!/usr/bin/env python3
"""Plays the real game as a player would and reports, per phase, the work per frame
(the frame loop's time minus its pacing sleep), the frames over the 16.7 ms of a 60 Hz
frame, the frames drawn, the CPU the whole process used (all its threads, from /proc),
and the process's own anonymous memory on the title screen, with the board at rest and
after play. Phases: the title screen, the board filling after the first click, the full board
at rest, the biggest group on the board cleared, play with clicks on the board twice a second, then (once the board rests again) the
window minimised and the window unmapped. A still game steps no frames at all: the loop
sleeps until the next event. The game runs under a window manager (twm), which minimises.

    python3 bench/play_phases.py build/bench/nedor_timed [runs] [--beside]

With --beside each run plays the game twice, in turns, with every quad drawn whole
(nedor_timed --quads) and with the lights cut to their shapes (--shapes), and the two are
printed with the ratios of the second's work to the first's.

Needs an X server in DISPLAY (scripts/perf.sh starts one) and xdotool."""

import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import e2e_lib  # noqa: E402

BUDGET_MS = 1000.0 / 60.0


def rss_anon_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("RssAnon:"):
                return int(line.split()[1]) / 1024
    return float("nan")


class Phases:
    def __init__(self, game):
        self.game = game
        self.start = time.monotonic()
        self.marks = []  # (name, begin, end, cpu seconds)

    def now(self):
        return time.monotonic() - self.start

    def measure(self, name, seconds, action=None):
        begin, cpu0 = self.now(), e2e_lib.cpu_seconds(self.game.proc.pid)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if action:
                action()
            time.sleep(0.05 if action is None else 0.5)
        self.marks.append((name, begin, self.now(), e2e_lib.cpu_seconds(self.game.proc.pid) - cpu0))


def wait_for_stillness(game, timeout=120.0):
    """Waits until the game has gone still: a second in which it used under 0.1 % of a core
    (a game that steps at rest uses about 1 %, a still one sleeps). On a loaded machine the
    rules' 17 s take longer."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        before = e2e_lib.cpu_seconds(game.proc.pid)
        time.sleep(1.0)
        if e2e_lib.cpu_seconds(game.proc.pid) - before < 0.001:
            return
    raise e2e_lib.TestFailure("the game did not go still within %.0f s" % timeout)


def play_once(path, rng, args=()):
    with e2e_lib.WindowManager(), e2e_lib.Game(path, args=args) as game:
        game.find_window()
        game.wait_drawn()
        phases = Phases(game)
        # The game's own clock starts a little before its window shows; the frame lines
        # count from the game's start, so the offset is measured from the first line.
        time.sleep(1.0)
        phases.measure("title", 2.0)
        memory = {"title": rss_anon_mib(game.proc.pid)}
        game.click(300, 400)
        phases.measure("fill", 3.0)
        # The last title drops fade, the board settles, and 17 s into the game the title's
        # fade ends: from then on the board at rest is still.
        wait_for_stillness(game)
        phases.measure("rest", 10.0)
        # The biggest group on the board cleared: its tiles rise as growing lights.
        board = e2e_lib.read_board(e2e_lib.Screenshot(game.window))
        biggest = max(e2e_lib.groups(board), key=len)
        game.click(*e2e_lib.tile_centre(*min(biggest)))
        phases.measure("clear", 4.0)
        wait_for_stillness(game)

        def click_a_tile():
            column, row = rng.randint(1, 9), rng.randint(0, 12)
            game.click(*e2e_lib.tile_centre(column, row))
        memory["board at rest"] = rss_anon_mib(game.proc.pid)
        phases.measure("play", 10.0, click_a_tile)
        memory["after play"] = rss_anon_mib(game.proc.pid)
        wait_for_stillness(game)  # the cleared tiles rise and fade for about 7.7 s
        e2e_lib.tool("xdotool", "windowminimize", "--sync", str(game.window))
        time.sleep(0.5)
        phases.measure("minimised", 10.0)
        e2e_lib.tool("xdotool", "windowmap", "--sync", str(game.window))
        time.sleep(0.5)
        e2e_lib.tool("xdotool", "windowunmap", str(game.window))
        time.sleep(0.5)
        phases.measure("unmapped", 10.0)
        e2e_lib.tool("xdotool", "windowmap", str(game.window))
        time.sleep(0.5)
        game.request_close()
        code = game.wait_exit(10)
        e2e_lib.check(code == 0, "the game did not exit with 0 on a close request (%s)" % code)
        lines = [l.split() for l in game.stdout_text().splitlines()]
    frames = [(float(a), float(w), d == "1") for a, w, d, f in lines]
    flips = [(float(a), float(f)) for a, w, d, f in lines if d == "1"]
    # Align the game's clock with ours: the game's first frame came at most a moment
    # before its window showed a picture; phases are seconds apart, so this is enough.
    first_drawn = next(a for a, w, d in frames if d)
    offset = first_drawn - 0.0
    results = {}
    for name, begin, end, cpu in phases.marks:
        inside = [(w, d) for a, w, d in frames if begin <= a - offset < end]
        flip = [f for a, f in flips if begin <= a - offset < end]
        results[name] = (inside, cpu / (end - begin) * 100, flip)
    return results, memory


def p95(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(0.95 * (len(ordered) - 1))))]


PHASES = ("title", "fill", "rest", "clear", "play", "minimised", "unmapped")


def summarise(played, runs, title=None):
    """Prints the phases' figures, medians over the runs; returns them by phase."""
    all_runs = [results for results, memory in played]
    if title:
        print(title)
    print("%-9s %6s %8s %8s %8s %9s %7s %9s %11s" % ("phase", "frames", "drawn", "median", "p95", "worst", "over", "CPU %", "flip"))
    figures = {}
    for name in PHASES:
        per_run = []
        for run in all_runs:
            inside, cpu, flip = run[name]
            work = [w for w, d in inside] or [0.0]  # a still game steps no frame at all
            drawn = sum(1 for w, d in inside if d)
            per_run.append((len(inside), drawn, statistics.median(work), p95(work), max(work),
                            sum(1 for w in work if w > BUDGET_MS), cpu, statistics.median(flip) if flip else 0))
        # Median over the runs of each figure.
        med = [statistics.median(r[i] for r in per_run) for i in range(8)]
        figures[name] = med
        print("%-9s %6d %8d %6.2f ms %6.2f ms %6.2f ms %7d %8.3f %8.2f ms" % (name, med[0], med[1], med[2], med[3], med[4], med[5], med[6], med[7]))
    print("(medians of %d runs; work = the frame loop's time minus its pacing sleep)" % runs)
    for moment in ("title", "board at rest", "after play"):
        print("RssAnon %-13s %6.1f MiB" % (moment, statistics.median(memory[moment] for results, memory in played)))
    return figures


def main():
    args = [a for a in sys.argv[1:] if a != "--beside"]
    beside = len(args) < len(sys.argv) - 1
    if not args:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    e2e_lib.require_display()
    runs = int(args[1]) if len(args) > 1 else 3
    rng = random.Random(20261215)
    if not beside:
        summarise([play_once(args[0], rng) for _ in range(runs)], runs)
        return
    played = {"quads": [], "shapes": []}
    for n in range(runs):
        # The two take turns at going first; in a run both are played with the same clicks.
        seed = rng.random()
        for way in (("quads", "shapes") if n % 2 == 0 else ("shapes", "quads")):
            played[way].append(play_once(args[0], random.Random(seed), ["--" + way]))
    before = summarise(played["quads"], runs, "## every quad whole")
    after = summarise(played["shapes"], runs, "## the lights cut to their shapes")
    print("## cut / whole, work per frame")
    print("%-9s %8s %8s" % ("phase", "median", "p95"))
    for name in ("title", "fill", "clear", "play"):
        print("%-9s %8.3f %8.3f" % (name, after[name][2] / before[name][2], after[name][3] / before[name][3]))


if __name__ == "__main__":
    main()
