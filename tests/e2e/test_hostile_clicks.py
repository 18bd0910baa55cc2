"""A minute of clicks no player would make, then Escape: the game must end with 0,
print nothing, and hold its memory level.

For 60 seconds after the first click the test clicks at random: on the board, on the
meter, outside the window (on the root window, which the game must not notice), and in
bursts of 20 to 50 clicks with no delay between them; now and then it pauses. The
process's resident memory after the first 10 seconds (once the driver has made what the
game's drawing needs) is compared with the memory at the end: it may not grow by more
than a few megabytes. The game runs on an X server of the test's own, so no click lands
on anything else."""

import os
import random
import time

from e2e_lib import Game, OwnDisplay, check, process_status, run_test, tool

DURATION = 60.0  # seconds of hostile clicks
SETTLE_AFTER = 10.0  # seconds after which memory should stay level
GROWTH_LIMIT_KB = 6 * 1024


def body(nedor):
    rng = random.Random(20261215)
    with OwnDisplay() as own, Game(nedor, env=own.env) as game:
        os.environ["DISPLAY"] = own.display
        window = game.find_window()
        game.wait_drawn()
        game.click(300, 400)
        started = time.monotonic()
        early = None
        clicks = bursts = outside = 0
        while time.monotonic() - started < DURATION:
            if early is None and time.monotonic() - started >= SETTLE_AFTER:
                early = process_status(game.proc.pid, "VmRSS")
            roll = rng.random()
            if roll < 0.1:
                n = rng.randint(20, 50)
                tool("xdotool", "mousemove", "--window", str(window), str(rng.randint(20, 500)),
                     str(rng.randint(60, 790)), "click", "--repeat", str(n), "--delay", "0", "1")
                clicks += n
                bursts += 1
            elif roll < 0.2:
                tool("xdotool", "mousemove", str(rng.randint(700, 1000)), str(rng.randint(0, 880)), "click", "1")
                outside += 1
            elif roll < 0.25:
                time.sleep(rng.uniform(0.5, 2.0))
            else:
                x = rng.randint(0, 599) if rng.random() < 0.8 else rng.randint(520, 599)
                game.click(x, rng.randint(0, 799))
                clicks += 1
            check(game.proc.poll() is None, "the game ended during the clicks (code %s); stderr %r"
                  % (game.proc.returncode, game.stderr_text()))
        late = process_status(game.proc.pid, "VmRSS")
        game.press_key("Escape")
        code = game.wait_exit(5)
        check(code == 0, "exit code %s after Escape" % code)
        check(game.stderr_text() == "", "stderr: %r" % game.stderr_text())
        check(early is not None and late is not None, "could not read the game's memory")
        check(late - early <= GROWTH_LIMIT_KB, "resident memory grew from %d kB after %.0f s to %d kB at the end"
              % (early, SETTLE_AFTER, late))
        print("%d clicks in the window (%d bursts), %d outside; resident memory %d kB after %.0f s, %d kB at the end"
              % (clicks, bursts, outside, early, SETTLE_AFTER, late))


if __name__ == "__main__":
    run_test(body)
