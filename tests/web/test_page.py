"""The page: it loads with no error, shows the title screen under the window's caption,
hides its loading line once the game runs, and lays the canvas out at the largest 3:4
size the browser window holds, with a backing store at the device pixel ratio. A player's
page keeps no record of the game, whatever its address says; only the tests' switch,
set before the page loads, turns the record on."""

from web_lib import CAPTION, RECORDING, Game, Site, Browser, check, game_page, run_test, wait_until

RECORD = "UTF8ToString(Module._nedor_record())"


def never_records(args):
    """A game played on a player's page (addresses that ask for a record among them)
    leaves its record empty; the tests' switch, beside it, fills it."""
    with Site(args.site) as site, Browser() as browser:
        for query, scripts, recording in [("", (), False), ("?record", (), False), ("#record", (), False),
                                          ("?nedorTestRecord=true", (), False), ("", (RECORDING,), True)]:
            where = "a page at index.html%s%s" % (query, ", the tests' switch set" if scripts else "")
            page = browser.open(site.url("index.html" + query), scripts=scripts)
            game = Game(page)
            check(page.wait_for("typeof Module === 'object' && Module.calledRun === true && "
                                "Module._nedor_frames_drawn() > 0", 60), "%s: the game drew no frame" % where)
            game.click_scene(300, 400)  # a press: the game starts filling the board
            check(wait_until(lambda: game.call("tile_count") > 0, 10, 0.1), "%s: the click started no game" % where)
            game.wait_steps(60)
            steps = len(page.evaluate(RECORD).splitlines()) - 1  # after the record's first line
            if recording:
                check(steps >= 60, "%s: the record holds %d steps" % (where, steps))
            else:
                check(steps == 0, "%s: a player's page recorded %d steps" % (where, steps))
            page.close()
            print("%s: the record holds %d steps" % (where, steps))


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

    never_records(args)


if __name__ == "__main__":
    run_test(body)
