"""The graphics lost and given back mid-game, as a phone switching apps or a driver reset
does it: while the context is lost the game waits (no step runs, a press does not count)
and the page says why; once it is back the page shows the same picture as before, the
state is the one before the loss, no steps are caught up, and a click plays on. Twice:
lost and restored through WEBGL_lose_context, and a crash of the browser's GPU process.
Graphics that never come back (as after a second crash of the GPU process, when the
browser stops giving contexts back) are said to be gone after ten seconds, with what a
reload does."""

import time

from web_lib import Game, check, game_page, picture_difference, run_test, wait_until, within_picture_bounds

# The extension is not handed out while the context is lost: the one that lost it restores it.
LOSE = ("(window.loser = document.getElementById('canvas').getContext('webgl2')"
        ".getExtension('WEBGL_lose_context')).loseContext()")
RESTORE = "window.loser.restoreContext()"


def lose_and_get_back(game, lose, restore, what):
    """Loses the graphics with `lose`, gives them back with `restore` (None: the browser
    gives them back itself), and checks the game across it."""
    page = game.page
    check(wait_until(lambda: game.call("still") == 1, 40, 0.2), "the board at rest never went still")
    before_hash, before_picture = game.state_hash(), game.picture()
    lose()
    check(wait_until(lambda: game.call("graphics_lost") == 1, 10, 0.05), "%s: the game did not see the loss" % what)
    line = game.status()
    check("graphics were lost" in line, "%s: while lost the page says %r" % (what, line))
    if restore is not None:
        # Lost for a while: no step runs, and a press on the unseen board does not count.
        steps, presses = game.steps(), game.call("presses")
        game.click_scene(300, 20)
        time.sleep(1.5)
        check(game.steps() == steps, "%s: %d steps ran while the graphics were lost" % (what, game.steps() - steps))
        check(game.call("presses") == presses, "%s: a press counted while the graphics were lost" % what)
        restore()
    check(wait_until(lambda: game.call("graphics_lost") == 0, 30, 0.1),
          "%s: the graphics did not come back in 30 s (the page says %r)" % (what, game.status()))
    check(game.status() == "", "%s: once back the page still says %r" % (what, game.status()))
    check(game.state_hash() == before_hash, "%s: the state changed across the loss" % what)
    difference = picture_difference(before_picture, game.picture())
    print("%s: the picture after against before: %d pixels differ, %d by more than 8 steps, %d by more than 16,"
          " the largest by %d" % ((what,) + difference))
    check(within_picture_bounds(difference), "%s: the canvas is not the picture it showed before the loss" % what)
    check(sum(before_picture) > 0, "%s: the picture before the loss is black" % what)

    # It plays on: a press wakes it, no burst of steps follows the wait, a group clears.
    steps = game.steps()
    game.click_scene(300, 20)  # on the score, above the board: clears nothing
    time.sleep(0.3)
    ran = game.steps() - steps
    check(0 < ran <= 30, "%s: %d steps ran in the 0.3 s after a press woke the game" % (what, ran))
    points, cleared = game.clear_a_group(game.page.click)
    print("%s: the same state and picture after, then a click cleared %d tiles for %d points"
          % (what, cleared, points))
    check(page.errors() == [], "%s: the page reported errors: %s" % (what, page.errors()))


def body(args):
    with game_page(args) as (browser, page):
        game = Game(page)
        game.start_a_game()
        lose_and_get_back(game, lambda: page.evaluate(LOSE), lambda: page.evaluate(RESTORE), "WEBGL_lose_context")
        lose_and_get_back(game, lambda: browser.call("Browser.crashGpuProcess"), None, "a crash of the GPU process")

        # Lost while the cleared tiles still rise and fade: the motion stops where it is
        # and goes on from there once the graphics are back.
        check(game.call("still") == 0, "the game is still right after a clear")
        page.evaluate(LOSE)
        check(wait_until(lambda: game.call("graphics_lost") == 1, 10, 0.05), "a loss in motion was not seen")
        moving, steps = game.state_hash(), game.steps()
        time.sleep(1)
        check(game.steps() == steps and game.state_hash() == moving, "the game moved on while the graphics were lost")
        page.evaluate(RESTORE)
        check(wait_until(lambda: game.call("graphics_lost") == 0, 30, 0.1), "the graphics did not come back again")
        check(wait_until(lambda: game.steps() >= steps + 30, 5, 0.05), "the game did not go on after the loss")
        check(page.errors() == [], "the page reported errors: %s" % page.errors())
        print("lost in motion: no step while lost, then the game went on")

        # Lost for good.
        page.evaluate(LOSE)
        check(wait_until(lambda: "graphics were lost" in game.status(), 10, 0.05), "the last loss was not said")
        check(wait_until(lambda: "not come back" in game.status(), 15, 0.2),
              "15 s after the loss the page still says %r" % game.status())
        line = game.status()
        check("Reload" in line and "new game" in line, "the line for graphics gone for good is %r" % line)
        print("lost for good: after 10 s the page says: %s" % line)

if __name__ == "__main__":
    run_test(body)
