"""A start that cannot finish ends the game with one line of ours and exit code 1 once the
start's watch has waited its 20 s, whatever stopped it, and the line names what the start
was waiting for:

- a display that takes the connection and never answers (a socket of this test's own,
  named as a display);
- the OpenGL driver waiting for a thread it could not make, as when memory is short
  (driver_thread_refused.so preloaded refuses the driver's first thread);
- a start stopped just before its first frame (nedor_planted_fault stall).

The three run side by side. Each must end neither before the watch's time (something else
ended it) nor long after it.

    python3 test_start_stalls.py PATH_TO_NEDOR PATH_TO_NEDOR_PLANTED_FAULT PATH_TO_REFUSING_LIBRARY
"""

import concurrent.futures
import os
import socket
import threading
import time

from e2e_lib import Game, check, require_display, run_test

WATCH_SECONDS = 20
LATE = 15  # seconds past the watch's time that a loaded machine may take to end it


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


def body(nedor, planted, refusing):
    require_display()
    silent = SilentDisplay()
    try:
        no_answer = dict(os.environ, DISPLAY=silent.display)
        no_thread = dict(os.environ, LD_PRELOAD=refusing, LP_NUM_THREADS="4")
        cases = [
            ("a silent display", [nedor], no_answer, "the display to answer"),
            ("a driver without its thread", [nedor], no_thread,
             "the OpenGL driver to make the window and its context"),
            ("a start stopped before its first frame", [planted, "stall"], dict(os.environ),
             "the first frame to be shown"),
        ]
        with concurrent.futures.ThreadPoolExecutor(len(cases)) as pool:
            for line in pool.map(lambda case: stalled_start(*case), cases):
                print(line)
    finally:
        silent.close()


if __name__ == "__main__":
    run_test(body, usage="PATH_TO_NEDOR PATH_TO_NEDOR_PLANTED_FAULT PATH_TO_REFUSING_LIBRARY")
