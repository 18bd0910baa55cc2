"""The X server going away ends the game promptly: one line of the game's own on stderr
that says the display was lost, and a plain non-zero exit code; never a hang, a spin or a
crash. The game runs on an X server of the test's own, which the test then kills."""

import os
import time

from e2e_lib import Game, OwnDisplay, check, run_test

EXIT_WITHIN = 2.0  # seconds


def body(nedor):
    with OwnDisplay() as own:
        os.environ["DISPLAY"] = own.display
        with Game(nedor, env=own.env) as game:
            game.find_window()
            game.wait_drawn()
            game.click(300, 400)  # mid-game, tiles falling
            time.sleep(0.5)
            own.stop()
            started = time.monotonic()
            code = game.wait_exit(EXIT_WITHIN)
            check(code is not None, "the game still runs %.0f s after its display went away" % EXIT_WITHIN)
            took = time.monotonic() - started
            check(0 < code < 128, "exit code %d: expected a plain failure code" % code)
            lines = game.stderr_text().splitlines()
            check(len(lines) == 1, "expected one line on stderr, got %r" % lines)
            check(lines[0].startswith("nedor: ") and "display" in lines[0],
                  "the line %r does not say the display went away" % lines[0])
            print("exit code %d after %.2f s: %r" % (code, took, lines[0]))


if __name__ == "__main__":
    run_test(body)
