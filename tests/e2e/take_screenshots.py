"""Takes the screenshots of the README and the metainfo from the real executable:
assets/screenshots/title.png, the title screen with its rising lights and the high-score
table, and assets/screenshots/play.png, a full board in play just after a click cleared
a group (its tiles rising, the score pop-up showing).

    python3 tests/e2e/take_screenshots.py build/nedor [OUTPUT_FOLDER]

The game runs in an Xvfb of the script's own (so the pictures are the same whatever
desktop it is run from: no window frame, no other windows), driven by xdotool and read
with xwd, as the end-to-end tests do. Without Xvfb, or when the game does not come up, it
prints one line saying why and exits with status 1.
"""

import os
import subprocess
import sys
import tempfile
import time

from e2e_lib import (HEIGHT, WIDTH, Game, OwnDisplay, Screenshot, TestFailure, board_text, check, groups,
                     read_board, tile_centre, wait_until)

BOARD_BOX = (0, 0, 512, HEIGHT)  # the board and the score line, left of the meter
SCORE_BOX = (200, 5, 400, 75)
TITLE_AFTER = 2.0  # seconds for the title screen's lights to rise
SETTLE_WITHIN = 60.0
CLEAR_SHOWN_AFTER = 0.6  # seconds between the clear and the picture of it
GROUP_SIZES = (4, 5, 3, 6)  # in this order of preference: small enough for no refill


def take_title(nedor, path, env):
    with Game(nedor, env=env) as game:
        window = game.find_window()
        game.wait_drawn()
        time.sleep(TITLE_AFTER)
        Screenshot(window).save_png(path)


def take_play(nedor, path, env):
    with Game(nedor, env=env) as game:
        window = game.find_window()
        game.wait_drawn()
        game.click(WIDTH // 2, HEIGHT // 2)
        # The refill lands and the title's lights fade.
        time.sleep(3)
        check(game.wait_still(BOARD_BOX, SETTLE_WITHIN) is not None,
              "the board did not come to rest within %.0f s" % SETTLE_WITHIN)
        # A small group near the middle, so the board stays full around the gap.
        shot = Screenshot(window)
        board = read_board(shot)
        found = groups(board)
        for size in GROUP_SIZES:
            fitting = sorted((g for g in found if len(g) == size),
                             key=lambda g: sum(abs(c - 5) + r for c, r in g))
            if fitting:
                break
        check(fitting, "no group of %s tiles on the board %s" % (GROUP_SIZES, board_text(board)))
        before = shot.region(*SCORE_BOX)
        game.click(*tile_centre(*min(fitting[0])))
        check(wait_until(lambda: Screenshot(window).region(*SCORE_BOX) != before, 5.0),
              "the click on a group of %d did not change the score" % len(fitting[0]))
        time.sleep(CLEAR_SHOWN_AFTER)
        Screenshot(window).save_png(path)


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: %s PATH_TO_NEDOR [OUTPUT_FOLDER]" % sys.argv[0], file=sys.stderr)
        sys.exit(2)
    nedor = os.path.abspath(sys.argv[1])
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[2] if len(sys.argv) == 3 else os.path.join(here, "..", "..", "assets", "screenshots")
    try:
        check(os.access(nedor, os.X_OK), "%s is not an executable" % nedor)
        os.makedirs(out, exist_ok=True)
        with OwnDisplay() as own:
            os.environ["DISPLAY"] = own.display
            # Written beside the target and moved over it, so a failure leaves the old
            # pictures in place.
            for name, take in (("title.png", take_title), ("play.png", take_play)):
                target = os.path.join(out, name)
                handle, temporary = tempfile.mkstemp(suffix=".png", dir=out)
                os.close(handle)
                try:
                    take(nedor, temporary, own.env)
                    os.chmod(temporary, 0o644)
                    os.replace(temporary, target)
                finally:
                    if os.path.exists(temporary):
                        os.remove(temporary)
                print("wrote %s" % os.path.normpath(target))
    except (TestFailure, OSError) as failure:
        print("take_screenshots: %s" % failure, file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
