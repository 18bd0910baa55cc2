"""A window manager that forces the fixed-size window to another shape (twm resizing it
against its size hints) must not squash the scene: the scene is drawn at the largest 3:4
size inside the window, centred, the rest is bars of the background's colour, clicks on
the scene land on what is drawn there and clicks on a bar are ignored. Two shapes:

- 300 x 300, wider than the scene: the scene is 225 x 300 from x = 37, with bars left and
  right (columns 0 to 36 and 262 to 299);
- 300 x 600, taller than the scene: the scene is 300 x 400 from y = 100, with bars above
  and below (rows 0 to 99 and 500 to 599).

The bars must be the bar colour across, the scene's own edges must not be, and the sky
must run its gradient over the scene's height. Clicks on the bars must not start a game
(eight seconds later the board is not full, as it would be in a game); a click on the
scene starts one, the board fills, and a click on a tile of a small group in the scene's
lower half clears it."""

import os
import time

from e2e_lib import (SKY_TOP, Game, OwnDisplay, WindowManager, check, check_picture, check_sky, clear_group,
                     close_to, fill_board, read_board, run_test, tool, wait_until, window_geometry)

BAR = tuple(round(c * 255) for c in SKY_TOP)  # the clear colour: the sky's top colour
BAR_TOLERANCE = 2
SETTLED_AFTER = 8  # seconds: a game started by a click has filled its board by then

# The window twm forces, the scene's place in it (x, y, width, height), places on the bars
# to click, and the rows of the board (0 at the bottom) whose tiles the clear prefers.
CASES = [
    ((300, 300), (37, 0, 225, 300), [(10, 150)], range(0, 13)),
    ((300, 600), (0, 100, 300, 400), [(150, 50), (150, 550)], range(0, 5)),
]


def bar_pixels(forced, scene):
    """Pixels of the bars beside or above and below the scene, on a few lines across them."""
    x0, y0, width, height = scene
    if width < forced[0]:
        for y in (0, height // 2, height - 1):
            for x in list(range(0, x0)) + list(range(x0 + width, forced[0])):
                yield x, y
    if height < forced[1]:
        for x in (0, width // 2, width - 1):
            for y in list(range(0, y0)) + list(range(y0 + height, forced[1])):
                yield x, y


def forced_to(nedor, own, forced, scene, bar_clicks, lower_rows):
    with WindowManager(), Game(nedor, env=own.env) as game:
        window = game.find_window()
        game.wait_drawn()
        tool("xdotool", "windowsize", str(window), str(forced[0]), str(forced[1]))
        check(wait_until(lambda: window_geometry(window)[:2] == forced, 5, interval=0.1),
              "twm did not resize the window to %d x %d: it is %d x %d" % (forced + window_geometry(window)[:2]))
        time.sleep(0.5)
        shot = game.wait_drawn()

        for x, y in bar_pixels(forced, scene):
            check_picture(close_to(shot.pixel(x, y), BAR, BAR_TOLERANCE),
                          "pixel %d, %d is %s, not the bar colour %s" % (x, y, shot.pixel(x, y), BAR),
                          shot, "forced-bars")
        x0, y0, width, height = scene
        # The scene's bottom edge is the sky's light end: never the bar colour.
        for x, y in ((x0, y0 + height - 1), (x0 + width - 1, y0 + height - 1), (x0 + width // 2, y0 + height - 1)):
            check_picture(not close_to(shot.pixel(x, y), BAR, 20),
                          "the scene's pixel %d, %d shows the bar colour: the scene is not at %s" % (x, y, scene),
                          shot, "forced-edge")
        check_sky(shot, scene)

        for x, y in bar_clicks:
            game.click(x, y)
        time.sleep(SETTLED_AFTER)
        shot = game.wait_drawn()
        board = read_board(shot, width / 600, scene[:2])
        tiles = sum(1 for place in board.values() if place is not None and not place.startswith("?"))
        check_picture(tiles < len(board), "a click on a bar (%s) started a game: %d s later the board is full"
                      % (bar_clicks, SETTLED_AFTER), shot, "forced-bar-click")

        board = fill_board(game, scene)
        target = clear_group(game, board, scene, prefer=lambda tile: tile[1] in lower_rows)
        check(target[1] in lower_rows, "the cleared tile %s is not in the rows %s" % (target, lower_rows))
        game.press_key("Escape")
        check(game.wait_exit(5) == 0, "Escape did not end the game with 0")
        print("forced to %d x %d: scene %s, bars of %s, clicks on the bars at %s ignored, a click on %s cleared its"
              " group" % (forced + (scene, BAR, bar_clicks, target)))


def body(nedor):
    with OwnDisplay() as own:
        os.environ["DISPLAY"] = own.display
        for case in CASES:
            forced_to(nedor, own, *case)


if __name__ == "__main__":
    run_test(body)
