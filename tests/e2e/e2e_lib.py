"""Helpers for the end-to-end tests: the real nedor executable in the X server named by
DISPLAY (the test script starts its own Xvfb), driven by xdotool and read back with xwd.

Every test runs the game inside `with Game(path) as game:`; leaving the block, normally or
through a failure, ends the game's process group, so no test leaves a window behind.
Python standard library only; X11 requests that no command line tool makes (a window
manager's close request) go through libX11 with ctypes.
"""

import ctypes
import ctypes.util
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

CAPTION = "nedOr v1.4"
WIDTH = 600
HEIGHT = 800

# The board: columns 1 to 9, rows 0 (bottom) to 12; a settled tile's centre.
TILE_SIZE = 55
BOARD_SHIFT = 13.75
COLUMNS = range(1, 10)
ROWS = range(0, 13)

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


def run_test(body):
    """Runs body(nedor_path) with the path from the command line; prints PASS or FAIL and
    exits with 0 or 1 so CTest sees the result."""
    if len(sys.argv) != 2:
        print("usage: %s PATH_TO_NEDOR" % sys.argv[0], file=sys.stderr)
        sys.exit(2)
    name = os.path.basename(sys.argv[0])
    try:
        body(sys.argv[1])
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

    def __init__(self, path, env=None):
        self.path = path
        self.env = env
        self.proc = None
        self.window = None
        self._out = None
        self._err = None

    def __enter__(self):
        self._out = tempfile.TemporaryFile()
        self._err = tempfile.TemporaryFile()
        self.proc = subprocess.Popen([self.path], stdin=subprocess.DEVNULL, stdout=self._out,
                                     stderr=self._err, env=self.env, start_new_session=True)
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
        tool("xdotool", "mousemove", "--window", str(self.window), str(x), str(y), "click", "1")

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
        tool("xdotool", "key", "--window", str(self.window), key)

    def request_close(self):
        send_close_request(self.window)


def tile_centre(column, row):
    """The pixel at the centre of a settled tile of the board."""
    return (int(column * TILE_SIZE - BOARD_SHIFT),
            int(HEIGHT - 0.65 * TILE_SIZE - row * TILE_SIZE))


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


def window_geometry(window):
    """(width, height, map state) of the window as xwininfo reports it."""
    info = {}
    for line in tool("xwininfo", "-id", str(window)).splitlines():
        key, sep, value = line.strip().partition(":")
        if sep:
            info[key.strip()] = value.strip()
    return int(info["Width"]), int(info["Height"]), info.get("Map State")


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


# --- A window manager's close request: a WM_PROTOCOLS client message carrying
# WM_DELETE_WINDOW, as a window manager sends when the close button is pressed.

class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int),
                ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


_CLIENT_MESSAGE = 33
_CURRENT_TIME = 0


def send_close_request(window):
    name = ctypes.util.find_library("X11") or "libX11.so.6"
    x11 = ctypes.CDLL(name)
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.restype = ctypes.c_int
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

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
