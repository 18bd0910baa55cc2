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
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import traceback
import zlib

from browser import Browser, BrowserError, Host, Site  # noqa: F401 (re-exported)
from e2e_lib import CAPTION, COLUMNS, ROWS, TestFailure, check, wait_until  # noqa: F401 (re-exported)
from e2e_lib import HEIGHT as SCENE_HEIGHT, WIDTH as SCENE_WIDTH
import board_lib  # noqa: E402 (found beside e2e_lib)

BOARD_TILES = len(COLUMNS) * len(ROWS)  # 9 columns of 13
LINKED = 0x0F  # any link bit of a tile


def groups(tiles):
    """The groups of linked tiles of a board at rest (Game.tiles()), each a list of its
    tiles: the board's groups (board_lib) among the tiles the game has linked."""
    by_place = {board_lib.place_at(*t[:2]): t for t in tiles}
    board = {place: t[3] if t[2] & LINKED else None for place, t in by_place.items()}
    return [[by_place[place] for place in sorted(group)] for group in board_lib.groups(board)]


def group_points(n):
    """What a group of n tiles scores."""
    return n * (n // 4 + 1)

# True once the game has started and drawn its first frame on the canvas.
FIRST_FRAME = "typeof Module === 'object' && Module.calledRun === true && Module._nedor_frames_drawn() > 0"


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, help="the built site (build-web/site)")
    parser.add_argument("--pictures", required=True, help="the picture comparison's page (build-web/tests/web/pictures)")
    parser.add_argument("--native-build", required=True, help="the native build (build)")
    parser.add_argument("--audit-tool", help="the folder the page's audit is installed in (build-web/tests/web/audit)")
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
        """The board's tiles as (x, y, link bits, colour number), scene pixels."""
        rows = [line.split() for line in self.text("board").splitlines()]
        return [(float(x), float(y), int(w), int(c)) for x, y, w, c in rows]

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

    def start_a_game(self):
        """A click on the title screen, and the board filled."""
        check(self.call("title_mode") == 1, "the game is not on the title screen")
        self.click_scene(300, 400)
        check(wait_until(lambda: self.call("tile_count") == BOARD_TILES, 30, 0.2),
              "30 s after the click the board holds %d tiles, not %d" % (self.call("tile_count"), BOARD_TILES))

    def clear_a_group(self, how):
        """Clears the group of the first linked tile of the settled board with a press by
        `how` (the page's click or tap, at a place on the page); returns the points and
        the tiles it took."""
        check(self.wait_settled(), "the board did not settle: %d tiles" % self.call("tile_count"))
        linked = [t for t in self.tiles() if t[2] & LINKED]
        check(linked, "a settled full board has no linked tile")
        x, y = linked[0][:2]
        score = self.call("score")
        before = self.call("tile_count")
        how(*self.to_page(x, y))
        check(wait_until(lambda: self.call("score") > score, 5, 0.05),
              "a %s on the linked tile at (%.1f, %.1f) cleared nothing: score %d, %d tiles"
              % (how.__name__, x, y, self.call("score"), self.call("tile_count")))
        return self.call("score") - score, before - self.call("tile_count")

    def status(self):
        """The line the page shows in place of the game, or "" when it shows none (or while
        the page is being loaded again)."""
        try:
            return self.page.evaluate(
                "(() => { const s = document.getElementById('status');"
                " return !s || getComputedStyle(s).display === 'none' ? '' : s.textContent; })()")
        except BrowserError as error:
            said = str(error).lower()
            if "navigated or closed" in said or "execution context" in said:
                return ""
            raise

    def state_hash(self):
        return self.text("state_hash")

    def picture(self):
        """The canvas as the page shows it: RGB bytes, rows from the top, CSS pixels."""
        return png_pixels(self.page.screenshot_png(clip=self.canvas_box()))[2]

    def wait_settled(self, seconds=20):
        """Until every tile of the board rests where it was a moment before."""
        last = [None]

        def still():
            now = self.text("board")
            same = now == last[0]
            last[0] = now
            return same and now != ""

        return wait_until(still, seconds, 0.3)


# What the tests set before a page loads for the page to keep a record of every step's
# input and state hash: a switch no address a player follows can reach.
RECORDING = "window.nedorTestRecord = true;"


@contextlib.contextmanager
def game_page(args, width=600, height=800, scale=1.0, query="", flags=(), wait_first_frame=True, record=False):
    with Site(args.site) as site, Browser(flags) as browser:
        page = browser.open(site.url("index.html" + query), width=width, height=height, scale=scale,
                            scripts=[RECORDING] if record else ())
        if wait_first_frame:
            check(page.wait_for(FIRST_FRAME, 60),
                  "the game drew no frame within 60 s; page errors: %s" % page.errors())
        yield browser, page


# The line at the foot of the window that says whether the game is kept for offline play;
# settles once the page has said it (or knows it has nothing to say).
OFFLINE_LINE = "(window.nedorOffline || Promise.resolve()).then(() => document.getElementById('offline').textContent)"

# The service worker's keeping, as the page sees it.
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
KEPT = "caches.keys().then(names => names.sort())"
KEPT_FILES = ("caches.keys().then(names => Promise.all(names.map(n => caches.open(n).then(c => c.keys()))))"
              ".then(lists => lists.flat().map(r => new URL(r.url).pathname.slice(1)).sort())")
CONTROLLED = "navigator.serviceWorker.controller !== null"
# Asks the browser to look for a new worker now; 'found' once one starts to install.
UPDATE = ("navigator.serviceWorker.getRegistration().then(r => new Promise(found => {"
          " r.addEventListener('updatefound', () => found('found'));"
          " if (r.installing) found('found');"
          " r.update().catch(() => {});"
          " setTimeout(() => found('none'), 20000); }))")


def worker_files(folder, when_asked=False):
    """The names of the files the worker of the site in `folder` keeps up front, or, with
    `when_asked`, those it keeps once the browser has asked for them (the largest icons)."""
    return [f["name"] for f in _worker_text(folder, "FILES") if bool(f.get("whenAsked")) == when_asked]


def _worker_text(folder, name):
    with open(os.path.join(folder, "service-worker.js")) as f:
        text = f.read()
    value = text.split("%s = " % name, 1)[1]
    if value.startswith("'"):
        return value[1:].split("'", 1)[0]
    return json.JSONDecoder().raw_decode(value)[0]


def cache_name(folder, scope):
    """The cache the worker of the site in `folder` keeps its files in, at `scope` (the
    address of the folder the site is served from)."""
    return "nedor %s %s" % (scope, _worker_text(folder, "VERSION"))


def plays(page, where):
    """The game draws, shows the title screen and steps."""
    check(page.wait_for(FIRST_FRAME, 60), "%s: the game drew no frame (page: %r, errors %s)"
          % (where, Game(page).status(), page.errors()))
    game = Game(page)
    check(game.call("title_mode") == 1, "%s: not on the title screen" % where)
    game.wait_steps(30)


def caches_holding(page, path):
    """The names of the caches that hold the file at `path` on the site (no leading /)."""
    return page.evaluate(
        "caches.keys().then(names => Promise.all(names.map(n => caches.open(n).then(c => c.keys())"
        ".then(k => k.some(r => new URL(r.url).pathname === '/%s') ? [n] : []))))"
        ".then(lists => lists.flat().sort())" % path)


def kept_whole(page, folder, scope, where):
    """Waits until the worker controls the page and a cache of its holds every file of the
    site in `folder`, served at `scope`."""
    check(wait_until(lambda: page.evaluate(CONTROLLED), 30, 0.2), "%s: no worker took the page over" % where)
    prefix = scope.split("//", 1)[1].split("/", 1)[1]  # the folder's path, as KEPT_FILES gives names
    wanted = sorted(prefix + f for f in worker_files(folder))

    def whole():
        return any(page.evaluate("caches.open(%r).then(c => c.keys()).then(k => k.map(r => new URL(r.url)"
                                 ".pathname.slice(1)).sort())" % name) == wanted
                   for name in caches_holding(page, prefix + "nedor.js"))
    check(wait_until(whole, 30, 0.2), "%s: no cache holds every file: the worker keeps %s"
          % (where, page.evaluate(KEPT_FILES)))


def set_offline(page, offline):
    page.call("Network.emulateNetworkConditions",
              {"offline": offline, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


def make_site(folder, caption=None, version="rebuilt"):
    """The page, its style and loader, the one-file game, the manifest and the worker made
    again around the program and WebAssembly in `folder`."""
    done = subprocess.run([sys.executable, os.path.join(SOURCE, "cmake", "web_site.py"), "--site", folder,
                           "--templates", os.path.join(SOURCE, "src", "web", "page"),
                           "--icons", os.path.join(SOURCE, "assets", "icons", "web"),
                           "--constants", os.path.join(SOURCE, "src", "values", "constants.h"),
                           "--caption", caption or CAPTION or "nedOr", "--version", version],
                          capture_output=True, text=True, timeout=120)
    check(done.returncode == 0, "the site could not be made again: %s" % done.stderr)


def rebuild(site, folder, mark):
    """The site as another build makes it: another program and WebAssembly (a comment and
    a custom section more, so two marks of one length give two builds of one size), and
    the rest made again around them."""
    shutil.copytree(site, folder)
    with open(os.path.join(folder, "nedor.js"), "a") as f:
        f.write("\n// %s\n" % mark)
    name = mark.encode()
    with open(os.path.join(folder, "nedor.wasm"), "ab") as f:
        f.write(bytes([0, len(name) + 1, len(name)]) + name)
    make_site(folder)


def repage(site, folder, caption):
    """A version with the same code and a new page (another title): a new worker whose
    files differ from the site's only in the page."""
    shutil.copytree(site, folder)
    make_site(folder, caption=caption, version=_worker_text(folder, "VERSION").rsplit("-", 1)[0])


def native_replay(args, record, final_hash):
    """Plays the page's record again with the native build's replay: every step's state
    hash as the page recorded it, ending in `final_hash`. Returns what the replay said."""
    replay = os.path.join(args.native_build, "tests", "soak", "nedor_soak")
    check(os.path.exists(replay), "the native replay %s is missing (build the default preset first)" % replay)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(record)
    try:
        done = subprocess.run([replay, "--replay", f.name], capture_output=True, text=True, timeout=120)
    finally:
        os.unlink(f.name)
    check(done.returncode == 0, "the native replay of the page's game failed: %s %s" % (done.stdout, done.stderr))
    check(final_hash in done.stdout, "the native replay ends in another state than the page's %s" % final_hash)
    return done.stdout.strip()


def starts(page, where):
    """The game on `page` draws, shows the title screen, and a click fills the board."""
    check(page.wait_for(FIRST_FRAME, 60), "%s: the game drew no frame (page: %r, errors %s)"
          % (where, Game(page).status(), page.errors()))
    game = Game(page)
    check(game.call("title_mode") == 1, "%s: not on the title screen" % where)
    game.start_a_game()


def _png_decoded(data):
    """(width, height, colour type, channels, unfiltered pixels, palette, transparency) of
    an 8-bit non-interlaced PNG."""
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG")
    at, idat, palette, transparency = 8, b"", b"", b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            check(depth == 8 and colour in (0, 2, 3, 4, 6) and interlace == 0,
                  "a PNG of depth %d, colour type %d, interlace %d" % (depth, colour, interlace))
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            transparency = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, colour, channels, b"".join(rows), palette, transparency


def png_pixels(data):
    """(width, height, rgb bytes) of an 8-bit RGB or RGBA PNG such as the browser's
    screenshots: three bytes a pixel, rows from the top."""
    width, height, colour, channels, pixels, _, _ = _png_decoded(data)
    check(colour in (2, 6), "a PNG of colour type %d, not RGB or RGBA" % colour)
    if channels == 4:
        rgb = bytearray(width * height * 3)
        for c in range(3):
            rgb[c::3] = pixels[c::4]
        pixels = bytes(rgb)
    return width, height, pixels


def png_rgba(data):
    """(width, height, rgba bytes) of an 8-bit PNG of any colour type (grey, RGB, palette,
    grey with alpha, RGBA), such as an optimiser makes: four bytes a pixel, rows from the
    top."""
    width, height, colour, channels, pixels, palette, transparency = _png_decoded(data)
    count = width * height
    rgba = bytearray(b"\xff" * (count * 4))
    if colour in (0, 4):
        for c in range(3):
            rgba[c::4] = pixels[0::channels]
        if colour == 4:
            rgba[3::4] = pixels[1::2]
        elif len(transparency) == 2:
            rgba[3::4] = bytes(0 if g == transparency[1] and transparency[0] == 0 else 255 for g in pixels)
    elif colour in (2, 6):
        for c in range(channels):
            rgba[c::4] = pixels[c::channels]
        if colour == 2 and len(transparency) == 6:
            key = bytes(transparency[1::2])
            rgba[3::4] = bytes(0 if pixels[i:i + 3] == key else 255 for i in range(0, len(pixels), 3))
    else:
        alpha = transparency + b"\xff" * (256 - len(transparency))
        rgba[0::4] = bytes(palette[3 * i] for i in pixels)
        rgba[1::4] = bytes(palette[3 * i + 1] for i in pixels)
        rgba[2::4] = bytes(palette[3 * i + 2] for i in pixels)
        rgba[3::4] = bytes(alpha[i] for i in pixels)
    return width, height, bytes(rgba)


# How far two pictures of the same frame may differ when two renderers, or one renderer
# at two moments, draw it (tests/web/test_pictures.py says why): per frame, pixels that
# differ by more than 8 and by more than 16 steps of a channel, and the largest difference.
MOST_OVER_8 = 150
MOST_OVER_16 = 60
LARGEST = 40


def picture_difference(a, b):
    """(pixels that differ, by more than 8 steps, by more than 16, the largest difference)
    of two RGB pictures of one size."""
    check(len(a) == len(b), "pictures of %d and %d bytes" % (len(a), len(b)))
    off = over8 = over16 = largest = 0
    for p in range(0, len(a), 3):
        if a[p:p + 3] == b[p:p + 3]:
            continue
        d = max(abs(a[p] - b[p]), abs(a[p + 1] - b[p + 1]), abs(a[p + 2] - b[p + 2]))
        off += 1
        over8 += d > 8
        over16 += d > 16
        largest = max(largest, d)
    return off, over8, over16, largest


def within_picture_bounds(difference):
    _, over8, over16, largest = difference
    return over8 <= MOST_OVER_8 and over16 <= MOST_OVER_16 and largest <= LARGEST
