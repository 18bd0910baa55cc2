"""What the first screens show behind everything else: the sky gradient from
(0.2, 0.3, 0.5) at the top edge to (0.4, 0.7, 0.9) at the bottom edge, over the whole
600 x 800 window.

The top and bottom rows are sampled across the left part of the window, away from the
level meter at the right edge; the score line and the title text start 10 pixels down.
Decorative lights on the title screen rise from y 272 or lower and may pass over a
bottom sample now and then, so most samples, not all, must match.

Expected values are the gradient at the pixel centre (y + 0.5 of 800). Over the top row
the warm glow, drawn additively with colour (0.8, 0.7, 0.5) and alpha 0.3 there (fading to
0 at the bottom), adds (0.24, 0.21, 0.15): the top row then reads about (112, 130, 166).
Either the plain sky or the sky with the glow is accepted there; at the bottom row the
glow's alpha is practically 0, so the plain sky is expected."""

from e2e_lib import HEIGHT, Game, Screenshot, check, close_to, require_display, run_test, wait_until

SKY_TOP = (0.2, 0.3, 0.5)
SKY_BOTTOM = (0.4, 0.7, 0.9)
GLOW_TOP = (0.8, 0.7, 0.5)
GLOW_ALPHA_TOP = 0.3
TOLERANCE = 4  # 8-bit rounding and the rasteriser's interpolation
SAMPLE_XS = range(10, 500, 15)


def sky(y):
    t = (y + 0.5) / HEIGHT
    return tuple(top + (bottom - top) * t for top, bottom in zip(SKY_TOP, SKY_BOTTOM))


def glow(y):
    t = (y + 0.5) / HEIGHT
    alpha = GLOW_ALPHA_TOP * (1 - t)
    return tuple(c * alpha for c in GLOW_TOP)


def as_bytes(rgb):
    return tuple(min(255.0, c * 255) for c in rgb)


ROWS = {
    0: [as_bytes(sky(0)), as_bytes(tuple(s + g for s, g in zip(sky(0), glow(0))))],
    HEIGHT - 1: [as_bytes(sky(HEIGHT - 1))],
}


def mismatches(shot):
    """A description of each row where too few samples match, empty when all is well."""
    found = []
    for y, accepted in ROWS.items():
        samples = [shot.pixel(x, y) for x in SAMPLE_XS]
        matching = [p for p in samples if any(close_to(p, e, TOLERANCE) for e in accepted)]
        if len(matching) * 4 < len(samples) * 3:
            found.append("row %d: only %d of %d samples match %s; samples %s"
                         % (y, len(matching), len(samples),
                            [tuple(round(c) for c in e) for e in accepted], samples))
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
