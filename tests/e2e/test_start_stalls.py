"""A start that cannot finish ends the game with one line of ours and exit code 1 once the
start's watch has waited its 20 s, whatever stopped it, and the line names what the start
was waiting for:

- a display that takes the connection and never answers (a socket of this test's own,
  named as a display);
- the same, the game started by a parent that left SIGALRM blocked (the watch's signal):
  the watch must fire all the same;
- the OpenGL driver waiting for a thread it could not make, as when memory is short
  (driver_thread_refused.so preloaded refuses the driver's first thread);
- the graphics set-up that never returns (graphics_setup_stalls.so preloaded);
- a start stopped just before its first frame (nedor_planted_fault stall).

They run side by side. Each must end neither before the watch's time (something else
ended it) nor long after it. Beside them, a SIGALRM that is not the watch's own (another
program's alarm) sent to a start waiting on the silent display is no timeout: it ends the
game as it would without the watch, by the signal, with no line of ours. (The window manager's placing is no such step: a start waits
for it as long as it takes, test_window_manager_waits.py.)

    python3 test_start_stalls.py PATH_TO_NEDOR PATH_TO_NEDOR_PLANTED_FAULT PATH_TO_REFUSING_LIBRARY \
        PATH_TO_STALLING_LIBRARY
"""

import concurrent.futures
import os
import signal
import socket
import sys
import threading
import time

from e2e_lib import Game, check, require_display, run_test

WATCH_SECONDS = 20
LATE = 15  # seconds past the watch's time that a loaded machine may take to end it

# A parent that blocks SIGALRM and then becomes the game: the mask stays across exec.
ALARM_BLOCKED = """import os, signal, sys
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGALRM})
os.execv(sys.argv[1], sys.argv[1:])
"""


class SilentDisplay:
    """A display that takes every connection and never says a word: a listening socket
    with the name an X server's display N has (the abstract socket Xlib tries first)."""

    def __init__(self):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        for number in range(600, 700):
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            try:
                self.sock.bind("\0/tmp/.X11-unix/X%d" % number)
            except OSError:
                continue
            self.display = ":%d" % number
            break
        else:
            raise RuntimeError("no free display number from :600 to :699")
        self.sock.listen(8)
        self.held = []
        threading.Thread(target=self._take, daemon=True).start()

    def _take(self):
        while True:
            try:
                connection, _ = self.sock.accept()
            except OSError:
                return
            self.held.append(connection)  # kept open, never answered

    def close(self):
        self.sock.close()
        for connection in self.held:
            connection.close()


def stalled_start(name, command, env, waiting_for):
    """Starts the game, waits for it to end; returns a line for the log."""
    started = time.monotonic()
    with Game(command[0], args=command[1:], env=env) as game:
        code = game.wait_exit(WATCH_SECONDS + LATE)
        took = time.monotonic() - started
        check(code is not None, "%s: still running %d s after it started (the start hangs)" % (name, took))
        lines = game.stderr_text().splitlines()
        ours = [line for line in lines if line.startswith("nedor")]
        expected = "nedor: cannot start: waited %d s for %s" % (WATCH_SECONDS, waiting_for)
        check(code == 1 and len(ours) == 1 and lines[-1] == expected,
              "%s: ended with %s after %.1f s and stderr %r; expected exit code 1 and the last line, the only "
              "one of ours, %r" % (name, code, took, lines, expected))
        check(took >= WATCH_SECONDS - 0.5, "%s: ended after %.1f s, before the watch's %d s" % (name, took, WATCH_SECONDS))
        return "%s: %r after %.1f s" % (name, lines[-1], took)


STRAY_AFTER = 1.0  # seconds into the start


def stray_alarm(nedor, env):
    """Starts the game on a display that never answers, sends it SIGALRM a moment later;
    returns a line for the log."""
    with Game(nedor, env=env) as game:
        time.sleep(STRAY_AFTER)
        os.kill(game.proc.pid, signal.SIGALRM)
        code = game.wait_exit(5)
        lines = game.stderr_text().splitlines()
        check(code == -signal.SIGALRM and not [line for line in lines if line.startswith("nedor")],
              "a stray SIGALRM %.0f s into the start: ended with %s and stderr %r; expected the end by SIGALRM and "
              "no line of ours" % (STRAY_AFTER, code, lines))
        return "a stray SIGALRM %.0f s into the start: ended by the signal, no line of ours" % STRAY_AFTER


def body(nedor, planted, refusing, stalling):
    require_display()
    silent = SilentDisplay()
    try:
        no_answer = dict(os.environ, DISPLAY=silent.display)
        no_thread = dict(os.environ, LD_PRELOAD=refusing, LP_NUM_THREADS="4")
        no_graphics = dict(os.environ, LD_PRELOAD=stalling)
        cases = [
            ("a silent display", [nedor], no_answer, "the display to answer"),
            ("a silent display, SIGALRM blocked by the parent", [sys.executable, "-c", ALARM_BLOCKED, nedor],
             no_answer, "the display to answer"),
            ("a driver without its thread", [nedor], no_thread,
             "the OpenGL driver to make the window and its context"),
            ("a graphics set-up that never returns", [nedor], no_graphics, "the OpenGL driver to set up the graphics"),
            ("a start stopped before its first frame", [planted, "stall"], dict(os.environ),
             "the first frame to be shown"),
        ]
        with concurrent.futures.ThreadPoolExecutor(len(cases) + 1) as pool:
            stray = pool.submit(stray_alarm, nedor, no_answer)
            for line in pool.map(lambda case: stalled_start(*case), cases):
                print(line)
            print(stray.result())
    finally:
        silent.close()


if __name__ == "__main__":
    run_test(body, usage="PATH_TO_NEDOR PATH_TO_NEDOR_PLANTED_FAULT PATH_TO_REFUSING_LIBRARY PATH_TO_STALLING_LIBRARY")
