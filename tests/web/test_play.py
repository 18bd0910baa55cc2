"""A game played on the page: a click on the title screen starts a game whose refill fills
the board to 117 tiles; a click on a linked group clears it and the score grows; a touch
is a click as well. The canvas is shown smaller than the scene and at a pixel ratio of 2,
so every click goes through the mapping from the displayed canvas to scene pixels. The
page keeps a record of every step's input and state hash (the tests' switch); the native replay
plays it again and must reach the same state hash after every step. A board at rest
stops the page's stepping until a press."""

import time

from web_lib import BOARD_TILES, Game, check, game_page, native_replay, run_test, wait_until

def body(args):
    with game_page(args, width=800, height=600, scale=2, record=True) as (browser, page):
        page.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        game = Game(page)
        game.wait_steps(30)
        check(game.call("title_mode") == 1 and game.call("tile_count") == 0, "the game did not start on the title screen")

        # The pace: 60 steps a second of the page's own clock, whatever the headless
        # browser's frame rate.
        started, steps = page.evaluate("performance.now()"), game.steps()
        time.sleep(3)
        seconds = (page.evaluate("performance.now()") - started) / 1000
        rate = (game.steps() - steps) / seconds
        print("%.1f steps a second over %.1f s" % (rate, seconds))
        check(45 <= rate <= 62, "the game ran %.1f steps a second, not 60" % rate)

        game.click_scene(300, 400)
        check(wait_until(lambda: game.call("tile_count") == BOARD_TILES, 20, 0.2),
              "20 s after the click the board holds %d tiles, not %d" % (game.call("tile_count"), BOARD_TILES))
        check(game.call("title_mode") == 0, "the click did not leave the title screen")
        print("a click started the game; the board filled to %d tiles" % BOARD_TILES)

        points, cleared = game.clear_a_group(page.click)
        print("a click cleared a group for %d points" % points)
        points, cleared = game.clear_a_group(page.tap)
        print("a tap cleared a group for %d points" % points)
        # A board at rest is a still game: the page stops stepping (no animation frames at
        # all) until a press wakes it. The title's glow fades for 17 s after the start.
        check(wait_until(lambda: game.call("still") == 1, 40, 0.2),
              "the board at rest never went still (%d steps run)" % game.steps())
        resting = game.steps()
        time.sleep(1.5)
        check(game.steps() == resting, "a still game ran %d steps in 1.5 s" % (game.steps() - resting))
        game.click_scene(300, 20)  # on the score, above the board: wakes it, clears nothing
        check(wait_until(lambda: game.steps() > resting, 5, 0.05), "a press did not wake the still game")
        print("the board at rest went still after %d steps; a press woke it" % resting)
        check(page.errors() == [], "the page reported errors: %s" % page.errors())

        # Both in one evaluation: no step runs between them.
        record, final_hash = page.evaluate(
            "[UTF8ToString(Module._nedor_record()), UTF8ToString(Module._nedor_state_hash())]")

    frames = len(record.splitlines())
    check(frames > 300, "the page's record holds only %d lines" % frames)
    print(native_replay(args, record, final_hash))
    print("the native replay of the page's %d steps reached every state hash the page reported, ending in %s"
          % (frames, final_hash))


if __name__ == "__main__":
    run_test(body)
