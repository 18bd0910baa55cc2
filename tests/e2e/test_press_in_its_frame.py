"""A press is acted on in the frame whose pass of the loop took it from the window: the
loop hands the driver the window's presses before the step, and the step takes the oldest
waiting. Handed over after the step instead, each press would wait a frame: the board
would play the same, a frame late, and only the frames show it.

The game (nedor_press_frames) reports each frame that was handed presses or acted on one.
The test clicks the title, then tiles of the board at rest, in ones and in pairs sent in
one go, and follows the presses waiting: a frame with one waiting after the handover must
act on one, a frame with none must act on none, and every click must be acted on.

Last, two presses in one go reach a game that sleeps (its board at rest, it waits for an
event), and nothing follows them: no release, no motion. Both must be acted on all the
same, the second in the frame after the first: a game still while a press waits would
sleep on with it until some later event."""

import time

from e2e_lib import HEIGHT, Game, check, require_display, run_test, send_presses, tile_centre, tool, wait_until

STILL_BOX = (0, 0, 512, HEIGHT)
ASLEEP_WITHIN = 30.0  # seconds for the glow the title leaves to fade for good
BOTH_WITHIN = 3.0  # seconds for the two presses to be acted on


def body(press_frames):
    require_display()
    with Game(press_frames) as game:
        window = game.find_window()
        game.wait_drawn()
        game.click(300, 400)
        check(game.wait_still(STILL_BOX, 45.0) is not None, "the board did not come to rest")
        clicks = 1
        # Single presses on tiles (a lone tile clears nothing: a press is acted on all the
        # same), then two presses in one go.
        for column, row in ((1, 0), (5, 3), (9, 6)):
            game.click(*tile_centre(column, row))
            clicks += 1
            game.wait_still(STILL_BOX, 30.0)
        (ax, ay), (bx, by) = tile_centre(2, 1), tile_centre(8, 1)
        tool("xdotool", "mousemove", "--window", str(window), str(ax), str(ay), "click", "1",
             "mousemove", "--window", str(window), str(bx), str(by), "click", "1")
        clicks += 2
        game.wait_still(STILL_BOX, 30.0)

        game.wait_asleep(ASLEEP_WITHIN)
        before = len(game.stdout_text().splitlines())
        send_presses(window, [tile_centre(3, 2), tile_centre(7, 2)])
        clicks += 2

        def acted():
            return sum(line.endswith("acted 1") for line in game.stdout_text().splitlines()[before:])
        check(wait_until(lambda: acted() >= 2, BOTH_WITHIN), "of two presses in one go to a sleeping game, with no "
              "event after them, %d acted on within %.0f s" % (acted(), BOTH_WITHIN))
        time.sleep(0.5)
        game.request_close()
        check(game.wait_exit(10) == 0, "the game did not exit with 0 on a close request")
        lines = game.stdout_text().splitlines()

    waiting, given, acted = 0, 0, 0
    for line in lines[:-1]:
        _, frame, _, handed, _, did = line.split()
        handed, did = int(handed), did == "1"
        waiting += handed
        given += handed
        if waiting > 0:
            check(did, "frame %s was handed %d press(es), %d waiting, and acted on none: the press waits for "
                  "a later frame" % (frame, handed, waiting))
            waiting -= 1
            acted += 1
        else:
            check(not did, "frame %s acted on a press that no pass of the loop had handed over" % frame)
    check(given == clicks, "the window handed %d presses for %d clicks" % (given, clicks))
    check(acted == clicks, "%d presses acted on, of %d" % (acted, clicks))
    print("%d presses, each acted on in the frame that took it or, sent together, in the frames after: %s"
          % (clicks, lines[-1]))


if __name__ == "__main__":
    run_test(body, usage="PATH_TO_NEDOR_PRESS_FRAMES")
