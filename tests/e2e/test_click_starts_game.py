"""The left button reaches the game: on the title screen the board stays empty until a
left click, and a click starts a game whose refill fills the bottom row of the board.

The bottom row's tile centres are at x = column x 55 - 13.75 for columns 1 to 9 and
y = 800 - 27.5. Before the click they show the sky (a decorative light may pass over
one or two); after the click every one of them is covered by a tile."""

import time

from e2e_lib import Game, Screenshot, check, close_to, require_display, run_test, tool, wait_until

CENTRES = [(int(column * 55 - 13.75), 772) for column in range(1, 10)]
SKY_AT_772 = (100, 175, 226)  # the sky gradient near the bottom edge
SKY_TOLERANCE = 12
FILL_WITHIN = 15.0  # seconds: 117 drops at one a frame, then the tiles settle


def covered(shot):
    return [xy for xy in CENTRES if not close_to(shot.pixel(*xy), SKY_AT_772, SKY_TOLERANCE)]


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
