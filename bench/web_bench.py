"""Figures of the web build, beside the desktop's where they compare, in one run:

  transfer   each file of the site and its size gzipped (-9), and the gzip total;
  start-up   milliseconds from navigation to the first frame on the canvas in headless
             Chromium (a fresh browser each load), median of several loads;
  drawing    milliseconds per frame for every frame of the scenes (title, fill, board at
             rest, big clear, ...), drawn and waited for, by the WebGL 2 presenter in
             headless Chromium on SwiftShader and by the desktop presenter on llvmpipe
             (nedor_scene_pictures --time), each two ways: every quad whole and
             each light cut to the part that can change a pixel where that pays (the
             browser's way); in each pass the desktop's frames both ways in turn, then each
             scene in the browser one way and the other, the two taking turns at going
             first: median and p95 of each, the ratios cut / whole, and the ratio of
             the browser's median (cut) to the desktop's (whole);
  the page   the page's main-thread busy time per second of the real game, on the title
             screen (a picture every frame) and with a board at rest (a still game: the
             animation frames stop);
  pixels     milliseconds per frame in the browser against the canvas's backing store, from
             the scene's 600 x 800 to four times the ceiling's pixels.

    python3 bench/web_bench.py SITE PICTURES_SITE NATIVE_BUILD [PASSES]
(scripts/perf.sh web runs it; the desktop's side needs an X server in DISPLAY.)"""

import gzip
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, Site  # noqa: E402
from e2e_lib import wait_until  # noqa: E402
from play_phases import p95  # noqa: E402
from web_lib import FIRST_FRAME  # noqa: E402

SCENES = ["title", "fill", "rest", "play", "clear", "flash", "burst", "table"]
NAMES = {"title": "title screen", "fill": "board filling", "rest": "full board at rest (drawn anyway)",
         "play": "play with pop-ups", "clear": "a group of 30 or more cleared", "flash": "level-up flash",
         "burst": "game-over burst", "table": "high-score table"}


def transfer(site):
    """Every file of the site; the page's first load takes index.html, its style and
    loader, nedor.js and nedor.wasm, and the service worker keeps the rest but nedor.html."""
    print("## Transfer (%s)" % site)
    first = {"index.html", "nedor.css", "loader.js", "nedor.js", "nedor.wasm"}
    total = total_gz = first_gz = 0
    for folder, _, files in sorted(os.walk(site)):
        for name in sorted(files):
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            gz = len(gzip.compress(data, 9))
            total += len(data)
            total_gz += gz
            first_gz += gz if name in first else 0
            print("  %-28s %9d bytes, %8d gzipped" % (os.path.relpath(path, site), len(data), gz))
    print("  %-28s %9d bytes, %8d gzipped (%.1f KB)" % ("all", total, total_gz, total_gz / 1024))
    print("  the page's first load (index.html, nedor.css, loader.js, nedor.js, nedor.wasm): %.1f KB gzipped"
          % (first_gz / 1024))


def wait(predicate, seconds):
    if not wait_until(predicate, seconds):
        raise RuntimeError("timed out")


def start_up(site, loads):
    times = []
    with Site(site) as served:
        for _ in range(loads):
            with Browser() as browser:
                page = browser.open(served.url("index.html"))
                wait(lambda: page.evaluate(FIRST_FRAME), 60)
                times.append(page.evaluate("window.nedorFirstFrameMs"))
    print("## Start-up: navigation to the first frame, %d loads: median %.0f ms (%s)"
          % (loads, statistics.median(times), ", ".join("%.0f" % t for t in times)))


def drawing(pictures_site, native_build, passes):
    native_program = os.path.join(native_build, "tests", "web", "nedor_scene_pictures")
    native = {way: {s: [] for s in SCENES} for way in ("quads", "shapes")}
    web = {way: {s: [] for s in SCENES} for way in (2, 0)}  # 2: every quad whole, 0: the game's
    with Site(pictures_site) as served, Browser() as browser:
        page = browser.open(served.url("pictures.html"))
        wait(lambda: page.evaluate("typeof Module === 'object' && Module.calledRun === true"), 60)
        count = page.evaluate("Module._pictures_prepare(1)", timeout=300)
        scenes = [page.evaluate("UTF8ToString(Module._pictures_line(%d))" % i).split()[0] for i in range(count)]

        by_scene = {s: [i for i in range(count) if scenes[i] == s] for s in SCENES}

        def browser_scene(way, scene):
            # A presenter made anew makes its buffers' stores for its first frame: the
            # scene's first frame is drawn once before the timed ones.
            frames = by_scene[scene]
            page.evaluate("Module._pictures_way(%d); timeFrame(%d, 1)" % (way, frames[0]))
            ms = page.evaluate("[%s].map(i => timeFrame(i, 1)[0])" % ",".join(map(str, frames)), timeout=600)
            web[way][scene].extend(ms)

        for way in (2, 0):  # warm-up: each way's states compiled once
            page.evaluate("Module._pictures_way(%d); for (let i = 0; i < %d; ++i) timeFrame(i, 1)" % (way, count),
                          timeout=600)
        for n in range(passes):
            # One pass of each in turn, so all see the same load on the machine: the
            # desktop's (its two ways alternate frame by frame), then each scene drawn both
            # ways in the browser, the two taking turns at going first.
            done = subprocess.run([native_program, "--time", "1"], capture_output=True, text=True, timeout=900)
            if done.returncode != 0:
                sys.exit("web_bench: %s failed: %s" % (native_program, done.stderr.strip()))
            for line in done.stdout.splitlines():
                scene, way, ms = line.split()
                native[way][scene].append(float(ms))
            for k, scene in enumerate(s for s in SCENES if by_scene[s]):
                for way in ((2, 0) if (n + k) % 2 == 0 else (0, 2)):
                    browser_scene(way, scene)
        page.evaluate("Module._pictures_way(0)")
    print("## Drawing: ms per frame, every frame of each scene drawn and waited for, %d passes" % passes)
    print("whole: every quad whole (the desktop game's way); cut: each light cut to the part of it that can change"
          " a pixel where that pays (the browser's way).")
    print("| scene | frames | browser whole median | p95 | browser cut median | p95 | cut / whole, median |"
          " p95 | desktop whole median | p95 | desktop cut median | p95 | cut / whole, median | p95 |"
          " browser cut / desktop whole |")
    print("| --- |" + " --- |" * 14)
    for s in SCENES:
        if not web[0][s]:
            continue
        wb, wa = web[2][s], web[0][s]
        nb, na = native["quads"][s], native["shapes"][s]
        med = statistics.median
        print("| %s | %d | %.1f | %.1f | %.1f | %.1f | %.2f | %.2f | %.1f | %.1f | %.1f | %.1f | %.2f | %.2f | %.2f |" % (
            NAMES[s], len(wa) // passes, med(wb), p95(wb), med(wa), p95(wa), med(wa) / med(wb), p95(wa) / p95(wb),
            med(nb), p95(nb), med(na), p95(na), med(na) / med(nb), p95(na) / p95(nb), med(wa) / med(nb)))


# Backing stores of the canvas for the cost of pixels, from the scene's size to the
# ceiling (1200 x 1600) and beyond it; the scenes that light the most fragments.
BACKINGS = [(600, 800), (900, 1200), (1200, 1600), (1500, 2000), (1800, 2400), (2400, 3200)]
PIXEL_SCENES = ["title", "rest", "clear", "burst"]


def pixels(pictures_site, passes):
    """Milliseconds a frame in the browser against the canvas's backing store: every third
    frame of the scenes that light the most fragments, drawn into a backing store of each
    size in turn, passes interleaved."""
    times = {(b, s): [] for b in BACKINGS for s in PIXEL_SCENES}
    with Site(pictures_site) as served, Browser() as browser:
        page = browser.open(served.url("pictures.html"))
        wait(lambda: page.evaluate("typeof Module === 'object' && Module.calledRun === true"), 60)
        count = page.evaluate("Module._pictures_prepare(3)", timeout=300)
        scenes = [page.evaluate("UTF8ToString(Module._pictures_line(%d))" % i).split()[0] for i in range(count)]
        chosen = [i for i in range(count) if scenes[i] in PIXEL_SCENES]
        for backing in BACKINGS:  # warm-up: the first frame at each size
            page.evaluate("Module._pictures_backing(%d, %d); timeFrame(%d, 1)" % (backing + (chosen[0],)))
        for _ in range(passes):
            for backing in BACKINGS:
                page.evaluate("Module._pictures_backing(%d, %d)" % backing)
                ms = page.evaluate("[%s].map(i => timeFrame(i, 1)[0])" % ",".join(map(str, chosen)), timeout=600)
                for i, t in zip(chosen, ms):
                    times[(backing, scenes[i])].append(t)
    print("## Pixels: ms per frame in the browser against the backing store, %d passes" % passes)
    print("| backing store | megapixels | %s |" % " | ".join(NAMES[s] for s in PIXEL_SCENES))
    print("| --- | --- |%s" % (" --- |" * len(PIXEL_SCENES)))
    for backing in BACKINGS:
        print("| %d x %d | %.2f | %s |" % (backing + (backing[0] * backing[1] / 1e6,) + (" | ".join(
            "%.1f (p95 %.1f)" % (statistics.median(times[(backing, s)]), p95(times[(backing, s)]))
            for s in PIXEL_SCENES),)))


def page_cost(site, seconds):
    def busy(page):
        metrics = {m["name"]: m["value"] for m in page.call("Performance.getMetrics")["metrics"]}
        return metrics["TaskDuration"]

    with Site(site) as served, Browser() as browser:
        page = browser.open(served.url("index.html"))
        page.call("Performance.enable")
        wait(lambda: page.evaluate(FIRST_FRAME), 60)
        time.sleep(2)
        b0, t0 = busy(page), time.monotonic()
        time.sleep(seconds)
        title = (busy(page) - b0) / (time.monotonic() - t0)
        page.click(300, 400)
        wait(lambda: page.evaluate("Module._nedor_still()") == 1, 60)
        steps = page.evaluate("Module._nedor_steps()")
        b0, t0 = busy(page), time.monotonic()
        time.sleep(seconds)
        rest = (busy(page) - b0) / (time.monotonic() - t0)
        still_steps = page.evaluate("Module._nedor_steps()") - steps
    print("## The page's main thread, busy per second of the real game (%d s each)" % seconds)
    print("  title screen (a picture every frame): %.0f ms/s (%.1f %% of a core)" % (title * 1e3, title * 100))
    print("  board at rest (a still game): %.1f ms/s (%.2f %% of a core), %d steps run" % (rest * 1e3, rest * 100,
                                                                                           still_steps))


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    site, pictures_site, native_build = sys.argv[1:4]
    passes = int(sys.argv[4]) if len(sys.argv) == 5 else 3
    transfer(site)
    start_up(site, 5)
    page_cost(site, 5)
    drawing(pictures_site, native_build, passes)
    pixels(pictures_site, passes)


if __name__ == "__main__":
    main()
