"""Two builds of the site, the real game played side by side: the page of each in headless
Chromium (software WebGL 2: SwiftShader), played as a player would (bench/web_play.py's
phases: the board filling after the first click, the biggest group cleared, play with a
click on a linked tile twice a second), the two taking turns at going first, each game in
a fresh browser with the same clicks. For each: the time from the navigation to the first
frame, and in each phase the time each animation frame's callback takes on the main
thread (the game's frame: its steps and its drawing calls into WebGL), the main thread's
milliseconds in scripts a second (the game's, and the polling of its board the play
needs) and the time between animation frames; medians over the runs, and the ratio of the second build's to the first's. The backing store is held at its
full size, so that both draw the same pixels whatever their speed, and the page is isolated
from other origins, so that its clock reads to 5 microseconds.

    python3 bench/web_builds.py SITE_A SITE_B [RUNS]
(the allocators were weighed so: a site linked with each.)"""

import os
import random
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Host, Site  # noqa: E402
from play_phases import p95  # noqa: E402
from web_play import PHASES, TIME_CALLBACKS, play_once  # noqa: E402

SETUP = "Module._nedor_hold_full_pixels()"
# A page isolated from other origins reads the clock to 5 microseconds, not 100: what a
# frame's work takes shows.
ISOLATED = {"Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp"}


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    folders = sys.argv[1:3]
    runs = int(sys.argv[3]) if len(sys.argv) == 4 else 5
    rng = random.Random(20270103)
    played = {0: [], 1: []}
    with Site(folders[0], host=Host(headers=ISOLATED)) as a, Site(folders[1], host=Host(headers=ISOLATED)) as b:
        sites = (a, b)
        for n in range(runs):
            seed = rng.random()
            for k in ((0, 1) if n % 2 == 0 else (1, 0)):
                played[k].append(play_once(sites[k].url("index.html"), SETUP, random.Random(seed), [TIME_CALLBACKS]))

    med = statistics.median

    def figures(k):
        rows = {"first frame, ms": med(r["first_frame"] for r in played[k])}
        for phase in PHASES:
            rows["%s: frame's work, median ms" % phase] = med(med(r["work"][phase]) for r in played[k])
            rows["%s: frame's work, p95 ms" % phase] = med(p95(r["work"][phase]) for r in played[k])
            rows["%s: script, ms a second" % phase] = med(r["script"][phase] for r in played[k])
            rows["%s: frame, median ms" % phase] = med(med(r["frames"][phase]) for r in played[k]
                                                      if r["frames"][phase])
            rows["%s: frame, p95 ms" % phase] = med(p95(r["frames"][phase]) for r in played[k] if r["frames"][phase])
        return rows

    first, second = figures(0), figures(1)
    print("The real game in headless Chromium, two builds side by side, medians of %d runs:" % runs)
    print("  A: %s\n  B: %s" % tuple(folders))
    print("%-34s %10s %10s %8s" % ("", "A", "B", "B / A"))
    for name, value in first.items():
        print("%-34s %10.2f %10.2f %8.3f" % (name, value, second[name], second[name] / value if value else float("nan")))


if __name__ == "__main__":
    main()
