"""Another X client can take the game's window or its connection away (some window
managers and desktop tools do): the game then ends within a few seconds with one line of
its own on stderr, saying what happened, and exit code 1; never a game that waits for ever
with no window, never Xlib's report of several lines. Cases, each on the display the test
runs on:

- the window destroyed (XDestroyWindow) while the title screen animates;
- the window destroyed while the game is still (a board at rest: the game sleeps until
  an event);
- the game's colormap freed: the game plays on, and the X error its own teardown then
  meets (after a close request) ends it with its line, not Xlib's;
- the game's connection killed (XKillClient, as xkill does): the display's line.
"""

import ctypes
import ctypes.util
import time

from e2e_lib import HEIGHT, WIDTH, Game, check, require_display, run_test

ENDS_WITHIN = 5.0  # seconds
SETTLE_WITHIN = 45.0  # the refill, then the title's last drops fade
STILL_WITHIN = 30.0  # then the glow left by the title fades out, below what a pixel shows
DESTROYED = "nedor: the game's window was destroyed by another program"
DISPLAY_LOST = "nedor: the display went away (the X server closed the connection)"
BAD_COLOR = "nedor: the display refused a request of the game: BadColor (invalid Colormap parameter) (request X_FreeColormap)"


class _Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def as_another_client(action, window):
    """Does `action` to the game's window from a connection of the test's own: "destroy"
    (XDestroyWindow), "free colormap" (XFreeColormap of the window's colormap) or "kill"
    (XKillClient on the window's owner)."""
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDestroyWindow.argtypes = x.XKillClient.argtypes = x.XFreeColormap.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_Attributes)]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    check(display, "cannot open the test's display")
    try:
        if action == "destroy":
            x.XDestroyWindow(display, window)
        elif action == "kill":
            x.XKillClient(display, window)
        else:
            attributes = _Attributes()
            check(x.XGetWindowAttributes(display, window, ctypes.byref(attributes)) != 0, "the window has no attributes")
            x.XFreeColormap(display, attributes.colormap)
        x.XSync(display, 0)
    finally:
        x.XCloseDisplay(display)


def asleep(game):
    """Starts a game and waits until the board is at rest and the game has stopped stepping:
    it sleeps until an event (a few seconds after the picture stops changing, once the
    title's glow has faded for good)."""
    game.click(300, 400)
    check(game.wait_still((0, 0, WIDTH, HEIGHT), SETTLE_WITHIN) is not None,
          "the picture did not come to rest within %s s" % SETTLE_WITHIN)
    game.wait_asleep(STILL_WITHIN)


CASES = [
    # (name, what the game is doing, what another client does, whether a close request follows, the line)
    ("destroyed while it animates", lambda game: None, "destroy", False, DESTROYED),
    ("destroyed while it sleeps", asleep, "destroy", False, DESTROYED),
    ("its colormap freed", lambda game: None, "free colormap", True, BAD_COLOR),
    ("its connection killed", lambda game: None, "kill", False, DISPLAY_LOST),
]


def body(nedor):
    require_display()
    for name, doing, action, close, line in CASES:
        with Game(nedor) as game:
            window = game.find_window()
            game.wait_drawn()
            doing(game)
            as_another_client(action, window)
            if close:
                time.sleep(0.5)
                check(game.proc.poll() is None, "%s: the game ended at once, with %s, saying %r"
                      % (name, game.proc.returncode, game.stderr_text()))
                game.request_close()
            started = time.monotonic()
            code = game.wait_exit(ENDS_WITHIN)
            check(code is not None, "%s: the game still runs %.0f s later" % (name, ENDS_WITHIN))
            lines = game.stderr_text().splitlines()
            check(code == 1 and lines == [line], "%s: the game ended with %s saying %r; expected 1 and %r"
                  % (name, code, lines, [line]))
            print("%s: exit code 1 after %.2f s: %r" % (name, time.monotonic() - started, line))


if __name__ == "__main__":
    run_test(body)
