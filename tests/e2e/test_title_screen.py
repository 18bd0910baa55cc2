"""The title screen as the game opens: the sky under the warm glow, the level meter's
outline at the right edge, and the title text on the score line with the score's 0 in
the gap that the title leaves for it.

- Backdrop: wherever nothing else is drawn, a pixel of row y is the sky gradient plus
  what the additive warm glow adds there (its colour fades from (0.8, 0.7, 0.5) to
  (0.4, 0.2, 0.1) and its alpha from 0.3 to 0 down the window). Samples avoid the title
  line, the high-score table and the meter.
- Meter outline: a capsule of soft light whose tube runs from y 64 to 765 between x 530
  and 560; its rims (x 532 and 558) are brighter than the backdrop, while the pixels just
  outside (x 524 and 566) are plain backdrop. The bulb above and the foot below are lit
  too.
- Title text: "ned r" at opacity 0.25 spans x 156 to 348 with a gap from 278 to 321, and
  the score "0" at opacity 0.333 fills x 278 to 322. Both are drawn additively in white,
  so a text pixel lies above the backdrop by the same amount in every channel: at most
  0.25 x 255 for the letters and 0.333 x 255 for the 0.

The decorative lights of the title screen appear from y 272 down and take about a second
to rise toward the top; the screenshot is taken in the first drawn frames, and the
backdrop and meter checks need most samples, not all, to match."""

from e2e_lib import (HEIGHT, Screenshot, Game, backdrop_at, check, check_picture, close_to,
                     excess, require_display, run_test)

BACKDROP_TOLERANCE = 4  # 8-bit rounding and the rasteriser's interpolation
MOST = 0.75  # share of samples that must match where a decorative light may pass

# Empty places of the title screen: left of the title text and the table, and between
# the table and the meter.
BACKDROP_XS = (15, 70, 125, 180, 400, 455, 500)
BACKDROP_YS = range(90, HEIGHT, 50)
TABLE = (225, 300, 375, 720)  # x0, y0, x1, y1 of the high-score table

RIMS = (532, 558)
BESIDE = (524, 566)
TUBE_YS = range(80, 761, 20)
BULB_TOP = (545, 14)
FOOT = (545, 777)
RIM_EXCESS = 25  # mean excess over the backdrop of a lit rim pixel (measured 45 to 65)

TEXT_ROWS = range(0, 85)  # the score line at y 10 to 15, glyphs 53 pixels high
TEXT_XS = range(100, 505)  # the title line, left of the meter's bulb
LIT = 12  # a text pixel lies at least this much above the backdrop in every channel
LETTERS = (156, 278)  # "ned"
GAP = (278, 322)  # the score's "0"
LAST = (321, 349)  # "r"
TITLE_PEAK = 0.25 * 255
SCORE_PEAK = 0.333 * 255
PEAK_TOLERANCE = 6
WHITE_SPREAD = 3  # the channels of a white text pixel rise alike


def backdrop_problems(shot):
    samples = [(x, y) for x in BACKDROP_XS for y in BACKDROP_YS
               if not (TABLE[0] <= x < TABLE[2] and TABLE[1] <= y < TABLE[3])]
    wrong = [(x, y, shot.pixel(x, y), tuple(round(c) for c in backdrop_at(y))) for x, y in samples
             if not close_to(shot.pixel(x, y), backdrop_at(y), BACKDROP_TOLERANCE)]
    if len(wrong) > (1 - MOST) * len(samples):
        return ["backdrop: %d of %d samples are not the sky under the warm glow; "
                "(x, y, pixel, expected): %s" % (len(wrong), len(samples), wrong[:12])]
    return []


def mean_excess(shot, x, y):
    return sum(excess(shot.pixel(x, y), backdrop_at(y))) / 3


def meter_problems(shot):
    problems = []
    rims = [(x, y) for x in RIMS for y in TUBE_YS]
    dark = [(x, y, round(mean_excess(shot, x, y))) for x, y in rims
            if mean_excess(shot, x, y) < RIM_EXCESS]
    if len(dark) > (1 - MOST) * len(rims):
        problems.append("meter: %d of %d rim samples are not lit (x, y, excess): %s"
                        % (len(dark), len(rims), dark[:12]))
    beside = [(x, y) for x in BESIDE for y in TUBE_YS]
    wrong = [(x, y, shot.pixel(x, y)) for x, y in beside
             if not close_to(shot.pixel(x, y), backdrop_at(y), BACKDROP_TOLERANCE)]
    if len(wrong) > (1 - MOST) * len(beside):
        problems.append("meter: %d of %d samples beside the tube are not backdrop: %s"
                        % (len(wrong), len(beside), wrong[:12]))
    for name, (x, y) in (("bulb", BULB_TOP), ("foot", FOOT)):
        if mean_excess(shot, x, y) < RIM_EXCESS:
            problems.append("meter: the %s's outline at (%d, %d) is not lit: %s over %s"
                            % (name, x, y, shot.pixel(x, y),
                               tuple(round(c) for c in backdrop_at(y))))
    return problems


def text_problems(shot):
    """Reads the title line column by column: which columns hold text, and the brightest
    text pixel of each stretch."""
    lit_columns = set()
    lit_rows = set()
    peaks = {}
    for x in TEXT_XS:
        for y in TEXT_ROWS:
            rise = excess(shot.pixel(x, y), backdrop_at(y))
            if min(rise) >= LIT:
                lit_columns.add(x)
                lit_rows.add(y)
                if max(rise) > max(peaks.get(x, (0, 0, 0))):
                    peaks[x] = rise
    problems = []
    stray = sorted(x for x in lit_columns if not LETTERS[0] <= x < LAST[1])
    if stray:
        problems.append("title line: text outside x %d to %d, at x %s"
                        % (LETTERS[0], LAST[1], stray[:20]))
    if lit_rows and not (min(lit_rows) >= 5 and max(lit_rows) <= 75):
        problems.append("title line: text in rows %d to %d, expected within 5 to 75"
                        % (min(lit_rows), max(lit_rows)))
    for name, (x0, x1), peak in (("ned", LETTERS, TITLE_PEAK), ("the score's 0", GAP, SCORE_PEAK),
                                 ("r", LAST, TITLE_PEAK)):
        columns = [x for x in range(x0, x1) if x in lit_columns]
        if len(columns) < 0.6 * (x1 - x0):
            problems.append("title line: %s should fill x %d to %d, text found in %d of %d "
                            "columns" % (name, x0, x1, len(columns), x1 - x0))
            continue
        brightest = max((peaks[x] for x in columns), key=max)
        if abs(max(brightest) - peak) > PEAK_TOLERANCE:
            problems.append("title line: %s rises at most %s above the sky, expected %.0f "
                            "(its opacity times 255)" % (name, brightest, peak))
        if max(brightest) - min(brightest) > WHITE_SPREAD:
            problems.append("title line: %s is not white: its brightest pixel rises by %s"
                            % (name, brightest))
    return problems


def problems(shot):
    return backdrop_problems(shot) + meter_problems(shot) + text_problems(shot)


def body(nedor):
    require_display()
    with Game(nedor) as game:
        window = game.find_window()
        # The first drawn frame, before the rising lights spread. Should a light still be
        # in the way there, two more frames are read right after it, and the one with
        # the fewest problems is judged (later frames only hold more lights).
        shot = game.wait_drawn()
        found = problems(shot)
        for _ in range(2):
            if not found:
                break
            later = Screenshot(window)
            if len(problems(later)) < len(found):
                shot, found = later, problems(later)
        check_picture(not found, "; ".join(found), shot, "nedor-title-screen")
        check(game.proc.poll() is None, "the game ended on the title screen")


run_test(body)
