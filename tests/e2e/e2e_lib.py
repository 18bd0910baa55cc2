"""Helpers for the end-to-end tests: the real nedor executable in the X server named by
DISPLAY (the test script starts its own Xvfb), driven by xdotool and read back with xwd.

Every test runs the game inside `with Game(path) as game:`; leaving the block, normally or
through a failure, ends the game's process group, so no test leaves a window behind.
Python standard library only; X11 requests that no command line tool makes (a window
manager's close request) go through libX11 with ctypes.
"""

import colorsys
import ctypes
import ctypes.util
import os
import resource
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# The window's caption, "nedOr v" and the version: CTest passes the one the build made
# from the project's version (CMakeLists.txt).
CAPTION = os.environ.get("NEDOR_CAPTION", "")
from board_lib import (BOARD_SHIFT, COLUMNS, HEIGHT, ROWS, TILE_SIZE, WIDTH, after_clear,  # noqa: F401 (re-exported)
                       board_text, groups, neighbours, tile_centre)

# What lies under everything: the sky gradient, and the warm glow added over it with a
# colour fading from WARM_TOP to WARM_BOTTOM and an alpha from 0.3 at the top to 0 at
# the bottom edge.
SKY_TOP = (0.2, 0.3, 0.5)
SKY_BOTTOM = (0.4, 0.7, 0.9)
WARM_TOP = (0.8, 0.7, 0.5)
WARM_BOTTOM = (0.4, 0.2, 0.1)
WARM_ALPHA_TOP = 0.3


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def require_display():
    check(os.environ.get("DISPLAY"),
          "DISPLAY is not set: run the end-to-end tests in an X server (scripts/test.sh starts Xvfb)")


def run_test(body, usage="PATH_TO_NEDOR"):
    """Runs body with the paths from the command line (as many as `usage` names); prints
    PASS or FAIL and exits with 0 or 1 so CTest sees the result."""
    if len(sys.argv) != 1 + len(usage.split()):
        print("usage: %s %s" % (sys.argv[0], usage), file=sys.stderr)
        sys.exit(2)
    name = os.path.basename(sys.argv[0])
    try:
        body(*sys.argv[1:])
    except TestFailure as failure:
        print("FAIL %s: %s" % (name, failure))
        sys.exit(1)
    print("PASS %s" % name)


def wait_until(predicate, timeout, interval=0.05):
    """Polls predicate until it returns something true or timeout seconds pass; returns
    its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def tool(*args, timeout=10):
    """Runs an X tool and returns its stdout as text; a failing or hanging tool is a
    test failure."""
    try:
        done = subprocess.run(args, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise TestFailure("%s did not finish within %s s" % (args[0], timeout))
    if done.returncode != 0:
        raise TestFailure("%s failed (%d): %s" % (" ".join(args), done.returncode,
                                                   done.stderr.decode(errors="replace").strip()))
    return done.stdout.decode(errors="replace")


class Game:
    """The game as a child process in its own process group, with stdout and stderr in
    files (a pipe nobody reads could stall it)."""

    def __init__(self, path, env=None, args=(), limits=None):
        """limits: resource limits for the game's process, {resource.RLIMIT_AS: bytes, ...}."""
        self.path = path
        self.env = env
        self.args = list(args)
        self.limits = dict(limits or {})
        self.proc = None
        self.window = None
        self._out = None
        self._err = None

    def __enter__(self):
        self._out = tempfile.TemporaryFile()
        self._err = tempfile.TemporaryFile()
        def apply_limits():
            for which, value in self.limits.items():
                resource.setrlimit(which, (value, value))
        self.proc = subprocess.Popen([self.path] + self.args, stdin=subprocess.DEVNULL, stdout=self._out,
                                     stderr=self._err, env=self.env, start_new_session=True,
                                     preexec_fn=apply_limits if self.limits else None)
        return self

    def __exit__(self, *exc):
        self.kill()
        self._out.close()
        self._err.close()
        return False

    def kill(self):
        if self.proc is not None and self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.proc.wait()

    def wait_exit(self, timeout):
        """The exit code, or None when the game is still running after timeout seconds."""
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stderr_text(self):
        self._err.seek(0)
        return self._err.read().decode(errors="replace")

    def stdout_text(self):
        self._out.seek(0)
        return self._out.read().decode(errors="replace")

    def find_window(self, timeout=15):
        """Waits for the game's visible window (found by its process id) and returns its id."""
        def search():
            check(self.proc.poll() is None,
                  "the game ended with code %s before its window showed; stderr: %r"
                  % (self.proc.returncode, self.stderr_text()))
            done = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                   str(self.proc.pid)], capture_output=True, timeout=10)
            ids = done.stdout.split()
            return int(ids[0]) if ids else None
        self.window = wait_until(search, timeout, interval=0.1)
        check(self.window is not None, "no visible window of the game within %s s" % timeout)
        return self.window

    def wait_drawn(self, timeout=15):
        """Waits until the window shows a drawn frame (the window is mapped before the
        graphics set-up, and stays black until the first flip); returns that screenshot."""
        def drawn():
            shot = Screenshot(self.window)
            return shot if shot.pixel(shot.width // 2, shot.height - 1) != (0, 0, 0) else None
        shot = wait_until(drawn, timeout, interval=0.02)
        check(shot is not None, "the window shows no drawn frame within %s s" % timeout)
        return shot

    def click(self, x, y):
        """A left click at window pixel (x, y)."""
        self.tool("xdotool", "mousemove", "--window", str(self.window), str(x), str(y), "click", "1")

    def wait_still(self, box, timeout, interval=0.4, repeats=3):
        """Waits until the window's pixels inside box (x0, y0, x1, y1) are the same in
        `repeats` screenshots in a row, `interval` seconds apart, and returns the last
        one; None when that has not happened within timeout seconds."""
        deadline = time.monotonic() + timeout
        last, same = None, 0
        while time.monotonic() < deadline:
            shot = Screenshot(self.window)
            if last is not None and shot.region(*box) == last.region(*box):
                same += 1
                if same + 1 >= repeats:
                    return shot
            else:
                same = 0
            last = shot
            time.sleep(interval)
        return None

    def press_key(self, key):
        """A press and release of the key, sent to the game's window (send_key). The game
        may end on the press before the release arrives: then the release meets no window,
        and that is no failure."""
        errors = send_key(self.window, key)
        if errors:
            gone = all(error == _BAD_WINDOW for _, error in errors)
            check(gone and self.wait_exit(5) is not None,
                  "the key %s met X errors %s (request, error), and the game is %s" % (
                      key, errors, "still running" if self.proc.poll() is None else
                      "ended with %d: %r" % (self.proc.returncode, self.stderr_text()[-600:])))

    def tool(self, *args):
        """tool() on the game's window; a failure says how the game had ended, if it had."""
        try:
            return tool(*args)
        except TestFailure as failure:
            if self.proc is not None and self.proc.poll() is not None:
                raise TestFailure("%s; the game had ended, with %d, saying: %r"
                                  % (failure, self.proc.returncode, self.stderr_text()[-600:]))
            raise

    def request_close(self):
        send_close_request(self.window)

    def wait_asleep(self, timeout):
        """Waits until the game has stopped stepping: a still game sleeps until an event,
        where one that steps sleeps after every frame (60 times a second). Fails after
        timeout seconds."""
        def sleeping():
            before = main_thread_sleeps(self.proc.pid)
            time.sleep(1.0)
            return main_thread_sleeps(self.proc.pid) - before < 5
        check(wait_until(sleeping, timeout, interval=0), "the game still steps %s s later" % timeout)


def play_recorded_game(recorder, record, rng, clicks, pause=(0.3, 0.3)):
    """Plays the recording game (nedor_record_game) as a player would, writing its record
    to `record`: the title for a moment, the click that starts a game, the refill, `clicks`
    clicks on tiles chosen by `rng` with pauses drawn from `pause` (seconds), then Escape.
    Fails unless the game ends with 0."""
    with Game(recorder, args=[record]) as game:
        game.find_window()
        game.wait_drawn()
        time.sleep(1.0)
        game.click(300, 400)
        time.sleep(4.0)
        for _ in range(clicks):
            game.click(*tile_centre(rng.randint(1, 9), rng.randint(0, 12)))
            time.sleep(rng.uniform(*pause))
        game.press_key("Escape")
        check(game.wait_exit(10) == 0, "the recording game did not end with 0: %r" % game.stderr_text())


def _mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def glow_at(y):
    """What the warm glow adds to pixel row y, 0 to 255 per channel."""
    t = (y + 0.5) / HEIGHT
    alpha = WARM_ALPHA_TOP * (1 - t)
    return tuple(c * alpha * 255 for c in _mix(WARM_TOP, WARM_BOTTOM, t))


def backdrop_at(y):
    """The colour of pixel row y where nothing but the sky and the warm glow is drawn."""
    t = (y + 0.5) / HEIGHT
    sky = _mix(SKY_TOP, SKY_BOTTOM, t)
    return tuple(min(255.0, s * 255 + g) for s, g in zip(sky, glow_at(y)))


def excess(pixel, reference):
    """How much each channel of pixel lies above reference."""
    return tuple(p - r for p, r in zip(pixel, reference))


def window_info(window):
    """What xwininfo reports of the window, by its names ("Width", "Map State", ...)."""
    info = {}
    for line in tool("xwininfo", "-id", str(window)).splitlines():
        key, sep, value = line.strip().partition(":")
        if sep:
            info[key.strip()] = value.strip()
    return info


def window_geometry(window):
    """(width, height, map state) of the window as xwininfo reports it."""
    info = window_info(window)
    return int(info["Width"]), int(info["Height"]), info.get("Map State")


def window_on_root(window):
    """(x, y, width, height) of the window's client area in the root window's pixels."""
    info = window_info(window)
    return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]), int(info["Width"]),
            int(info["Height"]))


# --- Reading the board off a screenshot: level 1's colours by hue, empty places by the
# sky under the glow, and the groups of joined tiles of one colour.

PALETTE = {"BLUE": (0.1, 0.2, 1.0), "CYAN": (0.1, 0.9, 1.0), "PURPLE": (0.6, 0.2, 1.0)}
HUE_TOLERANCE = 25.0  # degrees between a tile's centre and its palette colour
MIN_SATURATION = 0.4
EMPTY_TOLERANCE = 6  # an empty place shows the sky under the glow


def hue_of(rgb):
    hue, saturation, _ = colorsys.rgb_to_hsv(*(min(1.0, max(0.0, c / 255)) for c in rgb))
    return hue * 360, saturation


PALETTE_HUES = {name: hue_of(tuple(c * 255 for c in rgb))[0] for name, rgb in PALETTE.items()}


def hue_distance(a, b):
    d = abs(a - b) % 360
    return min(d, 360 - d)


def light_at(shot, x, y, scale=1.0, origin=(0, 0)):
    """The pixel without what the warm glow adds at its height."""
    return tuple(p - g for p, g in zip(shot.pixel(x, y), glow_at((y - origin[1]) / scale)))


def read_place(shot, x, y, scale=1.0, origin=(0, 0)):
    """None for an empty place, the palette colour's name for a tile, or a description of
    a pixel that is neither."""
    pixel = shot.pixel(x, y)
    if close_to(pixel, backdrop_at((y - origin[1]) / scale), EMPTY_TOLERANCE):
        return None
    hue, saturation = hue_of(light_at(shot, x, y, scale, origin))
    name = min(PALETTE_HUES, key=lambda n: hue_distance(hue, PALETTE_HUES[n]))
    if saturation < MIN_SATURATION or hue_distance(hue, PALETTE_HUES[name]) > HUE_TOLERANCE:
        return "?%s hue %.0f" % (pixel, hue)
    return name


def read_board(shot, scale=1.0, origin=(0, 0)):
    """Each place of the board: None when empty, else the name of its tile's colour."""
    return {(c, r): read_place(shot, *tile_centre(c, r, scale, origin), scale=scale, origin=origin)
            for c in COLUMNS for r in ROWS}


# --- Playing on a scene drawn anywhere in the window, at any scale: `scene` is the
# scene's (x, y, width, height) in the window's pixels.

SCORE_HEIGHT = 80  # the score line's band at the top of the scene


SKY_TOLERANCE = 8


def sky_rows(shot, scene):
    """The rows just inside the scene's left edge (where only the sky and the glow are
    drawn) whose pixel is not the sky's gradient at the scene's place and scale: each as
    (window row, pixel, expected); empty when the sky is drawn there."""
    x, y, width, height = scene
    scale = width / WIDTH
    wrong = []
    for row in (2, height // 2, height - 3):
        pixel, expected = shot.pixel(x + 3, y + row), backdrop_at(row / scale)
        if not close_to(pixel, expected, SKY_TOLERANCE):
            wrong.append((y + row, pixel, tuple(round(c) for c in expected)))
    return wrong


def check_sky(shot, scene):
    """Checks that the sky's gradient runs from its top colour to its bottom colour over
    the scene's height, just inside its left edge: the scene is drawn at the scene's place
    and scale, not stretched."""
    for row, pixel, expected in sky_rows(shot, scene):
        check_picture(False, "the sky at window row %d is %s, expected %s: the scene is not drawn at %s"
                      % (row, pixel, expected, scene), shot, "sky")


def fill_board(game, scene, timeout=60):
    """Starts a game with a click on the scene's middle and waits until the board is full
    and still; returns the board read off the picture."""
    x, y, width, height = scene
    scale, origin = width / WIDTH, (x, y)
    game.click(x + width // 2, y + height // 2)
    board = None

    def full():
        nonlocal board
        shot = game.wait_still((x, y, x + int(512 * scale), y + height), timeout * 0.75)
        if shot is None:
            return False
        board = read_board(shot, scale, origin)
        return all(place is not None and not place.startswith("?") for place in board.values())
    check(wait_until(full, timeout, interval=0.5), "the board did not fill: %s"
          % (board_text(board) if board else "no still picture"))
    return board


def settles_otherwise(game, box, before, timeout=30):
    """Whether the window's pixels inside box come to rest, within timeout seconds,
    different from the screenshot `before`. A cleared group's tiles rise through the
    score's band as they fade (459 frames): the band keeps still again only once they
    are gone."""
    def changed():
        shot = game.wait_still(box, 5)
        return shot is not None and shot.region(*box) != before.region(*box)
    return wait_until(changed, timeout, interval=0.3)


def clear_group(game, board, scene, prefer=lambda tile: True):
    """Clicks a tile of the smallest group of 2 to 6 on the board, among those with a tile
    that `prefer` accepts if there is one, and checks that the score changes; returns the
    tile clicked."""
    x, y, width, _ = scene
    scale = width / WIDTH
    score = (x, y, x + width, y + int(SCORE_HEIGHT * scale))
    small = sorted((g for g in groups(board) if len(g) <= 6), key=len)
    check(small, "no group of 2 to 6 on the board %s" % board_text(board))
    preferred = [g for g in small if any(prefer(tile) for tile in g)]
    group = (preferred or small)[0]
    target = min((tile for tile in group if prefer(tile)), default=min(group))
    before = game.wait_still(score, 10)
    check(before is not None, "the score did not keep still before the click")
    game.click(*tile_centre(*target, scale, (x, y)))
    if not settles_otherwise(game, score, before):
        check_picture(False, "a click on %s, the centre of the tile at %s (a group of %d of the board %s), did not "
                      "change the score" % (tile_centre(*target, scale, (x, y)), target, len(group), board_text(board)),
                      Screenshot(game.window), "no-clear")
    return target



class Screenshot:
    """A window's pixels, read with xwd and decoded here (ZPixmap, 24- or 32-bit TrueColor)."""

    def __init__(self, window):
        try:
            data = subprocess.run(["xwd", "-silent", "-id", str(window)], capture_output=True,
                                  timeout=20, check=True).stdout
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as error:
            raise TestFailure("xwd could not read the window: %s" % error)
        check(len(data) >= 100, "xwd gave no image (%d bytes)" % len(data))
        header = struct.unpack(">25I", data[:100])
        (header_size, _version, pixmap_format, _depth, self.width, self.height, _xoffset,
         byte_order, _unit, _bit_order, _pad, bits_per_pixel, self.stride, _visual_class,
         red_mask, green_mask, blue_mask, _bits_rgb, _cmap_entries, ncolors) = header[:20]
        check(pixmap_format == 2 and bits_per_pixel in (24, 32),
              "unexpected xwd image: format %d, %d bits per pixel" % (pixmap_format, bits_per_pixel))
        self._bytes = bits_per_pixel // 8
        self._order = "little" if byte_order == 0 else "big"
        self._masks = (red_mask, green_mask, blue_mask)
        self._pixels = data[header_size + 12 * ncolors:]
        check(len(self._pixels) >= self.stride * self.height, "xwd image is truncated")

    def region(self, x0, y0, x1, y1):
        """The raw bytes of the pixels with x0 <= x < x1 and y0 <= y < y1, for comparing
        two screenshots."""
        return b"".join(self._pixels[y * self.stride + x0 * self._bytes:
                                     y * self.stride + x1 * self._bytes] for y in range(y0, y1))

    def save_png(self, path):
        """Writes the picture as an 8-bit RGB PNG, for a person to look at."""
        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            for x in range(self.width):
                rows.extend(self.pixel(x, y))
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
            out.write(chunk(b"IEND", b""))

    def pixel(self, x, y):
        """(r, g, b), 0 to 255, of the pixel at column x and row y from the top-left."""
        start = y * self.stride + x * self._bytes
        value = int.from_bytes(self._pixels[start:start + self._bytes], self._order)
        rgb = []
        for mask in self._masks:
            shift = (mask & -mask).bit_length() - 1
            top = mask >> shift
            rgb.append(((value & mask) >> shift) * 255 // top)
        return tuple(rgb)


def check_picture(condition, message, shot, name):
    """check() that, when it fails, saves shot as a PNG in the temporary directory and
    names the file in the failure message."""
    if not condition:
        path = os.path.join(tempfile.gettempdir(), "%s-%d.png" % (name, os.getpid()))
        try:
            shot.save_png(path)
            message += " (picture saved as %s)" % path
        except OSError as error:
            message += " (the picture could not be saved: %s)" % error
        raise TestFailure(message)


def close_to(actual, expected, tolerance):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


# --- Events sent straight to the game's window through libX11: a window manager's close
# request, and a key's press and release.

class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int),
                ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XKeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int),
                ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong),
                ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong),
                ("time", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int),
                ("state", ctypes.c_uint),
                ("keycode", ctypes.c_uint),
                ("same_screen", ctypes.c_int)]


class _XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int),
                ("display", ctypes.c_void_p),
                ("resourceid", ctypes.c_ulong),
                ("serial", ctypes.c_ulong),
                ("error_code", ctypes.c_ubyte),
                ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


class _XButtonEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int),
                ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong),
                ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong),
                ("time", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int),
                ("state", ctypes.c_uint),
                ("button", ctypes.c_uint),
                ("same_screen", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("xkey", _XKeyEvent), ("xbutton", _XButtonEvent),
                ("pad", ctypes.c_long * 24)]


_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_XErrorEvent))
_KEY_PRESS, _KEY_RELEASE = 2, 3
_KEY_MASKS = {_KEY_PRESS: 1 << 0, _KEY_RELEASE: 1 << 1}  # KeyPressMask, KeyReleaseMask
_BAD_WINDOW = 3


def _x11():
    name = ctypes.util.find_library("X11") or "libX11.so.6"
    x11 = ctypes.CDLL(name)
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.restype = ctypes.c_int
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSetErrorHandler.restype = ctypes.c_void_p
    x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def send_key(window, key):
    """A press and a release of `key` (an X keysym name such as "Escape") sent to the
    window itself, as events of its own: nothing changes in the X server's keyboard, so a
    key cannot stay held down there when the window goes away between the two (a game
    ends on Escape, and a key held in the server would repeat into every later window).
    Returns the X errors the two events met, as (request, error) codes: a release that
    meets a window gone (BadWindow) once the game has acted on the press is no fault."""
    x11 = _x11()
    display = x11.XOpenDisplay(None)
    check(display, "cannot open the X display %r" % os.environ.get("DISPLAY"))
    errors = []

    def noted(_display, error):
        errors.append((error.contents.request_code, error.contents.error_code))
        return 0
    handler = _X_ERROR_HANDLER(noted)
    previous = x11.XSetErrorHandler(ctypes.cast(handler, ctypes.c_void_p))
    try:
        keycode = x11.XKeysymToKeycode(display, x11.XStringToKeysym(key.encode()))
        check(keycode != 0, "the X server has no key for %r" % key)
        for kind in (_KEY_PRESS, _KEY_RELEASE):
            event = _XEvent()
            event.xkey.type = kind
            event.xkey.window = window
            event.xkey.root = x11.XDefaultRootWindow(display)
            event.xkey.time = _CURRENT_TIME
            event.xkey.keycode = keycode
            event.xkey.same_screen = 1
            check(x11.XSendEvent(display, window, 1, _KEY_MASKS[kind], ctypes.byref(event)) != 0,
                  "XSendEvent refused the key event")
            x11.XSync(display, 0)
    finally:
        x11.XSetErrorHandler(previous)
        x11.XCloseDisplay(display)
    return errors


_CLIENT_MESSAGE = 33
_CURRENT_TIME = 0
_BUTTON_PRESS = 4
_BUTTON_PRESS_MASK = 1 << 2


def send_presses(window, places):
    """Presses of the left button at each (x, y) of the window, sent to the window in one
    go, and nothing after them: no release, no motion, no other event."""
    x11 = _x11()
    display = x11.XOpenDisplay(None)
    check(display, "cannot open the X display %r" % os.environ.get("DISPLAY"))
    try:
        for x, y in places:
            event = _XEvent()
            event.xbutton.type = _BUTTON_PRESS
            event.xbutton.window = window
            event.xbutton.root = x11.XDefaultRootWindow(display)
            event.xbutton.time = _CURRENT_TIME
            event.xbutton.x, event.xbutton.y = x, y
            event.xbutton.button = 1
            event.xbutton.same_screen = 1
            check(x11.XSendEvent(display, window, 1, _BUTTON_PRESS_MASK, ctypes.byref(event)) != 0,
                  "XSendEvent refused the press")
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


def send_close_request(window):
    """A window manager's close request: a WM_PROTOCOLS client message carrying
    WM_DELETE_WINDOW, as a window manager sends when the close button is pressed."""
    x11 = _x11()
    display = x11.XOpenDisplay(None)
    check(display, "cannot open the X display %r" % os.environ.get("DISPLAY"))
    try:
        event = _XEvent()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = _CURRENT_TIME
        check(x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)) != 0,
              "XSendEvent refused the close request")
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


# --- An X server of the test's own, for what the shared one must not see: another screen
# size, a window manager, a stale marker on the root window, a server that goes away.

class OwnDisplay:
    """An Xvfb started for one test with the given screen size, on a display number it
    picks itself; `env` is the environment for programs that should use it. Leaving the
    block stops the server (if the test has not already killed it)."""

    def __init__(self, width=1024, height=900, resources=None, authority=None, without=()):
        """resources: X resources for the root window's RESOURCE_MANAGER, as a
        desktop's settings daemon leaves them ({"Xft.dpi": 192} for a desktop scaled by 2).
        authority: the path of an X authority file whose keys the server alone takes (its
        -auth); the test's own tools then need the key too (XAUTHORITY).
        without: X extensions the server is to leave off ("RENDER"), as a display without
        them offers none."""
        self.size = "%dx%dx24" % (width, height)
        self.resources = dict(resources or {})
        self.authority = authority
        self.without = tuple(without)
        self.proc = None
        self.display = None
        self._fd_file = None

    def __enter__(self):
        self._fd_file = tempfile.TemporaryFile()
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size,
                                      "-nolisten", "tcp", "-noreset"]
                                     + (["-auth", self.authority] if self.authority else [])
                                     + [a for name in self.without for a in ("-extension", name)],
                                     pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=self._fd_file,
                                     start_new_session=True)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        check(number.strip().isdigit(), "Xvfb gave no display number (%r)" % number)
        self.display = ":" + number.strip().decode()
        if self.resources:
            text = "".join("%s:\t%s\n" % item for item in self.resources.items())
            on_display(self.display, tool, "xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                       "RESOURCE_MANAGER", text)
        return self

    @property
    def env(self):
        env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
        env["DISPLAY"] = self.display
        return env

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def __exit__(self, *exc):
        self.stop()
        self._fd_file.close()
        return False


def on_display(display, function, *args, **kwargs):
    """Runs function with DISPLAY set to display (the X tools read it from there)."""
    before = os.environ.get("DISPLAY")
    os.environ["DISPLAY"] = display
    try:
        return function(*args, **kwargs)
    finally:
        if before is None:
            del os.environ["DISPLAY"]
        else:
            os.environ["DISPLAY"] = before


def main_thread_sleeps(pid):
    """How often the process's main thread has gone to sleep so far (its voluntary context
    switches)."""
    with open("/proc/%d/task/%d/status" % (pid, pid)) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    raise TestFailure("no voluntary_ctxt_switches in /proc/%d/task/%d/status" % (pid, pid))


def process_status(pid, key):
    """A field of /proc/PID/status in kB (VmRSS, RssAnon, ...), or None."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def cpu_seconds(pid):
    """The CPU time of all the process's threads so far, to the nanosecond (the
    scheduler's own count; /proc/PID/stat counts in hundredths of a second, too coarse
    for a still game)."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended just now
    return total / 1e9


class WindowManager:
    """twm, a small reparenting window manager, on the X server in DISPLAY, for the tests
    of what a window manager does to the game's window (frames, moves, minimising). It
    places new windows itself, or with by_hand=True lets the player place each new window
    (its outline follows the pointer until a click puts it down); it keeps no state between
    runs."""

    def __init__(self, by_hand=False):
        self.proc = None
        self._config = None
        self._by_hand = by_hand

    def __enter__(self):
        self._config = tempfile.NamedTemporaryFile("w", suffix=".twmrc")
        # Xvfb has only its built-in "fixed" font.
        # Placing by hand, the window is moved opaque: twm then never grabs the server (the
        # click that puts the window down comes from xdotool, another client).
        self._config.write(("OpaqueMove\n" if self._by_hand else "RandomPlacement\n") + "NoGrabServer\n" + "".join(
            '%s "fixed"\n' % font for font in ("TitleFont", "ResizeFont", "MenuFont", "IconFont", "IconManagerFont")))
        self._config.flush()
        env = dict(os.environ, LANG="C", LC_ALL="C")
        self.proc = subprocess.Popen(["twm", "-f", self._config.name], stdin=subprocess.DEVNULL, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        time.sleep(1.0)  # twm takes over the root window
        check(self.proc.poll() is None, "twm did not start")
        return self

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self._config.close()
        return False
