"""The left button reaches the game: on the title screen the board stays empty until a
left click, and a click starts a game whose refill fills the bottom row of the board.

At the bottom row's tile centres (board_lib's tile_centre, row 0 of columns 1 to 9) the
sky shows before the click (a decorative light may pass over one or two); after the
click every one of them is covered by a tile."""

import time

from e2e_lib import (COLUMNS, Game, Screenshot, backdrop_at, check, close_to, require_display, run_test,
                     tile_centre, tool, wait_until)

CENTRES = [tile_centre(column, 0) for column in COLUMNS]
SKY_TOLERANCE = 12
FILL_WITHIN = 15.0  # seconds: 117 drops at one a frame, then the tiles settle


def covered(shot):
    return [xy for xy in CENTRES if not close_to(shot.pixel(*xy), backdrop_at(xy[1]), SKY_TOLERANCE)]


def body(nedor):
    require_display()
    with Game(nedor) as game:
        window = game.find_window()
        game.wait_drawn()
        time.sleep(2.0)
        shot = Screenshot(window)
        check(len(covered(shot)) <= 2,
              "before any click the bottom row already holds tiles at %s: %s"
              % (covered(shot), [shot.pixel(*xy) for xy in CENTRES]))

        tool("xdotool", "mousemove", "--window", str(window), "300", "400", "click", "1")
        shots = []
        wait_until(lambda: shots.append(Screenshot(window)) or len(covered(shots[-1])) == len(CENTRES),
                   FILL_WITHIN, interval=0.5)
        check(len(covered(shots[-1])) == len(CENTRES),
              "%.0f s after the click the bottom row is not full: tiles at %s of %s; pixels %s"
              % (FILL_WITHIN, covered(shots[-1]), CENTRES, [shots[-1].pixel(*xy) for xy in CENTRES]))
        check(game.proc.poll() is None, "the game ended after the click")


run_test(body)
