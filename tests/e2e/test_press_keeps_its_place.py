"""A press clears the group where the button went down, even when the pointer moves on
at once, as a player flicking to the next target does.

With the board at rest, the test picks two small groups (2 to 6 tiles, so no refill
follows) whose tiles stand in different columns, and sends in one go: move to a tile of
the first, press, move to a tile of the second, release. The game gets the motion, the
press and the next motion together, in one frame. Once the board is still again, the
first group's tiles have gone from their columns and the second group is whole."""

from e2e_lib import (HEIGHT, Game, board_text, check, groups, read_board, require_display, run_test,
                     tile_centre, tool)

STILL_BOX = (0, 0, 512, HEIGHT)  # the board and the score line, left of the meter
SETTLE_WITHIN = 45.0
CLEAR_SETTLES_WITHIN = 30.0


def heights(board):
    """The number of tiles in each column."""
    count = {}
    for (column, row), what in board.items():
        if what is not None and not what.startswith("?"):
            count[column] = count.get(column, 0) + 1
    return count


def footprint(group):
    """How many of the group's tiles stand in each column."""
    count = {}
    for column, row in group:
        count[column] = count.get(column, 0) + 1
    return count


def body(nedor):
    require_display()
    with Game(nedor) as game:
        window = game.find_window()
        game.wait_drawn()
        game.click(300, 400)
        shot = game.wait_still(STILL_BOX, SETTLE_WITHIN)
        check(shot is not None, "the board did not come to rest")
        board = read_board(shot)
        small = sorted((g for g in groups(board) if 2 <= len(g) <= 6), key=lambda g: (len(g), min(g)))
        pairs = [(a, b) for a in small for b in small
                 if not {c for c, r in a} & {c for c, r in b}]
        check(pairs, "no two small groups in different columns on the board %s" % board_text(board))
        pressed, passed = pairs[0]
        (px, py), (qx, qy) = tile_centre(*min(pressed)), tile_centre(*min(passed))

        tool("xdotool", "mousemove", "--window", str(window), str(px), str(py), "mousedown", "1",
             "mousemove", "--window", str(window), str(qx), str(qy), "mouseup", "1")

        after = game.wait_still(STILL_BOX, CLEAR_SETTLES_WITHIN)
        check(after is not None, "the board did not come to rest after the press")
        before_heights, after_heights = heights(board), heights(read_board(after))
        expected = dict(before_heights)
        for column, n in footprint(pressed).items():
            expected[column] -= n
        # A full board's columns hold 13 tiles and the groups at most 6: none empties, so
        # no column moves.
        check(after_heights == expected,
              "after a press on %s and a move to %s the columns hold %s, not %s (the group pressed gone)"
              % (sorted(pressed), sorted(passed), after_heights, expected))
        game.press_key("Escape")
        check(game.wait_exit(5) == 0, "Escape did not end the game with 0")
        print("pressed on %s, moved to %s at once: the group pressed went" % (sorted(pressed), sorted(passed)))


if __name__ == "__main__":
    run_test(body)
