"""Presses as the page takes them: one press for each contact. A tap is one press, and the
compatibility mouse events a browser may send after it add none; a mouse click is one
press; the right button presses nothing. Two presses in one animation frame that reach a
still game (its board at rest, its animation frames stopped) are both acted on, with no
event after them. The mouse's back and forward buttons over the canvas do not leave the
page (the game would be lost); beside the canvas they still do."""

import json
import subprocess
import time

from web_lib import (BOARD_TILES, FIRST_FRAME, Browser, Game, Site, check, game_page, group_points, groups, run_test,
                     wait_until)

# The mouse events a browser synthesises after a tap (for pages that know only the mouse),
# at a place on the page.
COMPATIBILITY_EVENTS = """((x, y) => {
  const canvas = document.getElementById('canvas');
  for (const type of ['mousedown', 'mouseup', 'click'])
    canvas.dispatchEvent(new MouseEvent(type, {bubbles: true, cancelable: true, clientX: x, clientY: y, button: 0,
                                               buttons: type === 'mousedown' ? 1 : 0}));
})(%f, %f)"""


# Two presses of the mouse's main button at two places on the page, in one go: one task,
# so one animation frame.
TWO_PRESSES = """((a, b) => {
  const canvas = document.getElementById('canvas');
  for (const [x, y] of [a, b])
    canvas.dispatchEvent(new PointerEvent('pointerdown', {bubbles: true, cancelable: true, clientX: x, clientY: y,
                                                          button: 0, buttons: 1, pointerType: 'mouse',
                                                          isPrimary: true}));
})(%s, %s)"""
STILL_WITHIN = 40  # seconds for a board at rest to go still: the glow the title leaves fades
BOTH_WITHIN = 3  # seconds for the two presses to be acted on


def two_presses_while_still(page, game):
    """A game under way: once it is still, two presses in one go on two groups in columns
    of their own; nothing follows them. Both groups must be cleared."""
    check(wait_until(lambda: game.call("tile_count") == BOARD_TILES, 30, 0.2), "the board did not fill")
    check(game.wait_settled(), "the board did not settle")
    check(wait_until(lambda: game.call("still") == 1, STILL_WITHIN, 0.2),
          "the board is at rest, yet the game is not still %d s later" % STILL_WITHIN)
    board = groups(game.tiles())
    columns = [{round(t[0]) for t in group} for group in board]
    pair = next(((a, b) for a in range(len(board)) for b in range(a + 1, len(board))
                 if not columns[a] & columns[b]), None)
    check(pair is not None, "no two groups of the board stand in columns of their own")
    first, second = (board[i] for i in pair)
    score = game.call("score")
    expected = score + group_points(len(first)) + group_points(len(second))
    page.evaluate(TWO_PRESSES % (json.dumps(game.to_page(*first[0][:2])), json.dumps(game.to_page(*second[0][:2]))))
    check(wait_until(lambda: game.call("score") == expected, BOTH_WITHIN, 0.05),
          "two presses in one go on a still game, on groups of %d and %d tiles: the score went from %d to %d, not %d"
          % (len(first), len(second), score, game.call("score"), expected))
    print("two presses in one go on a still game, with no event after them: both groups cleared (%d points)"
          % (expected - score))


def press(page, x, y, button):
    for kind in ("mousePressed", "mouseReleased"):
        page.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": button, "clickCount": 1})


def body(args):
    with game_page(args) as (browser, page):
        game = Game(page)
        page.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        x, y = game.to_page(300, 20)  # on the score line: the title screen takes it as a start
        presses = game.call("presses")
        page.tap(x, y)
        check(wait_until(lambda: game.call("presses") > presses, 5, 0.02), "a tap was no press")
        time.sleep(0.5)  # anything the browser sends after the tap has arrived
        check(game.call("presses") == presses + 1, "a tap made %d presses" % (game.call("presses") - presses))
        page.evaluate(COMPATIBILITY_EVENTS % (x, y))
        time.sleep(0.2)
        check(game.call("presses") == presses + 1,
              "the compatibility mouse events after a tap made %d presses more" % (game.call("presses") - presses - 1))
        page.call("Emulation.setTouchEmulationEnabled", {"enabled": False})
        page.click(x, y)
        check(wait_until(lambda: game.call("presses") == presses + 2, 5, 0.02), "a mouse click was not one press")
        press(page, x, y, "right")
        press(page, x, y, "middle")
        time.sleep(0.3)
        check(game.call("presses") == presses + 2, "the right or the middle button pressed")
        check(page.errors() == [], "the page reported errors: %s" % page.errors())
        print("a tap, then the compatibility mouse events: one press; a click: one; the right and middle buttons: none")
        two_presses_while_still(page, game)

    # Back and forward, from the X server's mouse to a browser in a window, where the
    # browser itself acts on them. The game's page has a page before it and one after it.
    with Site(args.site) as site, Browser(headed=True) as browser:
        page = browser.open(site.url("index.html"))
        page.call("Emulation.clearDeviceMetricsOverride")  # the window's own size
        check(page.wait_for(FIRST_FRAME, 60), "the game did not start")
        start = page.evaluate("location.href")
        page.call("Page.navigate", {"url": site.url("manifest.webmanifest")})
        check(wait_until(lambda: page.evaluate("location.href") != start, 10, 0.1), "the next page did not open")
        page.evaluate("history.back()")
        check(page.wait_for("location.href === %r && (%s)" % (start, FIRST_FRAME), 60), "the game did not come back")
        game = Game(page)
        game.start_a_game()
        tiles, score = game.call("tile_count"), game.call("score")
        left, top, width, height = game.canvas_box()
        check(left > 20, "the window is not wider than the scene: nothing beside the canvas to press")
        for button, name in ((8, "back"), (9, "forward")):
            x, y = game.to_page(300, 400)
            subprocess.run(["xdotool", "mousemove", str(int(x)), str(int(y)), "click", str(button)], check=True,
                           timeout=10)
            time.sleep(1.5)
            check(page.evaluate("location.href") == start and page.evaluate(FIRST_FRAME),
                  "the %s button over the canvas left the page for %s" % (name, page.evaluate("location.href")))
        check(game.call("tile_count") == tiles and game.call("score") == score, "the game changed")
        # Beside the canvas the button is the browser's.
        subprocess.run(["xdotool", "mousemove", "5", str(int(top + height / 2)), "click", "8"], check=True, timeout=10)
        check(wait_until(lambda: page.evaluate("location.href") != start, 5, 0.1),
              "the back button beside the canvas did not go back: the test shows nothing")
        print("back and forward over the canvas: the game stays; back beside it goes back to %s"
              % page.evaluate("location.href"))

if __name__ == "__main__":
    run_test(body)
