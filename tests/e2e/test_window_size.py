"""The window opens at the size the screen and the desktop's scale call for, draws the
same scene scaled to it, and takes clicks where the player sees the tiles. On a desktop
that scales (Xft.dpi 192: a content scale of 2) the window is the scene's size times the
scale where the work area holds it, else the largest 3:4 size that fits; on a screen too
small for 600 x 800 it is the largest 3:4 size that fits.

Cases, each on an X server of its own (with the Xft.dpi resource on its root window as a
desktop's settings leave it, where the case has one):
  - no scaling, a 1024 x 600 screen (a laptop's height): 450 x 600, and a whole game's click;
  - 192 dots an inch, a 1400 x 1700 screen: 1200 x 1600, and a whole game's click;
  - 192 dots an inch, a 1024 x 900 screen: the largest 3:4 size that fits, 675 x 900;
  - 144 dots an inch (a scale of 1.5), a 1024 x 1300 screen: 900 x 1200.
In each the sky's gradient runs from its top colour to its bottom colour over the window's
height; where a game is played the board fills, every place shows a tile of level 1 at its
scaled centre, a click on the scaled centre of a tile of a small group clears it, and
Escape ends the game with 0."""

import os

from e2e_lib import Game, OwnDisplay, check, check_sky, clear_group, fill_board, run_test, window_geometry

CASES = [
    # (dots an inch or None for no Xft.dpi, screen, expected window, play a group)
    (None, (1024, 600), (450, 600), True),
    (192, (1400, 1700), (1200, 1600), True),
    (192, (1024, 900), (675, 900), False),
    (144, (1024, 1300), (900, 1200), False),
]


def body(nedor):
    for dpi, screen, expected, play in CASES:
        name = "%s on %d x %d" % ("Xft.dpi %d" % dpi if dpi else "no scaling", screen[0], screen[1])
        resources = {"Xft.dpi": dpi} if dpi else {}
        with OwnDisplay(*screen, resources=resources) as own:
            os.environ["DISPLAY"] = own.display
            with Game(nedor, env=own.env) as game:
                window = game.find_window()
                first = game.wait_drawn()
                width, height, _ = window_geometry(window)
                check((width, height) == expected, "%s: the window is %d x %d, expected %d x %d"
                      % (name, width, height, expected[0], expected[1]))
                scene = (0, 0, width, height)
                check_sky(first, scene)
                played = ""
                if play:
                    board = fill_board(game, scene, timeout=90)
                    played = ", a click on %s cleared its group" % (clear_group(game, board, scene),)
                game.press_key("Escape")
                check(game.wait_exit(5) == 0, "%s: Escape did not end the game with 0" % name)
                print("%s: window %d x %d%s" % (name, width, height, played))


if __name__ == "__main__":
    run_test(body)
