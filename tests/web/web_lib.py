"""Helpers for the page tests: the built site served and opened in headless Chromium
(browser.py), the game's state read through the functions the web program exports, and
the command line every page test takes.

    def body(args):
        with game_page(args, width=600, height=800) as (browser, page):
            ...
    if __name__ == "__main__":
        run_test(body)
"""

import argparse
import contextlib
import sys
import traceback

from browser import Browser, Site  # noqa: F401 (re-exported)
from e2e_lib import CAPTION, COLUMNS, ROWS, TestFailure, check, wait_until  # noqa: F401 (re-exported)
from e2e_lib import HEIGHT as SCENE_HEIGHT, WIDTH as SCENE_WIDTH

BOARD_TILES = len(COLUMNS) * len(ROWS)  # 9 columns of 13

# True once the game has started and drawn its first frame on the canvas.
FIRST_FRAME = "typeof Module === 'object' && Module.calledRun === true && Module._nedor_frames_drawn() > 0"


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, help="the built site (build-web/site)")
    parser.add_argument("--pictures", required=True, help="the picture comparison's page (build-web/tests/web/pictures)")
    parser.add_argument("--native-build", required=True, help="the native build (build)")
    return parser.parse_args()


def run_test(body):
    args = arguments()
    try:
        body(args)
    except TestFailure as failure:
        print("FAILED: %s" % failure)
        sys.exit(1)
    except Exception:
        traceback.print_exc()
        sys.exit(1)
    print("passed")


class Game:
    """The game's page: its state through the web program's exported functions."""

    def __init__(self, page):
        self.page = page

    def call(self, name):
        return self.page.evaluate("Module._nedor_%s()" % name)

    def text(self, name):
        return self.page.evaluate("UTF8ToString(Module._nedor_%s())" % name)

    def steps(self):
        return self.call("steps")

    def tiles(self):
        """The board's tiles as (x, y, link bits), scene pixels."""
        rows = [line.split() for line in self.text("board").splitlines()]
        return [(float(x), float(y), int(w)) for x, y, w in rows]

    def canvas_box(self):
        """Left, top, width and height of the canvas on the page, CSS pixels."""
        return self.page.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")

    def to_page(self, x, y):
        left, top, width, height = self.canvas_box()
        return left + x * width / SCENE_WIDTH, top + y * height / SCENE_HEIGHT

    def click_scene(self, x, y):
        self.page.click(*self.to_page(x, y))

    def wait_steps(self, n, seconds=10):
        target = self.steps() + n
        check(wait_until(lambda: self.steps() >= target, seconds, 0.05),
              "the game ran %d steps in %s s, %d wanted" % (self.steps() - target + n, seconds, n))

    def wait_settled(self, seconds=20):
        """Until every tile of the board rests where it was a moment before."""
        last = [None]

        def still():
            now = self.text("board")
            same = now == last[0]
            last[0] = now
            return same and now != ""

        return wait_until(still, seconds, 0.3)


@contextlib.contextmanager
def game_page(args, width=600, height=800, scale=1.0, query="", flags=(), wait_first_frame=True):
    with Site(args.site) as site, Browser(flags) as browser:
        page = browser.open(site.url("index.html" + query), width=width, height=height, scale=scale)
        if wait_first_frame:
            check(page.wait_for(FIRST_FRAME, 60),
                  "the game drew no frame within 60 s; page errors: %s" % page.errors())
        yield browser, page
