"""A short game in the real window: a click on the title screen starts a game, the refill
fills the board, a click on a linked tile clears its group, and Escape ends the program.

1. After the click on the title screen the board fills and comes to rest. Then all 117
   places (columns 1 to 9, rows 0 to 12, at the centres board_lib's tile_centre gives)
   hold a tile in one of level 1's colours: BLUE (0.1, 0.2, 1), CYAN (0.1, 0.9, 1) or
   PURPLE (0.6, 0.2, 1). A tile's centre pixel is
   read by its hue, after taking off what the additive warm glow adds at that height;
   the body's gradient toward its dark shadow colour still turns the hue by up to about
   12 degrees (purple), and the palette hues lie 37 and 47 degrees apart.
2. Groups are the tiles of one colour joined through side-by-side or stacked neighbours.
   The test takes the smallest group of 2 to 6 tiles (more than 6 would start a refill),
   checks that a link light bridges two of its tiles (the middle of their shared edge
   shines at least 0.7 times as bright as their centres; between tiles of different
   colours it is 0.6 or less), and clicks one of the two.
3. The score line changes from its "0" within a few seconds. Once the board is still
   again, every column has lost exactly the group's tiles in it, the tiles above them
   have fallen into their places in the same colour order, and the freed places at the
   top of those columns show the sky under the glow. The score now shows the group's
   points, n x (n div 4 + 1), centred on the window.
4. Escape ends the program with exit code 0 within 2 seconds.
"""

import time

from e2e_lib import (HEIGHT, WIDTH, Game, Screenshot, after_clear, backdrop_at,
                     board_text, check, check_picture, close_to, excess, glow_at, groups,
                     light_at, neighbours, read_board, require_display, run_test, tile_centre,
                     wait_until)

LINK_RATIO = 0.7

STILL_BOX = (0, 0, 512, HEIGHT)  # the board and the score line, left of the meter
SCORE_BOX = (200, 5, 400, 75)  # the score line at the top
LIT = 20  # a score text pixel lies this much above the sky in every channel
DIGIT_WIDTHS = (44, 20, 33, 36, 37, 39, 40, 39, 34, 37)  # glyphs 0 to 9, in pixels

SETTLE_WITHIN = 45.0  # seconds: 117 drops, one a frame, then the title's last lights fade
SCORE_WITHIN = 5.0
CLEAR_SETTLES_WITHIN = 30.0  # the cleared tiles rise and fade for about 7.7 s
EXIT_WITHIN = 2.0


def unfilled(board):
    """The places that show no tile of the palette."""
    return sorted((place, what) for place, what in board.items()
                  if what is None or what.startswith("?"))


def choose(board):
    """The smallest group of 2 to 6 tiles (one of 7 or more would start a refill) and the
    first pair of neighbours in it."""
    choices = sorted((g for g in groups(board) if len(g) <= 6), key=lambda g: (len(g), min(g)))
    check(choices, "no group of 2 to 6 tiles on the board %s" % board_text(board))
    group = choices[0]
    return group, min((a, b) for a in group for b in neighbours(a) if b in group)


def link_light(shot, a, b):
    """How bright the middle of the shared edge of places a and b is, relative to the
    dimmer of their centres (brightest channel, the glow taken off)."""
    (xa, ya), (xb, yb) = tile_centre(*a), tile_centre(*b)
    middle = light_at(shot, (xa + xb) // 2, (ya + yb) // 2)
    return max(middle) / min(max(light_at(shot, xa, ya)), max(light_at(shot, xb, yb)))


def points(n):
    return n * (n // 4 + 1)


def text_span(shot):
    """The first and last columns of the score line that hold text, or None."""
    x0, y0, x1, y1 = SCORE_BOX
    columns = [x for x in range(x0, x1)
               if any(min(excess(shot.pixel(x, y), backdrop_at(y))) >= LIT for y in range(y0, y1))]
    return (columns[0], columns[-1]) if columns else None


def score_problem(shot, value):
    """What is wrong with the score line as a picture of value, or None. The text is
    centred on the window, and its glyphs lie within their cells."""
    text = str(value)
    width = sum(DIGIT_WIDTHS[int(d)] for d in text) + len(text) - 1
    left, right = WIDTH / 2 - width / 2, WIDTH / 2 + width / 2
    span = text_span(shot)
    if span is None or span[0] < left - 2 or span[1] > right + 2 or span[1] - span[0] < 0.5 * width:
        return ("the score line should show %s (x %.1f to %.1f); text seen at x %s"
                % (text, left, right, span))
    return None


def settle(game, timeout, good):
    """Waits until the picture left of the meter stops changing and good(shot) holds,
    within timeout seconds (a game stalled for a moment by a busy machine looks still
    too, so a still picture that is not good is waited past). Returns the last still
    screenshot, or None, and whether it was good."""
    deadline = time.monotonic() + timeout
    shot = None
    while time.monotonic() < deadline:
        still = game.wait_still(STILL_BOX, deadline - time.monotonic())
        if still is None:
            break
        shot = still
        if good(shot):
            return shot, True
    return shot, False


def body(nedor):
    require_display()
    with Game(nedor) as game:
        window = game.find_window()
        game.wait_drawn()
        game.click(WIDTH // 2, HEIGHT // 2)
        started = time.monotonic()

        # 1. The refill comes to rest, and the title's last lights have faded. A picture
        # that is still only because a busy machine stalled the game for a moment may
        # show tiles still bouncing (no link lights yet), so the wait goes on until the
        # board is full, the score reads 0 and the chosen pair is linked, or time is up.
        def ready(shot):
            board = read_board(shot)
            return (not unfilled(board) and score_problem(shot, 0) is None
                    and link_light(shot, *choose(board)[1]) >= LINK_RATIO)
        shot, _ = settle(game, SETTLE_WITHIN, ready)
        check(shot is not None, "the picture is still changing %.0f s after the game started"
              % SETTLE_WITHIN)
        settled = time.monotonic() - started
        board = read_board(shot)
        wrong = unfilled(board)
        check_picture(not wrong, "after the refill not every place holds a tile of level 1's "
                      "colours; (column, row): %s; board %s" % (wrong[:10], board_text(board)),
                      shot, "nedor-play-refill")
        print("board full and at rest after %.1f s: %s" % (settled, board_text(board)))
        problem = score_problem(shot, 0)
        check_picture(problem is None, "before any clear: %s" % problem, shot, "nedor-play-zero")
        zero = shot

        # 2. The smallest group that does not start a refill, and a linked pair in it.
        group, pair = choose(board)
        ratio = link_light(shot, *pair)
        check_picture(ratio >= LINK_RATIO,
                      "no link light between the %s tiles at %s and %s: the middle of their "
                      "edge shines %.2f times their centres, expected %.2f or more"
                      % (board[pair[0]], pair[0], pair[1], ratio, LINK_RATIO), shot,
                      "nedor-play-link")

        # 3. The click clears the group.
        game.click(*tile_centre(*pair[0]))
        clicked = time.monotonic()
        changed = wait_until(lambda: Screenshot(window).region(*SCORE_BOX) != zero.region(*SCORE_BOX),
                             SCORE_WITHIN, interval=0.05)
        check(changed, "the score line still shows its 0 picture %.0f s after clicking the %s "
              "tile at %s of a group of %d" % (SCORE_WITHIN, board[pair[0]], pair[0], len(group)))
        score_changed = time.monotonic() - clicked

        expected = after_clear(board, group)
        shot, _ = settle(game, CLEAR_SETTLES_WITHIN,
                         lambda shot: read_board(shot) == expected
                         and score_problem(shot, points(len(group))) is None)
        check(shot is not None, "the picture is still changing %.0f s after the click"
              % CLEAR_SETTLES_WITHIN)
        cleared = time.monotonic() - clicked
        now = read_board(shot)
        different = sorted((place, expected[place], now[place]) for place in now
                           if now[place] != expected[place])
        check_picture(not different,
                      "after clearing the group %s the board is not the old one less the group "
                      "with the tiles above fallen; (place, expected, seen): %s; before %s, "
                      "expected %s, seen %s" % (sorted(group), different[:10], board_text(board),
                                                board_text(expected), board_text(now)),
                      shot, "nedor-play-cleared")

        problem = score_problem(shot, points(len(group)))
        check_picture(problem is None and shot.region(*SCORE_BOX) != zero.region(*SCORE_BOX),
                      "after a group of %d: %s" % (len(group), problem or "the score line still "
                                                   "shows its 0 picture"),
                      shot, "nedor-play-score")
        print("clicked %s at %s, a group of %d: score line changed after %.2f s, picture "
              "still again after %.1f s with the score %d at x %s"
              % (board[pair[0]], pair[0], len(group), score_changed, cleared,
                 points(len(group)), text_span(shot)))

        # 4. Escape.
        check(game.proc.poll() is None, "the game ended during play (code %s); stderr %r"
              % (game.proc.returncode, game.stderr_text()))
        game.press_key("Escape")
        pressed = time.monotonic()
        code = game.wait_exit(EXIT_WITHIN)
        check(code is not None, "the game still runs %.0f s after Escape" % EXIT_WITHIN)
        check(code == 0, "Escape: exit code %d, expected 0; stderr %r" % (code, game.stderr_text()))
        print("Escape: exit code 0 after %.2f s" % (time.monotonic() - pressed))


run_test(body)
