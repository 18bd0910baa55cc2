"""A start waits for the window manager as long as it takes, asleep, and then plays: a
window manager may show the window late, or let the player place it by hand, or open it
minimised, and none of that is the game's fault. Past the start watch's 20 s the game says
once that the window manager has not shown the window yet, and goes on waiting; once the
window is shown it plays on past the watch's time (the time spent placing does not count,
and the start ended with its first frame, drawn or not).

The cases, each in an X server of its own, side by side (each a run of this script with
--case NAME):

- a window manager that takes the map request and shows the window only 25 s later
  (slow_window_manager.py): the game must not spin while it waits;
- twm, placing by hand (click-to-place), the window put down by a click 25 s after the
  start;
- a window manager that opens the window minimised and restores it 25 s later: the start's
  first frame is not drawn, and the start is over all the same;
- the window shown late, and then the graphics set-up stalled (graphics_setup_stalls.so
  preloaded): the watch, which did not count the placing, ends the start with the graphics
  step's line what was left of its 20 s after the window was shown;
- a close request (from a task bar) while the window manager has not shown the window:
  the game ends with 0 at once.

    python3 test_window_manager_waits.py PATH_TO_NEDOR PATH_TO_STALLING_LIBRARY
"""

import concurrent.futures
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

from e2e_lib import Game, OwnDisplay, TestFailure, WindowManager, check, cpu_seconds, run_test, send_close_request

WATCH_SECONDS = 20
SHOWN_AFTER = 25  # seconds after the start the window manager shows the window
PLAYS_ON = WATCH_SECONDS + 3  # seconds the game must play on once it is shown
QUIET_FROM, QUIET_TO = 5, 15  # the stretch of the wait whose CPU time is measured
MOST_CPU = 1.0  # CPU seconds over that stretch: asleep (a spinning wait takes all 10)
PLACING_LINE = ("nedor: the window manager has not shown the window after %d s; the game goes on waiting for it"
                % WATCH_SECONDS)
HERE = os.path.dirname(os.path.abspath(__file__))


class SlowManager:
    """slow_window_manager.py on this display, showing each window `after` seconds after it
    asked to be shown (minimised meanwhile, with `minimised`)."""

    def __init__(self, after, minimised=False):
        self.args = [str(after)] + (["--minimised"] if minimised else [])
        self.proc = None

    def __enter__(self):
        self.proc = subprocess.Popen([sys.executable, os.path.join(HERE, "slow_window_manager.py")] + self.args,
                                     stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        check(self.proc.stdout.readline().strip() == "ready", "the slow window manager did not start")
        return self

    def place(self):
        pass  # it shows the window itself

    def __exit__(self, *exc):
        self.proc.kill()
        self.proc.wait()
        self.proc.stdout.close()
        return False


class PlacedByHand(WindowManager):
    """twm letting the player place the window; place() is the player's click. While the
    window's outline follows the pointer twm holds the whole server (other clients wait,
    even to connect), as the player's own mouse does not: the click comes from a client,
    connected before, that the XTEST extension leaves out of server grabs."""

    def __init__(self):
        super().__init__(by_hand=True)
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestGrabControl.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = None

    def __enter__(self):
        self.display = self.x11.XOpenDisplay(None)
        check(self.display, "cannot open the test's display")
        self.xtst.XTestGrabControl(self.display, 1)
        self.x11.XSync(self.display, 0)
        return super().__enter__()

    def place(self):
        self.xtst.XTestFakeMotionEvent(self.display, -1, 40, 40, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XSync(self.display, 0)

    def __exit__(self, *exc):
        self.x11.XCloseDisplay(self.display)
        return super().__exit__(*exc)


GRAPHICS_LINE = "nedor: cannot start: waited %d s for the OpenGL driver to set up the graphics" % WATCH_SECONDS
LATE = 15  # seconds past its time that a loaded machine may take the watch to end a start

CASES = {
    # name: (the window manager, whether the start waits for it, the lines the game prints,
    #        whether the graphics set-up stalls)
    "shown late": (lambda: SlowManager(SHOWN_AFTER), True, [PLACING_LINE], False),
    "placed by hand": (PlacedByHand, True, [PLACING_LINE], False),
    "opened minimised": (lambda: SlowManager(SHOWN_AFTER, minimised=True), False, [], False),
    "shown late, then its graphics stalled": (lambda: SlowManager(SHOWN_AFTER), True, [PLACING_LINE, GRAPHICS_LINE],
                                              True),
}


def stderr_lines(game):
    return game.stderr_text().splitlines()


CLOSED = "closed before it was shown"
CLOSE_AFTER = 3  # seconds into the wait


def closed_while_placing(nedor):
    with OwnDisplay() as own:
        os.environ["DISPLAY"] = own.display
        with SlowManager(SHOWN_AFTER), Game(nedor, env=own.env) as game:
            time.sleep(CLOSE_AFTER)
            search = subprocess.run(["xdotool", "search", "--pid", str(game.proc.pid), "--name", "nedOr"],
                                    capture_output=True, text=True, timeout=10)
            check(search.stdout.split(), "the game has no window %d s after its start" % CLOSE_AFTER)
            send_close_request(int(search.stdout.split()[0]))
            code = game.wait_exit(5)
            check(code == 0 and stderr_lines(game) == [], "%s: the game %s, saying %r; expected exit code 0 and no line"
                  % (CLOSED, "ended with %s" % code if code is not None else "still runs 5 s later", stderr_lines(game)))
            return "%s: a close request %d s into the wait ended the game with 0" % (CLOSED, CLOSE_AFTER)


def run_case(name, nedor, stalling):
    if name == CLOSED:
        return closed_while_placing(nedor)
    make_manager, waits, lines, stalls = CASES[name]
    with OwnDisplay() as own:
        os.environ["DISPLAY"] = own.display
        env = dict(own.env, LD_PRELOAD=stalling) if stalls else own.env
        with make_manager() as manager, Game(nedor, env=env) as game:
            started = time.monotonic()

            def at(seconds):
                time.sleep(max(0.0, started + seconds - time.monotonic()))
                check(game.proc.poll() is None, "%s: the game ended after %.1f s with %s, saying %r"
                      % (name, time.monotonic() - started, game.proc.returncode, stderr_lines(game)))
            at(QUIET_FROM)
            before = cpu_seconds(game.proc.pid)
            at(QUIET_TO)
            used = cpu_seconds(game.proc.pid) - before
            check(stderr_lines(game) == [], "%s: before the watch's time the game said %r" % (name, stderr_lines(game)))
            if waits:
                check(used < MOST_CPU, "%s: the game used %.1f s of CPU in %d s of waiting for the window manager"
                      % (name, used, QUIET_TO - QUIET_FROM))
            at(SHOWN_AFTER)
            said_by_now = lines[:1]  # the placing's line, where the start waited for the window manager
            check(stderr_lines(game) == said_by_now, "%s: after %d s the game said %r, expected %r"
                  % (name, SHOWN_AFTER, stderr_lines(game), said_by_now))
            manager.place()
            if stalls:
                return stalled_after_placing(name, game, started, lines)
            game.find_window()
            game.wait_drawn()
            shown = time.monotonic()
            code = game.wait_exit(PLAYS_ON)
            check(code is None, "%s: the game ended %.1f s after it was shown, with %s, saying %r"
                  % (name, time.monotonic() - shown, code, stderr_lines(game)))
            game.wait_drawn()
            game.request_close()
            check(game.wait_exit(10) == 0, "%s: a close request did not end the game with 0" % name)
            check(stderr_lines(game) == lines, "%s: the game said %r, expected %r" % (name, stderr_lines(game), lines))
            return "%s: shown at %.1f s, %.1f s of CPU while it waited, played on %d s, said %r" % (
                name, shown - started, used, PLAYS_ON, lines)


def stalled_after_placing(name, game, started, lines):
    """The window is shown now, and the graphics set-up that follows never returns: the
    watch has the rest of its time from before the placing, and no more."""
    shown = time.monotonic()
    code = game.wait_exit(WATCH_SECONDS + LATE)
    took = time.monotonic() - shown
    check(code == 1 and stderr_lines(game) == lines, "%s: %.1f s after the window was shown the game %s, saying %r; "
          "expected exit code 1 and %r" % (name, took, "ended with %s" % code if code is not None else "still runs",
                                           stderr_lines(game), lines))
    check(took >= WATCH_SECONDS - 1, "%s: ended %.1f s after the window was shown: the watch counted the placing"
          % (name, took))
    return "%s: shown at %.1f s, ended %.1f s later, saying %r" % (name, shown - started, took, lines)


def one_case(name, nedor, stalling):
    done = subprocess.run([sys.executable, os.path.abspath(__file__), "--case", name, nedor, stalling],
                          capture_output=True, text=True, timeout=150)
    return done.returncode, (done.stdout + done.stderr).strip()


def body(nedor, stalling):
    names = list(CASES) + [CLOSED]
    with concurrent.futures.ThreadPoolExecutor(len(names)) as pool:
        results = list(pool.map(lambda name: one_case(name, nedor, stalling), names))
    for _, text in results:
        print(text)
    failed = [text for code, text in results if code != 0]
    check(not failed, "; ".join(failed))


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "--case":
        try:
            print(run_case(sys.argv[2], sys.argv[3], sys.argv[4]))
        except TestFailure as failure:
            print("FAIL %s" % failure)
            sys.exit(1)
    else:
        run_test(body, usage="PATH_TO_NEDOR PATH_TO_STALLING_LIBRARY")
