"""Where the renderer cannot draw the window in a step's time, the game draws the scene
into fewer pixels and scales it to the window, and draws at the window's full size again
once frames are cheap: the drawing size follows the frame budget and comes back.

The game (nedor_drawing_sizes) prints each new size it draws at, on an X server of the
test's own, in two cases:
  - a machine that is busy, then idle: a 600 x 800 window; the game runs 2 ms in every
    32 and is stopped the rest (SIGSTOP and SIGCONT), as on a machine too busy to give it
    more, so its frames run over budget whatever the load beside it, and the drawing must
    come below 600 x 800; once it runs freely the drawing must be 600 x 800 again;
  - a window too large for the renderer: Xft.dpi 384 on a large screen gives a 2400 x 3200
    window, whose frames the software renderer's one thread draws in a tenth of a second
    and more, and the drawing must come down, below 600 x 800; the window then made
    600 x 800, the drawing must grow to its full size. The renderer's one thread takes
    some 30 ms to scale a drawing to 2400 x 3200, the X server a fifth of that: there the
    display must scale it (desktop/helpers/scale_choice.h); and on an X server without the
    RENDER extension the renderer scales it, and all goes as before.
The software renderer draws with one thread in both, so a frame's work is not spread over
however many processors the machine has. Each case starts at the window's full size: the
budget sets no ceiling until frames are over it."""

import os
import signal
import threading
import time

from e2e_lib import Game, OwnDisplay, check, on_display, require_display, run_test, tool, wait_until

COME_DOWN_WITHIN = 30.0  # seconds: a judgement a second at the slowest, a quarter of the pixels less each
COME_BACK_WITHIN = 60.0  # three judgements with room, for each step up by half
# Seconds stopped and running in turns: running slices shorter than a frame's work, so
# that a frame at full size takes a stop or more, as on a machine that gives the game
# a sixteenth of its time.
STOPPED, RUNNING = 0.030, 0.002


def sizes(game):
    """The drawing sizes the game has printed so far, in order: [(seconds, width, height)]."""
    return [(t, w, h) for t, w, h, _ in drawings(game)]


def drawings(game):
    """The drawings the game has printed so far, in order: [(seconds, width, height, who
    scaled it)], "renderer" or "display" (the renderer at full size)."""
    lines = [line.split() for line in game.stdout_text().splitlines()]
    return [(float(t), int(w), int(h), way) for t, w, h, way in (l for l in lines if len(l) == 4)]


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


def game_on(path, display, env=None):
    environment = display.env
    environment.update(env or {})
    return Game(path, env=environment)


def first_size(game, full):
    first = wait_for_size(game, "no frame drawn", lambda w, h: True, 0, 60.0)
    check(first[1:] == full, "the first frame was drawn at %d x %d, not the window's %d x %d" % (first[1:] + full))


class Starved(threading.Thread):
    """Stops the game for STOPPED seconds in every STOPPED + RUNNING until told to end,
    and leaves it running."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid = pid
        self.done = threading.Event()

    def run(self):
        try:
            while not self.done.is_set():
                os.kill(self.pid, signal.SIGSTOP)
                time.sleep(STOPPED)
                os.kill(self.pid, signal.SIGCONT)
                time.sleep(RUNNING)
        except ProcessLookupError:
            return  # the game has ended: the test says how
        os.kill(self.pid, signal.SIGCONT)

    def end(self):
        self.done.set()
        self.join()


def busy_then_idle(path):
    with OwnDisplay() as display, game_on(path, display, {"LP_NUM_THREADS": "1"}) as game:
        first_size(game, (600, 800))
        starved = Starved(game.proc.pid)
        starved.start()
        try:
            small = wait_for_size(game, "given 2 ms in every 32 the drawing did not come below 600 x 800",
                                  lambda w, h: w < 600, 1, COME_DOWN_WITHIN)
        finally:
            starved.end()
        seen = len(sizes(game))
        back = wait_for_size(game, "running freely again, the drawing did not come back to 600 x 800",
                             lambda w, h: (w, h) == (600, 800), seen, COME_BACK_WITHIN)
        print("a machine busy, then idle: 600 x 800, down to %d x %d at %.1f s, back at %.1f s"
              % (small[1], small[2], small[0], back[0]))


def window_too_large(path, render):
    with OwnDisplay(2600, 3400, resources={"Xft.dpi": 384}, without=() if render else ("RENDER",)) as display, \
            game_on(path, display, {"LP_NUM_THREADS": "1"}) as game:
        first_size(game, (2400, 3200))
        # Below the size the window is to have, so that only the budget can bring it back.
        small = wait_for_size(game, "the drawing did not come below 600 x 800", lambda w, h: w < 600, 1,
                              COME_DOWN_WITHIN)
        scalers = set(d[3] for d in drawings(game))
        if render:
            check("display" in scalers, "the X server never scaled the drawing; the drawings: %s" % drawings(game))
        else:
            check(scalers == {"renderer"}, "without RENDER the drawings were not all the renderer's: %s"
                  % drawings(game))
        window = on_display(display.display, game.find_window)
        on_display(display.display, tool, "xdotool", "windowsize", "--sync", str(window), "600", "800")
        seen = len(sizes(game))
        back = wait_for_size(game, "in a 600 x 800 window the drawing did not grow to 600 x 800",
                             lambda w, h: (w, h) == (600, 800), seen, COME_BACK_WITHIN)
        print("a window too large for the renderer, %s: 2400 x 3200, down to %d x %d at %.1f s, scaled by the %s; "
              "made 600 x 800, drawn at its full size at %.1f s"
              % ("with RENDER" if render else "without RENDER", small[1], small[2], small[0],
                 " and the ".join(sorted(scalers - {"renderer"} if render else scalers)), back[0]))


def body(path):
    require_display()
    busy_then_idle(path)
    for render in (True, False):
        window_too_large(path, render)


if __name__ == "__main__":
    run_test(body, usage="PATH_TO_NEDOR_DRAWING_SIZES")
