"""The real game in the browser, its lights whole and cut, side by side: the page of the
built site in headless Chromium (software WebGL 2: SwiftShader) played as a player would,
and the time between its animation frames (the page's frame time: a frame the renderer has
not finished holds back the next) in three phases: the board filling after the first
click, the biggest group on the board cleared (its tiles rise as growing lights) and play,
a click on a linked tile twice a second. Each run plays one game each way, the two taking
turns at going first; the backing store is held at its full size, so that both ways draw
the same pixels whatever their speed. Prints each phase's median and p95 frame time each
way, medians over the runs, and the ratios cut / whole.

    python3 bench/web_play.py SITE [RUNS]
(scripts/perf.sh web runs it.)"""

import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, Site  # noqa: E402
from e2e_lib import wait_until  # noqa: E402
from play_phases import p95  # noqa: E402
from web_lib import FIRST_FRAME, LINKED, Game, groups  # noqa: E402

PHASES = ("fill", "clear", "play")
LIGHT_SIDES = {"whole": 0, "cut": 8}

# Keeps the times of the page's animation frames from now on; TAKE hands them over and
# starts again.
WATCH = """(() => { window.nedorFrameTimes = []; const ask = window.nedorUntimedFrame || requestAnimationFrame;
  const each = t => { window.nedorFrameTimes.push(t); ask(each); }; ask(each); })()"""
TAKE = "(() => { const t = window.nedorFrameTimes; window.nedorFrameTimes = []; return t; })()"


def intervals(times):
    return [b - a for a, b in zip(times, times[1:])]


def script_seconds(page):
    """The page's main thread's time in scripts so far, the WebAssembly's included."""
    metrics = {m["name"]: m["value"] for m in page.call("Performance.getMetrics")["metrics"]}
    return metrics["ScriptDuration"]


# Run before the page's own scripts: the page's animation frames' callbacks timed (the
# game's frame, its steps and its drawing calls; WATCH's own are not); TAKE_WORK hands the
# times over.
TIME_CALLBACKS = """(() => { const ask = window.requestAnimationFrame.bind(window); window.nedorFrameWork = [];
  window.nedorUntimedFrame = ask;
  window.requestAnimationFrame = cb => ask(t => { const t0 = performance.now(); try { cb(t); }
  finally { window.nedorFrameWork.push(performance.now() - t0); } }); })()"""
TAKE_WORK = "(() => { const t = window.nedorFrameWork || []; window.nedorFrameWork = []; return t; })()"


def play_once(url, setup, rng, scripts=()):
    """One game of the page at `url` in a fresh browser, `scripts` run before the page's
    own and `setup` evaluated once it has drawn its first frame: the times between its
    animation frames in each phase, the main thread's milliseconds in scripts a second of
    each phase and the time each animation frame's callbacks took (with TIME_CALLBACKS
    among the scripts); with the time from the navigation to the first frame."""
    with Browser() as browser:
        page = browser.open(url, width=600, height=800, scripts=scripts)
        page.call("Performance.enable")
        if not page.wait_for(FIRST_FRAME, 60):
            raise RuntimeError("the game drew no frame within 60 s: %s" % page.errors())
        first_frame = page.evaluate("window.nedorFirstFrameMs")
        game = Game(page)
        page.evaluate(setup)
        page.evaluate(WATCH)
        times, script, work = {}, {}, {}

        def phase(name, act, seconds):
            s0, t0 = script_seconds(page), time.monotonic()
            page.evaluate(TAKE)
            page.evaluate(TAKE_WORK)
            act()
            time.sleep(seconds)
            times[name] = intervals(page.evaluate(TAKE))
            work[name] = page.evaluate(TAKE_WORK)
            script[name] = 1000 * (script_seconds(page) - s0) / (time.monotonic() - t0)

        phase("fill", lambda: game.click_scene(300, 400), 3.0)
        if not game.wait_settled(60):
            raise RuntimeError("the board did not settle")
        biggest = max(groups(game.tiles()), key=len)
        phase("clear", lambda: game.click_scene(*biggest[0][:2]), 4.0)
        wait_until(lambda: game.wait_settled(5), 60, 0.5)

        def play():
            deadline = time.monotonic() + 6.0
            while time.monotonic() < deadline:
                linked = [t for t in game.tiles() if t[2] & LINKED]
                if linked:
                    game.click_scene(*rng.choice(linked)[:2])
                time.sleep(0.5)

        phase("play", play, 0.0)
        return {"frames": times, "script": script, "work": work, "first_frame": first_frame}


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 3
    rng = random.Random(20270101)
    played = {way: [] for way in LIGHT_SIDES}
    with Site(sys.argv[1]) as site:
        for n in range(runs):
            seed = rng.random()
            for way in (("whole", "cut") if n % 2 == 0 else ("cut", "whole")):
                setup = "Module._nedor_hold_full_pixels(); Module._nedor_light_sides(%d)" % LIGHT_SIDES[way]
                played[way].append(play_once(site.url("index.html"), setup, random.Random(seed))["frames"])
    print("The real game in headless Chromium, ms between animation frames, medians of %d runs:" % runs)
    print("%-6s %8s %14s %12s %10s %12s %10s %10s %8s" % ("phase", "frames", "whole median", "p95", "cut median",
                                                         "p95", "frames", "cut/whole", "p95"))
    for phase in PHASES:
        figure = {}
        for way in LIGHT_SIDES:
            per_run = [r[phase] for r in played[way] if r[phase]]
            figure[way] = (statistics.median(len(t) for t in per_run),
                           statistics.median(statistics.median(t) for t in per_run),
                           statistics.median(p95(t) for t in per_run))
        w, c = figure["whole"], figure["cut"]
        print("%-6s %8d %11.2f ms %9.2f ms %7.2f ms %9.2f ms %10d %10.3f %8.3f" % (
            phase, w[0], w[1], w[2], c[1], c[2], c[0], c[1] / w[1], c[2] / w[2]))


if __name__ == "__main__":
    main()
