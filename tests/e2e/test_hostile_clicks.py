"""A minute of clicks no player would make, then Escape: the game must end with 0,
print nothing, and hold its memory level.

For 60 seconds after the first click the test clicks at random: on the board, on the
meter, outside the window (on the root window, which the game must not notice), and in
bursts of 20 to 50 clicks with no delay between them; now and then it pauses. The
process's resident memory once the driver has made what the game's drawing needs is
compared with the memory at the end: it may not grow by more than a few megabytes.

What the drawing needs is made in the first 10 seconds, and again the first time the
frame budget draws the scene smaller than the window (on a loaded machine): the driver
then makes an image to draw into and its code for drawing there, several megabytes made
once. The game (nedor_drawing_sizes, the real game printing each new drawing size) says
when that happens; the memory is then read again 2 seconds later, and the clicks go on
for at least 50 seconds after the reading. The game runs on an X server of the test's
own, so no click lands on anything else."""

import os
import random
import time

from e2e_lib import Game, OwnDisplay, check, process_status, run_test, tool

DURATION = 60.0  # seconds of hostile clicks, at the least
SETTLE_AFTER = 10.0  # seconds after which memory should stay level
SMALLER_SETTLE = 2.0  # seconds after the first smaller drawing after which it should
CLICKS_AFTER_SETTLING = 50.0  # seconds of clicks at the least after the memory is read
GROWTH_LIMIT_KB = 6 * 1024
FULL_SIZE = (600, 800)


def first_smaller_drawing(game):
    """The seconds since the game's first frame at which it first drew the scene smaller
    than its 600 x 800 window, or None while it has not."""
    for line in game.stdout_text().splitlines():
        fields = line.split()
        if len(fields) >= 3 and (int(fields[1]), int(fields[2])) != FULL_SIZE:
            return float(fields[0])
    return None


def body(nedor):
    rng = random.Random(20261215)
    with OwnDisplay() as own, Game(nedor, env=own.env) as game:
        os.environ["DISPLAY"] = own.display
        window = game.find_window()
        game.wait_drawn()
        game.click(300, 400)
        started = time.monotonic()
        early = None
        read_at = settle_at = SETTLE_AFTER
        smaller = None
        clicks = bursts = outside = 0
        while time.monotonic() - started < max(DURATION, read_at + CLICKS_AFTER_SETTLING):
            now = time.monotonic() - started
            if smaller is None:
                smaller = first_smaller_drawing(game)
                if smaller is not None:
                    settle_at = max(settle_at, now + SMALLER_SETTLE)
            if (early is None or settle_at > read_at) and now >= settle_at:
                early = process_status(game.proc.pid, "VmRSS")
                read_at = now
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
        when = "first drawn smaller at %.1f s" % smaller if smaller is not None else "never drawn smaller"
        check(late - early <= GROWTH_LIMIT_KB, "resident memory grew from %d kB after %.0f s to %d kB at the end (%s)"
              % (early, read_at, late, when))
        print("%d clicks in the window (%d bursts), %d outside; resident memory %d kB after %.0f s, %d kB at the end"
              " after %.0f s; the scene %s" % (clicks, bursts, outside, early, read_at, late,
                                                time.monotonic() - started, when))


if __name__ == "__main__":
    run_test(body)
