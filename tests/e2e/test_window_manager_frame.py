"""A window manager that frames the window without saying how large the frame is (twm sets
no _NET_FRAME_EXTENTS) must not leave part of the board off the screen.

On an 800 x 600 screen under twm the window first opens at the largest 3:4 size for the
whole screen's height (450 x 600); twm then adds its title bar and places the window lower
down. The game must see that and fit again: the client area must lie wholly on the screen,
still 3:4, the scene drawn at its scale, and a click on a tile of the bottom row (the row
that used to be off the screen) must clear that tile's group."""

import os

from e2e_lib import (WIDTH, Game, OwnDisplay, WindowManager, check, check_sky, clear_group, fill_board, run_test,
                     sky_rows, wait_until, window_on_root)

SCREEN = (800, 600)


def body(nedor):
    with OwnDisplay(*SCREEN) as own:
        os.environ["DISPLAY"] = own.display
        with WindowManager(), Game(nedor, env=own.env) as game:
            window = game.find_window()
            game.wait_drawn()

            def on_screen():
                x, y, width, height = window_on_root(window)
                return x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1]
            wait_until(on_screen, 5, interval=0.2)
            x, y, width, height = window_on_root(window)
            check(on_screen(), "the client area %d x %d at %d, %d reaches off the %d x %d screen"
                  % (width, height, x, y, SCREEN[0], SCREEN[1]))
            check(width * 4 == height * 3, "the window is %d x %d, not 3:4" % (width, height))
            check(height < SCREEN[1], "the window is %d high: no room was left for twm's title bar" % height)
            scene = (0, 0, width, height)
            # The window manager's move and the game's next picture at the new size come
            # apart: on a loaded machine the screen can still show the frame drawn before.
            wait_until(lambda: not sky_rows(game.wait_drawn(), scene), 10, interval=0.3)
            check_sky(game.wait_drawn(), scene)

            board = fill_board(game, scene)
            target = clear_group(game, board, scene, prefer=lambda tile: tile[1] == 0)
            game.press_key("Escape")
            check(game.wait_exit(5) == 0, "Escape did not end the game with 0")
            print("client area %d x %d at %d, %d, scaled by %.3f; a click on %s cleared its group"
                  % (width, height, x, y, width / WIDTH, target))


if __name__ == "__main__":
    run_test(body)
