"""A minute of play on a phone-sized canvas at ratio 3 (390 x 520 CSS pixels, 1170 x 1560
at full size) in headless Chromium on this machine's software renderer, for each site
given, one after the other: the time between the frames the game drew, the steps a
second it ran, and the backing store's pixels over the minute.

A player's clicks every 1.2 s: on a linked tile while a game is on, elsewhere on the
title screen and the high-score table, so the minute holds starts, fills, clears and
games over. The frames are seen from the page: an animation frame callback of the
bench's own notes the time, the canvas's pixels and the game's count of frames drawn;
the time between two frames in which the game drew counts.

    python3 bench/page_budget.py [--seconds S] [--held] LABEL=SITE [LABEL=SITE ...]
e.g. before=/tmp/old/build-web/site after=build-web/site (an earlier commit's site, made
with `git worktree add` and `cmake --preset web` there). With --held the last site plays
a second minute with its frame budget held at the full ceiling (the page tests' hook), to
tell what the budget does from what the rest of the site does."""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, Site  # noqa: E402
from play_phases import p95  # noqa: E402
from web_lib import FIRST_FRAME, LINKED  # noqa: E402

WIDTH, HEIGHT, RATIO = 390, 520, 3

WATCH = """(() => {
  window.benchFrames = [];
  function watch(t) {
    const canvas = document.getElementById('canvas');
    const drawn = typeof Module === 'object' && Module._nedor_frames_drawn ? Module._nedor_frames_drawn() : 0;
    window.benchFrames.push([t, canvas.width * canvas.height, drawn]);
    requestAnimationFrame(watch);
  }
  requestAnimationFrame(watch);
})()"""


def linked_tile(page):
    board = page.evaluate("UTF8ToString(Module._nedor_board())")
    for line in board.splitlines():
        fields = line.split()
        if int(fields[2]) & LINKED:
            return float(fields[0]), float(fields[1])
    return None


def play(site, seconds, held=False):
    with Site(site) as served, Browser() as browser:
        page = browser.open(served.url("index.html"), width=WIDTH, height=HEIGHT, scale=RATIO)
        deadline = time.monotonic() + 60
        while not page.evaluate(FIRST_FRAME):
            if time.monotonic() > deadline:
                sys.exit("page_budget.py: %s drew no frame" % site)
            time.sleep(0.2)
        if held:
            page.evaluate("Module._nedor_hold_full_pixels(); Module._nedor_layout_changed()")
        box = page.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                            " return [r.left, r.top, r.width, r.height]; })()")

        def click(x, y):
            page.click(box[0] + x * box[2] / 600, box[1] + y * box[3] / 800)

        page.evaluate(WATCH)
        steps0, started = page.evaluate("Module._nedor_steps()"), time.monotonic()
        clicks = 0
        while time.monotonic() - started < seconds:
            tile = linked_tile(page) if page.evaluate("Module._nedor_title_mode()") == 0 else None
            click(*(tile or (300, 400)))
            clicks += 1
            time.sleep(1.2)
        steps = page.evaluate("Module._nedor_steps()") - steps0
        frames = page.evaluate("window.benchFrames")
        elapsed = time.monotonic() - started
    # (seconds into the minute, ms since the frame before, the store's pixels) of each
    # frame the game drew right after another.
    drawn = [((b[0] - frames[0][0]) / 1000, b[0] - a[0], b[1]) for a, b in zip(frames, frames[1:])
             if b[2] > a[2] and a[2] > 0]
    return {"steps": steps / elapsed, "clicks": clicks, "frames": drawn, "first": frames[0][1], "seconds": elapsed}


def report(label, r):
    times = [ms for _, ms, _ in r["frames"]]
    pixels = [px for _, _, px in r["frames"]]
    print("| %s | %d | %.0f | %.0f | %.1f | %.2f | %.2f | %.2f |" % (
        label, len(times), statistics.median(times), p95(times), r["steps"], r["first"] / 1e6,
        statistics.median(pixels) / 1e6, pixels[-1] / 1e6))


def timeline(label, r, every=10):
    """The median time between frames and the store's pixels at the end, for each `every`
    seconds of the minute."""
    parts = []
    for end in range(every, int(r["seconds"]) + 1, every):
        window = [(ms, px) for t, ms, px in r["frames"] if end - every <= t < end]
        if window:
            parts.append("%d-%d s: %.0f ms, %.2f MP" % (end - every, end, statistics.median(ms for ms, _ in window),
                                                        window[-1][1] / 1e6))
    print("%s: %s" % (label, "; ".join(parts)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--held", action="store_true", help="the last site again, its frame budget held")
    parser.add_argument("sites", nargs="+", help="LABEL=SITE")
    args = parser.parse_args()
    results = []
    for given in args.sites:
        label, _, site = given.partition("=")
        if not os.path.exists(os.path.join(site, "index.html")):
            sys.exit("page_budget.py: %s holds no site" % site)
        results.append((label, play(site, args.seconds)))
    if args.held:
        results.append((label + ", budget held", play(site, args.seconds, held=True)))
    print("## A minute of play at ratio 3 (%d x %d CSS pixels), %s" % (WIDTH, HEIGHT, ", ".join(l for l, _ in results)))
    print("| site | frames drawn | ms between frames, median | p95 | steps a second | store at start, MP |"
          " median, MP | at the end, MP |")
    print("| --- | --- | --- | --- | --- | --- | --- | --- |")
    for label, r in results:
        report(label, r)
    for label, r in results:
        timeline(label, r)


if __name__ == "__main__":
    main()
