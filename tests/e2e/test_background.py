"""What the first screens show behind everything else: the sky gradient from
(0.2, 0.3, 0.5) at the top edge to (0.4, 0.7, 0.9) at the bottom edge, over the whole
600 x 800 window.

The top and bottom rows are sampled across the left part of the window, away from the
level meter at the right edge; the score line and the title text start 10 pixels down.
Decorative lights on the title screen rise from y 272 or lower and may pass over a
bottom sample now and then, so most samples, not all, must match.

Expected values are the gradient at the pixel centre (y + 0.5 of 800) with the warm glow
added over it (backdrop_at in e2e_lib): at the top row the glow adds about
(0.24, 0.21, 0.15), so the row reads about (112, 130, 166); at the bottom row its alpha
is practically 0 and the plain sky shows."""

from e2e_lib import HEIGHT, Game, Screenshot, backdrop_at, check, close_to, require_display, run_test, wait_until

TOLERANCE = 4  # 8-bit rounding and the rasteriser's interpolation
SAMPLE_XS = range(10, 500, 15)
ROWS = {0: backdrop_at(0), HEIGHT - 1: backdrop_at(HEIGHT - 1)}


def mismatches(shot):
    """A description of each row where too few samples match, empty when all is well."""
    found = []
    for y, expected in ROWS.items():
        samples = [shot.pixel(x, y) for x in SAMPLE_XS]
        matching = [p for p in samples if close_to(p, expected, TOLERANCE)]
        if len(matching) * 4 < len(samples) * 3:
            found.append("row %d: only %d of %d samples match %s; samples %s"
                         % (y, len(matching), len(samples), tuple(round(c) for c in expected), samples))
    return found


def body(nedor):
    require_display()
    with Game(nedor) as game:
        window = game.find_window()
        # The first frames, before the title screen's rising lights reach the top rows
        # (they start at y 272 or lower and take about a second to get there). A slow
        # machine gets a few more tries within half a second.
        shots = [game.wait_drawn()]
        wait_until(lambda: not mismatches(shots[-1]) or shots.append(Screenshot(window)), 0.5,
                   interval=0.1)
        problems = mismatches(shots[-1])
        check(not problems, "; ".join(problems))


run_test(body)
