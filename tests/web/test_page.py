"""The page: it loads with no error, shows the title screen under the window's caption,
hides its loading line once the game runs, and lays the canvas out at the largest 3:4
size the browser window holds, with a backing store at the device pixel ratio."""

from web_lib import CAPTION, Game, check, game_page, run_test


def body(args):
    with game_page(args) as (browser, page):
        game = Game(page)
        check(CAPTION, "NEDOR_CAPTION is not set: run the page tests through CTest")
        check(page.evaluate("document.title") == CAPTION,
              "the page's title is %r, not the caption %r" % (page.evaluate("document.title"), CAPTION))
        status = page.evaluate("getComputedStyle(document.getElementById('status')).display")
        check(status == "none", "the loading line is still shown once the game runs (display %r)" % status)
        # The title screen: no board, the title's drops rising.
        game.wait_steps(120)
        check(game.call("title_mode") == 1 and game.call("tile_count") == 0,
              "two seconds in, the game is not on the title screen (title mode %s, %s tiles)"
              % (game.call("title_mode"), game.call("tile_count")))
        check(page.errors() == [], "the page reported errors: %s" % page.errors())
        print("loaded in %s with no error; title screen after %d steps" % (browser.version, game.steps()))

    # The canvas in windows of other shapes and densities.
    layouts = [
        # browser window, device pixel ratio, expected canvas CSS size
        ((600, 800), 1, (600, 800)),
        ((1000, 700), 1, (525, 700)),
        ((390, 844), 3, (390, 520)),
        ((800, 600), 2, (450, 600)),
    ]
    for (w, h), ratio, (cw, ch) in layouts:
        with game_page(args, width=w, height=h, scale=ratio) as (browser, page):
            game = Game(page)
            left, top, width, height = game.canvas_box()
            check(abs(width - cw) < 1 and abs(height - ch) < 1,
                  "in a %d x %d window the canvas is %.1f x %.1f, not %d x %d" % (w, h, width, height, cw, ch))
            check(abs(left - (w - width) / 2) < 1 and abs(top - (h - height) / 2) < 1,
                  "the canvas is not centred: at (%.1f, %.1f) in %d x %d" % (left, top, w, h))
            backing = page.evaluate("[document.getElementById('canvas').width, document.getElementById('canvas').height]")
            check(abs(backing[0] - round(cw * ratio)) <= 1 and abs(backing[1] - round(ch * ratio)) <= 1,
                  "at pixel ratio %s the backing store is %s, not %d x %d" % (ratio, backing, cw * ratio, ch * ratio))
            check(page.errors() == [], "the page reported errors: %s" % page.errors())
            print("%d x %d at ratio %s: canvas %.0f x %.0f, backing %d x %d" % (w, h, ratio, width, height, *backing))


if __name__ == "__main__":
    run_test(body)
