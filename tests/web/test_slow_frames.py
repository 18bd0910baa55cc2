"""The page on a slow machine, made slow here by a busy animation frame (a callback that
holds every frame for a set time, as a loaded machine's drawing would).

- Slow frames slow the game smoothly, never into slow motion: with frames of 300 ms the
  game runs at least 40 steps a second, with frames of 400 ms at least 30.
- A pause is not a slow frame: after the page was hidden, or frozen behind another tab,
  the frame after runs one step, not a burst.
- Every press acts, in order, each at its own place: two fingers on two groups in one
  frame clear both, and so do two clicks 60 ms apart in frames of 180 ms; the page's
  record holds each press at a step of its own, and the native replay plays it.
- A backing store that follows the frame time: at ratio 3, frames whose cost grows with
  the store's pixels bring the store down until they fit the budget, and it comes back
  up once the load is gone; a press still hits the tile under it.

The steps a second are read from the page's record (the tests' switch): each step's input holds
the clock the page read for it."""

import time

from web_lib import Game, board_lib, check, game_page, group_points, groups, native_replay, run_test, wait_until

# Holds every animation frame for window.nedorBusyMs, plus window.nedorBusyMsAMegapixel for
# each million pixels of the canvas's backing store.
BUSY = """(() => {
  window.nedorBusyMs = 0;
  window.nedorBusyMsAMegapixel = 0;
  function busy() {
    const canvas = document.getElementById('canvas');
    const ms = window.nedorBusyMs + window.nedorBusyMsAMegapixel * canvas.width * canvas.height / 1e6;
    const until = performance.now() + ms;
    while (performance.now() < until) {}
    requestAnimationFrame(busy);
  }
  requestAnimationFrame(busy);
})()"""

RECORD = "UTF8ToString(Module._nedor_record())"

# The page told it is hidden, its main thread then held for a time (as a browser holds a
# tab in the background), and told it is visible again.
HIDDEN_FOR = """(() => {
  Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
  document.dispatchEvent(new Event('visibilitychange'));
  const until = performance.now() + %d;
  while (performance.now() < until) {}
  delete document.visibilityState;  // the browser's own again: visible
  document.dispatchEvent(new Event('visibilitychange'));
})()"""


def step_clocks(page):
    """The clock each recorded step read, in milliseconds."""
    lines = page.evaluate(RECORD).splitlines()[1:]
    return [int(line.split()[5]) for line in lines]


def steps_a_second(page, busy_ms, seconds=4):
    page.evaluate("window.nedorBusyMs = %d" % busy_ms)
    time.sleep(1)  # the frames take the new time
    first = len(step_clocks(page))
    time.sleep(seconds)
    clocks = step_clocks(page)[first:]
    check(len(clocks) > 2, "frames of %d ms: %d steps in %d s" % (busy_ms, len(clocks), seconds))
    return (len(clocks) - 1) / ((clocks[-1] - clocks[0]) / 1000)


def frame_steps(clocks):
    """How many steps the first frame of `clocks` ran: the steps that read its clock (to
    the millisecond)."""
    n = 1
    while n < len(clocks) and clocks[n] - clocks[0] <= 1:
        n += 1
    return n


def two_groups(game):
    """A tile of each of two small groups (2 to 6 tiles: no refill follows) in different
    columns of the settled board, as scene pixels, with the points each group scores. The
    second group's tiles stay where they are while the first goes, so the press on it,
    a step later, still finds it."""
    check(game.wait_settled(), "the board did not settle")
    tiles = game.tiles()
    column = lambda tile: board_lib.place_at(*tile[:2])[0]
    height = {c: sum(column(t) == c for t in tiles) for c in {column(t) for t in tiles}}
    columns = lambda group: {column(t) for t in group}
    # The first group empties no column: the columns would close up, and the second
    # group move from under its press.
    keeps_columns = lambda group: all(sum(column(t) == c for t in group) < height[c] for c in columns(group))
    small = sorted((g for g in groups(tiles) if 2 <= len(g) <= 6), key=len)
    pairs = [(a, b) for a in small for b in small if not columns(a) & columns(b) and keeps_columns(a)]
    check(pairs, "no two small groups in different columns on the settled board")
    a, b = pairs[0]
    return (a[0][:2], group_points(len(a))), (b[0][:2], group_points(len(b)))


def both_act(game, press_both, what):
    (a, points_a), (b, points_b) = two_groups(game)
    score = game.call("score")
    press_both(a, b)
    wanted = score + points_a + points_b
    check(wait_until(lambda: game.call("score") >= wanted, 10, 0.05),
          "%s on groups of %d and %d points: the score went from %d to %d, not %d"
          % (what, points_a, points_b, score, game.call("score"), wanted))
    check(game.call("score") == wanted, "%s: the score is %d, not %d" % (what, game.call("score"), wanted))
    print("%s: both groups cleared, %d + %d points" % (what, points_a, points_b))


def replays(args, page):
    record, final_hash = page.evaluate("[%s, UTF8ToString(Module._nedor_state_hash())]" % RECORD)
    presses = [line for line in record.splitlines()[1:] if line.split()[0] != "0"]
    check(all(line.split()[0] == "1" for line in presses), "a recorded step took more than one press: %s" % presses)
    native_replay(args, record, final_hash)
    print("the record holds %d presses, one a step; the native replay reached every state hash" % len(presses))


def body(args):
    with game_page(args, record=True) as (browser, page):
        game = Game(page)
        page.evaluate(BUSY)
        for busy_ms, least in ((300, 40), (400, 30)):
            rate = steps_a_second(page, busy_ms)
            print("frames of %d ms: %.1f steps a second" % (busy_ms, rate))
            check(rate >= least, "frames of %d ms ran %.1f steps a second, not %d or more" % (busy_ms, rate, least))
        page.evaluate("window.nedorBusyMs = 0")

        # Away for two seconds: the page says it is hidden and its main thread is held (as a
        # browser holds a tab in the background), and a page frozen by the browser behind
        # another tab. The frame after each pause runs one step, not a burst.
        for what in ("hidden", "frozen behind another tab"):
            time.sleep(0.5)
            before = len(step_clocks(page))
            if what == "hidden":
                page.evaluate(HIDDEN_FOR % 2000)
            else:
                other = browser.open("about:blank")
                check(wait_until(lambda: page.evaluate("document.visibilityState") == "hidden", 5, 0.05),
                      "%s: a tab in front of the game's did not hide it" % what)
                page.call("Page.setWebLifecycleState", {"state": "frozen"})
                time.sleep(2)
                page.call("Page.setWebLifecycleState", {"state": "active"})
                page.call("Page.bringToFront")
                other.close()
            time.sleep(1)
            clocks = step_clocks(page)[before - 1:]  # from the last step before the pause
            gap, at = max((now - then, i + 1) for i, (then, now) in enumerate(zip(clocks, clocks[1:])))
            check(gap >= 1500, "%s: the longest time between two steps was %d ms: no pause" % (what, gap))
            first_frame = frame_steps(clocks[at:])
            check(first_frame == 1, "%s for %d ms: the frame after ran %d steps" % (what, gap, first_frame))
            print("%s for %.1f s: the frame after ran one step" % (what, gap / 1000))

        # Two presses in one frame, then two clicks 60 ms apart in frames of 180 ms.
        game.start_a_game()
        page.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 2})

        def two_fingers(a, b):
            points = [dict(zip(("x", "y"), game.to_page(*place))) for place in (a, b)]
            page.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": points})
            page.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        both_act(game, two_fingers, "two fingers in one frame")
        page.call("Emulation.setTouchEmulationEnabled", {"enabled": False})

        def two_quick_clicks(a, b):
            page.evaluate("window.nedorBusyMs = 180")
            time.sleep(0.5)
            game.click_scene(*a)
            time.sleep(0.06)
            game.click_scene(*b)
        both_act(game, two_quick_clicks, "two clicks 60 ms apart in frames of 180 ms")
        page.evaluate("window.nedorBusyMs = 0")
        check(page.errors() == [], "the page reported errors: %s" % page.errors())
        replays(args, page)

    # At ratio 3, frames that cost 150 ms a megapixel more: 290 ms at the full 1200 x 1600.
    # The title screen draws every frame, so the budget sees frames all along.
    with game_page(args, scale=3) as (browser, page):
        game = Game(page)
        pixels = "document.getElementById('canvas').width * document.getElementById('canvas').height"
        full = page.evaluate(pixels)
        page.evaluate(BUSY)

        def comes_down(what):
            page.evaluate("window.nedorBusyMsAMegapixel = 150")
            check(wait_until(lambda: page.evaluate(pixels) <= 0.3e6, 20, 0.5),
                  "%s: under load the store stayed at %d pixels (from %d)" % (what, page.evaluate(pixels), full))
            time.sleep(3)
            loaded = page.evaluate(pixels)
            check(120000 * 0.95 <= loaded <= 0.3e6, "%s: under load the store came to %d pixels" % (what, loaded))
            return loaded

        loaded = comes_down("the title screen")
        page.evaluate("window.nedorBusyMsAMegapixel = 0")
        check(wait_until(lambda: page.evaluate(pixels) > loaded * 1.4, 30, 0.5),
              "with the load gone the store stayed at %d pixels" % page.evaluate(pixels))
        print("ratio 3, frames 150 ms a megapixel slower: the store came down from %d to %d pixels, and went back"
              " up to %d once the load was gone" % (full, loaded, page.evaluate(pixels)))

        loaded = comes_down("again")
        game.start_a_game()
        points, cleared = game.clear_a_group(page.click)
        print("with the store at %d pixels a click cleared the %d tiles under it" % (page.evaluate(pixels), cleared))
        check(page.errors() == [], "the page reported errors: %s" % page.errors())


if __name__ == "__main__":
    run_test(body)
