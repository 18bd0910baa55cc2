"""A still picture is drawn once, and drawn again whenever the window loses it.

Once the board has come to rest the game stops drawing: its frames would be the same as
the picture on the screen. The window system can still take that picture away: here the
window is unmapped and mapped again, after which the X server has nothing of it (no
backing store) and asks the game to draw it again. The window must then show the same
picture as before, pixel for pixel, not black and not half a picture; and a click must
still clear a group.
"""

import time

from e2e_lib import HEIGHT, WIDTH, Game, check, require_display, run_test, tile_centre, tool

WHOLE = (0, 0, WIDTH, HEIGHT)
STILL_BOX = (0, 0, 512, HEIGHT)  # the board and the score line, left of the meter
SETTLE_WITHIN = 45.0  # the refill, then the title's last drops fade (the side light follows them)


def body(path):
    require_display()
    with Game(path) as game:
        game.find_window()
        game.wait_drawn()
        game.click(300, 400)
        before = game.wait_still(WHOLE, SETTLE_WITHIN)
        check(before is not None, "the picture did not come to rest within %s s" % SETTLE_WITHIN)
        whole_before = before.region(0, 0, before.width, before.height)

        for _ in range(2):
            tool("xdotool", "windowunmap", "--sync", str(game.window))
            time.sleep(0.5)
            tool("xdotool", "windowmap", "--sync", str(game.window))
            shot = game.wait_still(WHOLE, 10, interval=0.2, repeats=2)
            check(shot is not None, "the window did not settle after it was mapped again")
            whole = shot.region(0, 0, shot.width, shot.height)
            differing = sum(1 for a, b in zip(whole, whole_before) if a != b)
            check(differing == 0, "after the window was mapped again %d bytes of pixels differ from the picture "
                  "before (a black or stale window means the game did not draw it again)" % differing)

        # The game still plays: a click on some tile changes the picture (a group goes, or
        # at least its flash shows), and Escape ends it.
        for column in range(1, 10):
            game.click(*tile_centre(column, 0))
            time.sleep(0.3)
        after = game.wait_still(STILL_BOX, 30)
        check(after is not None, "the board did not settle after the clicks")
        check(after.region(*STILL_BOX) != before.region(*STILL_BOX), "nine clicks on the bottom row changed nothing")
        game.press_key("Escape")
        check(game.wait_exit(5) == 0, "Escape did not end the game with exit code 0")


if __name__ == "__main__":
    run_test(body)
