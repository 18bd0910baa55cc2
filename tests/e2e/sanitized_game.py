"""The real game built with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
plays a short game: the title, the click that starts a game, the refill, a few clicks on
the board, and Escape. It must end with 0 and with no report of any of the three on
stderr. Leaks inside the OpenGL driver or the X libraries are listed, each with a reason,
in sanitizer_suppressions.txt; the driver is kept loaded until exit (keep_driver_loaded.c)
so that its frames stay readable.

    python3 sanitized_game.py PATH_TO_SANITIZED_NEDOR PATH_TO_KEEP_LOADED_LIBRARY
"""

import os
import random
import time

from e2e_lib import Game, check, require_display, run_test, tile_centre

HERE = os.path.dirname(os.path.abspath(__file__))
REPORTS = ("AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer")


def body(nedor, keep_loaded):
    require_display()
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=1:halt_on_error=1:abort_on_error=0"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
    env["LSAN_OPTIONS"] = "suppressions=%s:print_suppressions=0" % os.path.join(HERE, "sanitizer_suppressions.txt")
    env["LD_PRELOAD"] = keep_loaded
    rng = random.Random(7)
    with Game(nedor, env=env) as game:
        game.find_window(timeout=60)
        game.wait_drawn(timeout=60)
        game.click(300, 400)
        time.sleep(8)  # the refill, slower under the sanitizers
        for _ in range(12):
            game.click(*tile_centre(rng.randint(1, 9), rng.randint(0, 12)))
            time.sleep(0.4)
        time.sleep(2)
        game.press_key("Escape")
        code = game.wait_exit(60)
        err = game.stderr_text()
        reports = [line for line in err.splitlines() if any(word in line for word in REPORTS)]
        check(not reports, "sanitizer reports:\n%s" % err[-4000:])
        check(code == 0, "exit code %s; stderr:\n%s" % (code, err[-4000:]))
        check(err == "", "unexpected stderr: %r" % err[-2000:])
    print("a short game under the sanitizers: exit 0, no report")


if __name__ == "__main__":
    run_test(body, "PATH_TO_SANITIZED_NEDOR PATH_TO_KEEP_LOADED_LIBRARY")
