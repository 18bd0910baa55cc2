"""On a screen too small for 600 x 800 the game opens at the largest 3:4 size that fits,
draws the same scene scaled to it, and takes clicks where the player sees the tiles.

The test's own X server has a 1024 x 600 screen (a laptop's height): the window must be
450 x 600. The sky's gradient must run from its top colour to its bottom colour over the
window's height; after a click the board fills and every place shows a tile of level 1
at its scaled centre; a click on the scaled centre of a tile of a small group clears it
(the score changes), and Escape ends the game with 0."""

import os
import time

from e2e_lib import (HEIGHT, WIDTH, Game, OwnDisplay, backdrop_at, board_text, check, close_to, groups,
                     read_board, run_test, tile_centre, wait_until, window_geometry)

SCREEN = (1024, 600)
EXPECTED = (450, 600)
SKY_TOLERANCE = 8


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
            # Left of the board, where only the sky and the glow are drawn.
            for y in (2, height // 2, height - 3):
                check(close_to(first.pixel(3, y), backdrop_at(y / scale), SKY_TOLERANCE),
                      "the sky at window row %d is %s, expected %s: the scene is not scaled to the window"
                      % (y, first.pixel(3, y), tuple(round(c) for c in backdrop_at(y / scale))))

            game.click(width // 2, height // 2)
            board = None

            def full():
                nonlocal board
                shot = game.wait_still((0, 0, int(512 * scale), height), 45)
                if shot is None:
                    return False
                board = read_board(shot, scale)
                return all(place is not None and not place.startswith("?") for place in board.values())
            check(wait_until(full, 60, interval=0.5), "the scaled board did not fill: %s"
                  % (board_text(board) if board else "no still picture"))

            small = sorted((g for g in groups(board) if len(g) <= 6), key=len)
            check(small, "no group of 2 to 6 on the board %s" % board_text(board))
            before = game.wait_still((0, 0, width, int(80 * scale)), 10)
            target = min(small[0])
            game.click(*tile_centre(*target, scale))
            changed = wait_until(lambda: game.wait_still((0, 0, width, int(80 * scale)), 5).region(
                0, 0, width, int(80 * scale)) != before.region(0, 0, width, int(80 * scale)), 8, interval=0.3)
            check(changed, "a click on the scaled centre of the tile at %s (a group of %d) did not change the score"
                  % (target, len(small[0])))
            game.press_key("Escape")
            check(game.wait_exit(5) == 0, "Escape did not end the game with 0")
            print("window %d x %d, scene scaled by %.3f, a click on %s cleared its group" % (width, height, scale, target))


if __name__ == "__main__":
    run_test(body)
