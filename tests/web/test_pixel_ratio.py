"""The canvas's backing store follows the screen's density as well as its size: a change
of the device pixel ratio alone (a window moved to a denser screen, a browser's zoom)
gives the canvas the pixels it now needs, on the title screen (which draws every frame)
and on a board at rest (a still game, woken by the change), under the ceiling of
1200 x 1600 pixels; and a press maps to the scene's pixel under it exactly at any ratio,
capped or not. The frame budget, which lowers the ceiling on a machine whose frames are
slow (test_slow_frames.py), is held at the full ceiling here."""


from web_lib import Game, TestFailure, check, game_page, run_test, wait_until

HOLD_FULL_PIXELS = "Module._nedor_hold_full_pixels(); Module._nedor_layout_changed()"


def backing(page):
    return tuple(page.evaluate("[document.getElementById('canvas').width, document.getElementById('canvas').height]"))


def set_ratio(page, width, height, ratio):
    page.call("Emulation.setDeviceMetricsOverride",
              {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": False})


def store_is_right(page, css, ratio, what):
    try:
        check_store(page, backing(page), css, ratio, what)
        return True
    except TestFailure:
        return False


def check_store(page, store, css, ratio, what):
    """The store is the CSS size times the ratio, or, over the ceiling, the canvas's shape
    at nearly the ceiling's pixels."""
    width, height = css
    wanted = (round(width * ratio), round(height * ratio))
    ceiling = Game(page).call("pixel_ceiling")
    check(ceiling == 1200 * 1600, "the ceiling is %d pixels, not the full 1200 x 1600" % ceiling)
    if wanted[0] * wanted[1] <= ceiling:
        check(abs(store[0] - wanted[0]) <= 1 and abs(store[1] - wanted[1]) <= 1,
              "%s: the backing store is %s, not %s" % (what, store, wanted))
    else:
        check(store[0] * store[1] <= ceiling, "%s: the backing store %s is over the ceiling" % (what, store))
        check(store[0] * store[1] >= 0.99 * ceiling, "%s: the capped backing store %s is too small" % (what, store))
        check(abs(store[0] / store[1] - width / height) < 0.01, "%s: the capped store %s lost the shape" % (what, store))


def body(args):
    with game_page(args, width=600, height=800) as (browser, page):
        page.evaluate(HOLD_FULL_PIXELS)
        game = Game(page)
        css = game.canvas_box()[2:]
        # The title screen draws every frame: each frame looks at the ratio.
        for ratio in (2, 1.5, 3, 1):
            set_ratio(page, 600, 800, ratio)
            check(wait_until(lambda: store_is_right(page, css, ratio, "ratio %s" % ratio), 5, 0.05),
                  "at ratio %s the backing store stayed %s" % (ratio, backing(page)))
            check(game.canvas_box()[2:] == css, "the canvas's CSS size changed with the ratio alone")
            check_store(page, backing(page), css, ratio, "the title screen at ratio %s" % ratio)
            print("title screen, ratio %s: backing store %d x %d" % ((ratio,) + backing(page)))

        # A board at rest runs no frames: the media query for the ratio wakes it. (A
        # browser reports a real change of density to it; the emulated one here changes
        # the ratio alone, so the test hands the query the change event the browser
        # would send.)
        game.start_a_game()
        check(wait_until(lambda: game.call("still") == 1, 40, 0.2), "the board at rest never went still")
        for ratio in (2, 1.25, 3):
            drawn, steps = game.call("frames_drawn"), game.steps()
            set_ratio(page, 600, 800, ratio)
            page.evaluate("Module.nedorRatioQuery.dispatchEvent(new Event('change'))")
            check(wait_until(lambda: store_is_right(page, css, ratio, "ratio %s" % ratio), 5, 0.05),
                  "a still game at ratio %s kept the backing store %s" % (ratio, backing(page)))
            check_store(page, backing(page), css, ratio, "a still board at ratio %s" % ratio)
            check(game.call("frames_drawn") == drawn + 1, "the still board was drawn %d times at the new size, not once"
                  % (game.call("frames_drawn") - drawn))
            check(game.steps() == steps and game.call("still") == 1, "the change of density made the still game step")
            query = page.evaluate("Module.nedorRatioQuery.media")
            check(query == "(resolution: %gdppx)" % ratio, "the query was not made again for the new ratio: %r" % query)
            print("board at rest, ratio %s: backing store %d x %d, drawn once at the new size" % ((ratio,) + backing(page)))
        check(page.errors() == [], "the page reported errors: %s" % page.errors())

    # Presses map to the scene's pixels exactly, in a canvas whose backing store is capped
    # (1050 x 1400 CSS pixels at ratio 3) and in a small one at a fractional ratio.
    for (width, height), ratio in (((1050, 1400), 3), ((390, 520), 2.625), ((600, 800), 1)):
        with game_page(args, width=width, height=height, scale=ratio) as (browser, page):
            page.evaluate(HOLD_FULL_PIXELS)
            game = Game(page)
            left, top, css_width, css_height = game.canvas_box()
            check_store(page, backing(page), (css_width, css_height), ratio, "%d x %d at ratio %s" % (width, height, ratio))
            for x, y in ((0, 0), (599, 799), (300, 400), (17, 651), (582, 3)):
                page.click(left + (x + 0.5) * css_width / 600, top + (y + 0.5) * css_height / 800)
                check(wait_until(lambda: game.text("press_place") == "%d %d" % (x, y), 2, 0.02),
                      "%d x %d at ratio %s: a press on the scene's pixel (%d, %d) went to %s"
                      % (width, height, ratio, x, y, game.text("press_place")))
            game.wait_steps(30)
            check(game.call("title_mode") == 0, "the presses did not start a game")
            check(wait_until(lambda: game.call("tile_count") > 100, 30, 0.2), "the board did not fill")
            points, cleared = game.clear_a_group(page.click)
            check(page.errors() == [], "the page reported errors: %s" % page.errors())
            print("%d x %d at ratio %s (backing store %d x %d): five presses on their pixels, a group of %d cleared"
                  % ((width, height, ratio) + backing(page) + (cleared,)))


if __name__ == "__main__":
    run_test(body)
