"""The page in the browser engines beside Chromium: Firefox, and WebKit (the engine of every
browser on an iPhone), each in a window of an X server of its own (engines.py). In one
visit: the page starts and draws its first frame on the title screen; a click fills the
board; a click and a touch on a group each go down at their place and score that group's
points (in WebKit the touch is a finger's pointer events handed to the page: WebKitGTK's
driver has no touch input); the graphics lost through WEBGL_lose_context and given back leave the game as it
was (both engines offer the extension); the page's record of every step, played again by
the native build, reaches the page's state hash. Then, the host gone, a reload plays from
what the page kept for offline play after that one visit. And an engine that lacks what
the page needs has the page say so: Firefox headless with no X server, which finds no GL
driver for WebGL on a machine without a GPU, shows the line for a browser without WebGL 2
(or, where it has WebGL 2 all the same, plays).

    python3 engine_pages.py --engine firefox|webkit --site DIR --pictures DIR --native-build DIR
"""

import argparse
import sys
import time

from engines import ENGINES, Firefox, watched_host
from test_context_loss import LOSE, RESTORE, lose_and_get_back
from web_lib import (CAPTION, FIRST_FRAME, OFFLINE_LINE, SCENE_HEIGHT, SCENE_WIDTH, Game, Site, check, group_points,
                     groups, kept_whole, native_replay, run_test, starts, wait_until)

WEBGL2 = "!!document.createElement('canvas').getContext('webgl2')"
OFFERS_LOSE_CONTEXT = ("document.getElementById('canvas').getContext('webgl2')"
                       ".getSupportedExtensions().includes('WEBGL_lose_context')")


def press_scores_at_its_place(game, how, kind, what):
    """A press by `how` (the page's click or tap, a pointer of `kind`) on a tile of the
    settled board's largest group: one press, gone down at the pixel pressed, scoring that
    group's points."""
    check(game.wait_settled(), "%s: the board did not settle" % what)
    group = max(groups(game.tiles()), key=len, default=[])
    check(group, "%s: a settled full board has no group" % what)
    x, y = group[len(group) // 2][:2]
    left, top, width, height = game.canvas_box()
    # The page's pixel pressed, and where in the scene it lies.
    pressed = round(left + x * width / SCENE_WIDTH), round(top + y * height / SCENE_HEIGHT)
    scene = (pressed[0] - left) * SCENE_WIDTH / width, (pressed[1] - top) * SCENE_HEIGHT / height
    presses, score = game.call("presses"), game.call("score")
    how(*pressed)
    check(wait_until(lambda: game.call("score") != score, 5, 0.05),
          "%s on a tile of a group of %d at (%.0f, %.0f) scored nothing; it went down at %s"
          % (what, len(group), *scene, game.text("press_place")))
    time.sleep(0.3)  # any mouse events an engine sends after a touch have arrived
    place = [int(v) for v in game.text("press_place").split()]
    check(abs(place[0] - scene[0]) <= 1 and abs(place[1] - scene[1]) <= 1,
          "%s on the scene's (%.0f, %.0f) went down at %s" % (what, *scene, place))
    check(game.call("presses") == presses + 1, "%s made %d presses" % (what, game.call("presses") - presses))
    pointer = game.page.evaluate("window.nedorLastPointer")
    check(pointer == kind, "%s pressed a pointer of kind %r, not %r" % (what, pointer, kind))
    points = game.call("score") - score
    check(points == group_points(len(group)),
          "%s on a group of %d scored %d points, not %d" % (what, len(group), points, group_points(len(group))))
    print("%s at (%.0f, %.0f): one press there, a group of %d cleared for %d points" % (what, *scene, len(group), points))


def says_what_it_lacks(site, browser):
    """Without WebGL 2 the page says so in its line; with it, the game draws."""
    where = "%s (headless, no X server)" % browser.version
    page = browser.open(site.url("index.html"))
    game = Game(page)
    if page.evaluate(WEBGL2):
        check(page.wait_for(FIRST_FRAME, 60), "%s offers WebGL 2, yet the game drew no frame (the page says %r)"
              % (where, game.status()))
        print("%s offers WebGL 2: the game drew its first frame" % where)
        return
    check(wait_until(lambda: "needs WebGL 2" in game.status(), 30, 0.1),
          "%s offers no WebGL 2, and the page says %r" % (where, game.status()))
    print("%s offers no WebGL 2; the page says: %s" % (where, game.status()))


def body(args, engine):
    if engine is Firefox:
        with Site(args.site, host=watched_host()) as site, Firefox(headless=True) as browser:
            says_what_it_lacks(site, browser)
    with Site(args.site, host=watched_host()) as site, engine() as browser:
        where = browser.version
        page = browser.open(site.url("index.html"))
        game = Game(page)
        check(page.wait_for(FIRST_FRAME, 60), "%s: the game drew no frame within 60 s (the page says %r, errors %s)"
              % (where, game.status(), page.errors()))
        check(page.evaluate("document.title") == CAPTION, "%s: the page's title is %r, not %r"
              % (where, page.evaluate("document.title"), CAPTION))
        check(game.status() == "", "%s: once the game runs the page still says %r" % (where, game.status()))
        game.wait_steps(30)
        check(game.call("title_mode") == 1 and game.call("tile_count") == 0, "%s: not on the title screen" % where)
        print("%s: the first frame on the title screen" % where)

        game.start_a_game()
        print("%s: a click filled the board" % where)
        press_scores_at_its_place(game, page.click, "mouse", "%s: a click" % where)
        press_scores_at_its_place(game, page.tap, "touch", "%s: a touch" % where)

        check(page.evaluate(OFFERS_LOSE_CONTEXT), "%s offers no WEBGL_lose_context" % where)
        lose_and_get_back(game, lambda: page.evaluate(LOSE), lambda: page.evaluate(RESTORE),
                          "%s, WEBGL_lose_context" % where)

        # Both in one evaluation: no step runs between them.
        record, final_hash = page.evaluate(
            "[UTF8ToString(Module._nedor_record()), UTF8ToString(Module._nedor_state_hash())]")
        replayed = native_replay(args, record, final_hash)
        print("%s: %s; the page's state hash %s" % (where, replayed, final_hash))
        check(page.errors() == [], "%s: the page reported errors: %s" % (where, page.errors()))

        # Offline: after that one visit, with the host gone, a reload plays.
        kept_whole(page, args.site, site.url(), where)
        line = page.evaluate(OFFLINE_LINE)
        check(line.startswith("Kept for offline play"), "%s: the page's foot line says %r" % (where, line))
        site.go_away()
        page.reload()
        starts(page, "%s, offline" % where)
        check(page.errors() == [], "%s, offline: the page reported errors: %s" % (where, page.errors()))
        gone = page.evaluate("fetch('not-kept.txt').then(() => 'fetched', () => 'failed')")
        check(gone == "failed", "%s: the host is not gone: a file the page does not keep was %s" % (where, gone))
        print("%s: the host gone, a reload showed the title screen and a click filled the board" % where)


def main():
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--engine", choices=sorted(ENGINES), required=True)
    known, rest = parser.parse_known_args()
    sys.argv[1:] = rest
    run_test(lambda args: body(args, ENGINES[known.engine]))


if __name__ == "__main__":
    main()
