"""The two ways out: Escape, and the window's close request (what a window manager sends
when its close button is pressed). Either ends the game with exit code 0 after the frame
in which it arrives; without them the game keeps running."""

import time

from e2e_lib import Game, check, require_display, run_test

EXIT_WITHIN = 2.0  # seconds


def by_escape(game):
    game.press_key("Escape")


def by_close_request(game):
    game.request_close()


CASES = [("Escape", by_escape), ("close request", by_close_request)]


def body(nedor):
    require_display()
    for name, leave in CASES:
        with Game(nedor) as game:
            game.find_window()
            check(game.wait_exit(1.0) is None,
                  "%s case: the game ended by itself (code %s) before any input"
                  % (name, game.proc.returncode))
            leave(game)
            started = time.monotonic()
            code = game.wait_exit(EXIT_WITHIN)
            check(code is not None, "%s: the game still runs %.1f s later" % (name, EXIT_WITHIN))
            check(code == 0, "%s: exit code %d, expected 0; stderr: %r"
                  % (name, code, game.stderr_text()))
            check(game.stderr_text() == "", "%s: unexpected stderr %r" % (name, game.stderr_text()))
            print("%s: exit code 0 after %.2f s" % (name, time.monotonic() - started))


run_test(body)
