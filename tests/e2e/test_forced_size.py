"""A window manager that forces the fixed-size window to another shape (twm resizing it to
300 x 300 against its size hints) must not squash the scene: the scene is drawn at the
largest 3:4 size inside the window, centred, the rest is bars of the background's colour,
clicks on the scene land on what is drawn there and clicks on a bar are ignored.

In a 300 x 300 window the scene is 225 x 300 from x = 37: columns 0 to 36 and 262 to 299
must be the bar colour from top to bottom, the scene's own edge columns must not be, and
the sky must run its gradient over the scene's height. A click on a bar must not start a
game (eight seconds later the board is not full, as it would be in a game); a click on
the scene starts one, the board fills, and a click on a tile of a small group clears it."""

import os
import time

from e2e_lib import (SKY_TOP, Game, OwnDisplay, WindowManager, check, check_picture, check_sky, clear_group,
                     close_to, fill_board, read_board, run_test, tool, wait_until, window_geometry)

FORCED = (300, 300)
SCENE = (37, 0, 225, 300)  # x, y, width, height in the window
BAR = tuple(round(c * 255) for c in SKY_TOP)  # the clear colour: the sky's top colour
BAR_TOLERANCE = 2
SETTLED_AFTER = 8  # seconds: a game started by a click has filled its board by then


def body(nedor):
    with OwnDisplay() as own:
        os.environ["DISPLAY"] = own.display
        with WindowManager(), Game(nedor, env=own.env) as game:
            window = game.find_window()
            game.wait_drawn()
            tool("xdotool", "windowsize", str(window), str(FORCED[0]), str(FORCED[1]))
            check(wait_until(lambda: window_geometry(window)[:2] == FORCED, 5, interval=0.1),
                  "twm did not resize the window to %d x %d: it is %d x %d" % (FORCED + window_geometry(window)[:2]))
            time.sleep(0.5)
            shot = game.wait_drawn()

            x0, _, width, height = SCENE
            for y in (0, height // 2, height - 1):
                for x in list(range(0, x0)) + list(range(x0 + width, FORCED[0])):
                    check_picture(close_to(shot.pixel(x, y), BAR, BAR_TOLERANCE),
                                  "pixel %d, %d is %s, not the bar colour %s" % (x, y, shot.pixel(x, y), BAR),
                                  shot, "forced-bars")
            for x in (x0, x0 + width - 1):
                check_picture(not close_to(shot.pixel(x, height - 1), BAR, 20),
                              "the scene's edge column %d shows the bar colour: the scene is not %d wide"
                              % (x, width), shot, "forced-edge")
            check_sky(shot, SCENE)

            game.click(10, height // 2)
            time.sleep(SETTLED_AFTER)
            shot = game.wait_drawn()
            board = read_board(shot, width / 600, SCENE[:2])
            tiles = sum(1 for place in board.values() if place is not None and not place.startswith("?"))
            check_picture(tiles < len(board), "a click on the bar started a game: %d s later the board is full"
                          % SETTLED_AFTER, shot, "forced-bar-click")

            board = fill_board(game, SCENE)
            target = clear_group(game, board, SCENE)
            game.press_key("Escape")
            check(game.wait_exit(5) == 0, "Escape did not end the game with 0")
            print("forced to %d x %d: scene %s, bars of %s, a click on the bar ignored, a click on %s cleared its group"
                  % (FORCED + (SCENE, BAR, target)))


if __name__ == "__main__":
    run_test(body)
