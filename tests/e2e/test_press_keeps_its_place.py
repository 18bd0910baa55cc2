"""A press clears the group where the button went down, even when the pointer moves on
at once, as a player flicking to the next target does.

With the board at rest, the test picks two small groups (2 to 6 tiles, so no refill
follows) whose tiles stand in different columns, and sends in one go: move to a tile of
the first, press, move to a tile of the second, release. The game gets the motion, the
press and the next motion together, in one frame. Once the board is still again, it is
the board before less the first group, the tiles above it fallen.

Then two presses in one go, on two more such groups: the game gets both in one frame, and
each clears its own group, one a step, so the board is the one before less both groups."""

from e2e_lib import (HEIGHT, Game, after_clear, board_text, check, groups, read_board, require_display,
                     run_test, tile_centre, tool)

STILL_BOX = (0, 0, 512, HEIGHT)  # the board and the score line, left of the meter
SETTLE_WITHIN = 45.0
CLEAR_SETTLES_WITHIN = 30.0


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
        seen = read_board(after)
        check(seen == after_clear(board, pressed),
              "after a press on %s and a move to %s at once the board is not the old one less the group "
              "pressed: before %s, seen %s" % (sorted(pressed), sorted(passed), board_text(board), board_text(seen)))
        print("pressed on %s, moved to %s at once: the group pressed went" % (sorted(pressed), sorted(passed)))

        board = seen
        small = sorted((g for g in groups(board) if 2 <= len(g) <= 6), key=lambda g: (len(g), min(g)))
        pairs = [(a, b) for a in small for b in small if not {c for c, r in a} & {c for c, r in b}]
        check(pairs, "no two small groups in different columns on the board %s" % board_text(board))
        first, second = pairs[0]
        (px, py), (qx, qy) = tile_centre(*min(first)), tile_centre(*min(second))
        tool("xdotool", "mousemove", "--window", str(window), str(px), str(py), "mousedown", "1", "mouseup", "1",
             "mousemove", "--window", str(window), str(qx), str(qy), "mousedown", "1", "mouseup", "1")
        after = game.wait_still(STILL_BOX, CLEAR_SETTLES_WITHIN)
        check(after is not None, "the board did not come to rest after two presses")
        seen = read_board(after)
        check(seen == after_clear(board, first | second),
              "after two presses at once on %s and %s the board is not the old one less both groups: before %s,"
              " seen %s" % (sorted(first), sorted(second), board_text(board), board_text(seen)))
        print("two presses at once on %s and %s: both groups went" % (sorted(first), sorted(second)))
        game.press_key("Escape")
        check(game.wait_exit(5) == 0, "Escape did not end the game with 0")


if __name__ == "__main__":
    run_test(body)
