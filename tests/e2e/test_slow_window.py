"""Where the renderer cannot draw the window in a step's time, the game draws the scene
into fewer pixels and scales it to the window, and draws at the window's full size again
once frames are cheap: the drawing size follows the frame budget and comes back.

The game (nedor_drawing_sizes) prints each new size it draws at. It runs on one processor
with the software renderer's one thread, on an X server of the test's own, in two cases:
  - a load that comes and goes: a 600 x 800 window; busy processes on the game's processor
    slow every frame several times over, and the drawing must come below 600 x 800; once
    they end it must be 600 x 800 again;
  - a window too large for the renderer: Xft.dpi 384 on a large screen gives a 2400 x 3200
    window, whose frames one thread draws in a tenth of a second and more, and the drawing
    must come down, below 600 x 800; the window then made 600 x 800, the drawing must grow
    to its full size.
Each case starts at the window's full size: the budget sets no ceiling until frames are
over it."""

import os
import subprocess
import sys
import time

from e2e_lib import Game, OwnDisplay, check, on_display, require_display, run_test, tool, wait_until

COME_DOWN_WITHIN = 30.0  # seconds: a judgement a second at the slowest, a quarter of the pixels less each
COME_BACK_WITHIN = 60.0  # three judgements with room, for each step up by half
BUSY_PROCESSES = 6


def sizes(game):
    """The drawing sizes the game has printed so far, in order: [(seconds, width, height)]."""
    lines = [line.split() for line in game.stdout_text().splitlines()]
    return [(float(t), int(w), int(h)) for t, w, h in (l for l in lines if len(l) == 3)]


def wait_for_size(game, what, test, after, timeout):
    """The first size printed after the `after` first ones that passes `test`; fails with
    `what` when none has come within timeout seconds."""
    def found():
        check(game.proc.poll() is None, "the game ended with %s: %r" % (game.proc.returncode, game.stderr_text()))
        later = sizes(game)[after:]
        return next((s for s in later if test(s[1], s[2])), None)
    size = wait_until(found, timeout, interval=0.2)
    check(size is not None, "%s within %.0f s; the sizes drawn: %s" % (what, timeout, sizes(game)))
    return size


def one_processor():
    return {max(os.sched_getaffinity(0))}


def game_on(path, display, cpus):
    env = display.env
    env["LP_NUM_THREADS"] = "1"
    return Game(path, env=env, cpus=cpus)


def first_size(game, full):
    first = wait_for_size(game, "no frame drawn", lambda w, h: True, 0, 60.0)
    check(first[1:] == full, "the first frame was drawn at %d x %d, not the window's %d x %d" % (first[1:] + full))


def load_that_comes_and_goes(path):
    cpus = one_processor()

    def pinned():
        os.sched_setaffinity(0, cpus)
    busy = []
    with OwnDisplay() as display, game_on(path, display, cpus) as game:
        try:
            first_size(game, (600, 800))
            busy = [subprocess.Popen([sys.executable, "-c", "while True: pass"], preexec_fn=pinned)
                    for _ in range(BUSY_PROCESSES)]
            small = wait_for_size(game, "with %d busy processes beside it the drawing did not come below "
                                  "600 x 800" % BUSY_PROCESSES, lambda w, h: w < 600, 1, COME_DOWN_WITHIN)
        finally:
            for process in busy:
                process.kill()
                process.wait()
        seen = len(sizes(game))
        back = wait_for_size(game, "the load gone, the drawing did not come back to 600 x 800",
                             lambda w, h: (w, h) == (600, 800), seen, COME_BACK_WITHIN)
        print("a load that comes and goes: 600 x 800, down to %d x %d at %.1f s, back at %.1f s"
              % (small[1], small[2], small[0], back[0]))


def window_too_large(path):
    with OwnDisplay(2600, 3400, resources={"Xft.dpi": 384}) as display, \
            game_on(path, display, one_processor()) as game:
        first_size(game, (2400, 3200))
        # Below the size the window is to have, so that only the budget can bring it back.
        small = wait_for_size(game, "the drawing did not come below 600 x 800", lambda w, h: w < 600, 1,
                              COME_DOWN_WITHIN)
        window = on_display(display.display, game.find_window)
        on_display(display.display, tool, "xdotool", "windowsize", "--sync", str(window), "600", "800")
        seen = len(sizes(game))
        back = wait_for_size(game, "in a 600 x 800 window the drawing did not grow to 600 x 800",
                             lambda w, h: (w, h) == (600, 800), seen, COME_BACK_WITHIN)
        print("a window too large for the renderer: 2400 x 3200, down to %d x %d at %.1f s; made 600 x 800, "
              "drawn at its full size at %.1f s" % (small[1], small[2], small[0], back[0]))


def body(path):
    require_display()
    for case in (load_that_comes_and_goes, window_too_large):
        case(path)


if __name__ == "__main__":
    run_test(body, usage="PATH_TO_NEDOR_DRAWING_SIZES")
