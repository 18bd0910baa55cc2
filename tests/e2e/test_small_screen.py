"""On a screen too small for 600 x 800 the game opens at the largest 3:4 size that fits,
draws the same scene scaled to it, and takes clicks where the player sees the tiles.

The test's own X server has a 1024 x 600 screen (a laptop's height): the window must be
450 x 600. The sky's gradient must run from its top colour to its bottom colour over the
window's height; after a click the board fills and every place shows a tile of level 1
at its scaled centre; a click on the scaled centre of a tile of a small group clears it
(the score changes), and Escape ends the game with 0."""

import os

from e2e_lib import WIDTH, Game, OwnDisplay, check, check_sky, clear_group, fill_board, run_test, window_geometry

SCREEN = (1024, 600)
EXPECTED = (450, 600)


def body(nedor):
    with OwnDisplay(*SCREEN) as own:
        os.environ["DISPLAY"] = own.display
        with Game(nedor, env=own.env) as game:
            window = game.find_window()
            first = game.wait_drawn()
            width, height, _ = window_geometry(window)
            check((width, height) == EXPECTED, "window %d x %d on a %d x %d screen, expected %d x %d"
                  % (width, height, SCREEN[0], SCREEN[1], EXPECTED[0], EXPECTED[1]))
            scale = width / WIDTH
            check_sky(first, (0, 0, width, height))

            board = fill_board(game, (0, 0, width, height))
            target = clear_group(game, board, (0, 0, width, height))
            game.press_key("Escape")
            check(game.wait_exit(5) == 0, "Escape did not end the game with 0")
            print("window %d x %d, scene scaled by %.3f, a click on %s cleared its group" % (width, height, scale, target))


if __name__ == "__main__":
    run_test(body)
