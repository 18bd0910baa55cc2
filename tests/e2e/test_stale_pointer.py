"""A click uses where the pointer is now, even when the window moved under a pointer
that did not move (under a window manager no motion event reaches the game then). The
game runs on an X server of the test's own with a window manager.

With the board at rest, the pointer is parked over the meter, right of the board, where
a click does nothing. Then the window moves right under it until the pointer stands over
a tile of a small group, and the button is pressed without moving the pointer: the group
must go (the score changes). A game that still believed the old position would click on
the meter and nothing would happen."""

import os
import time

from e2e_lib import (HEIGHT, WIDTH, Game, OwnDisplay, WindowManager, board_text, check, groups, read_board,
                     run_test, settles_otherwise, tile_centre, tool)

PARK_X = 560  # over the meter: a click there does nothing
STILL_BOX = (0, 0, 512, HEIGHT)
SCORE_BOX = (0, 0, 512, 80)


def WindowManager_on(own):
    os.environ["DISPLAY"] = own.display
    return WindowManager()


def window_origin(window):
    out = tool("xdotool", "getwindowgeometry", str(window))
    position = out.split("Position:")[1].split()[0]
    x, y = position.split(",")
    return int(x), int(y)


def body(nedor):
    with OwnDisplay() as own, WindowManager_on(own), Game(nedor, env=own.env) as game:
        window = game.find_window()
        game.wait_drawn()
        game.click(WIDTH // 2, HEIGHT // 2)
        shot = game.wait_still(STILL_BOX, 45)
        check(shot is not None, "the board did not come to rest")
        board = read_board(shot)
        small = sorted((g for g in groups(board) if len(g) <= 6), key=len)
        check(small, "no group of 2 to 6 on the board %s" % board_text(board))
        target = min(small[0])
        tx, ty = tile_centre(*target)

        # Park the pointer over the meter, on the tile's row.
        tool("xdotool", "mousemove", "--window", str(window), str(PARK_X), str(ty))
        time.sleep(0.3)
        before = game.wait_still(SCORE_BOX, 5)
        x0, y0 = window_origin(window)
        tool("xdotool", "windowmove", "--sync", str(window), str(x0 + PARK_X - tx), str(y0))
        time.sleep(0.5)
        tool("xdotool", "click", "1")  # where the pointer is, without moving it
        check(settles_otherwise(game, SCORE_BOX, before), "the click after the window moved under the pointer did not clear the group at %s" % (target,))
        game.press_key("Escape")
        check(game.wait_exit(5) == 0, "Escape did not end the game with 0")
        print("the window moved %d px under the pointer; the click cleared the group at %s" % (PARK_X - tx, target))


if __name__ == "__main__":
    run_test(body)
