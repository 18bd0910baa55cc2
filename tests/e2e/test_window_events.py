"""What a window manager and other windows do to the game's window, on an X server of the
test's own with a window manager (twm):

1. Minimised right after the click that starts a game, the game keeps stepping 60 times
   a second but draws nothing and does not spin: while minimised it uses little of a
   core, and once restored five seconds later the board is full and at rest.
2. With the board at rest, the window is moved half off the screen and back, covered by
   another window that then goes, and left by the pointer (with a click outside it):
   each time the window shows the same picture as before, pixel for pixel.
3. A click on a tile of a small group still clears it, and Escape ends the game with 0.
"""

import os
import subprocess
import time

from e2e_lib import (HEIGHT, WIDTH, Game, OwnDisplay, Screenshot, WindowManager, board_text, check, cpu_seconds,
                     groups, read_board, run_test, tile_centre, tool, wait_until)

WHOLE = (0, 0, WIDTH, HEIGHT)
SCORE_BOX = (0, 0, 512, 80)
MINIMISED_FOR = 5.0
MOST_CPU_MINIMISED = 0.2  # of one core: drawing nothing, stepping 60 times a second


def same_picture(game, before, what):
    shot = game.wait_still(WHOLE, 10, interval=0.2, repeats=2)
    check(shot is not None, "%s: the window did not settle" % what)
    differing = sum(1 for a, b in zip(shot.region(*WHOLE), before.region(*WHOLE)) if a != b)
    check(differing == 0, "%s: %d bytes of the picture differ from before" % (what, differing))


def window_origin(window):
    out = tool("xdotool", "getwindowgeometry", str(window))
    x, y = out.split("Position:")[1].split()[0].split(",")
    return int(x), int(y)


def body(nedor):
    with OwnDisplay() as own:
        os.environ["DISPLAY"] = own.display
        with WindowManager(), Game(nedor, env=own.env) as game:
            window = game.find_window()
            game.wait_drawn()

            # 1. Minimised while the board fills.
            game.click(WIDTH // 2, HEIGHT // 2)
            tool("xdotool", "windowminimize", "--sync", str(window))
            cpu0, t0 = cpu_seconds(game.proc.pid), time.monotonic()
            time.sleep(MINIMISED_FOR)
            share = (cpu_seconds(game.proc.pid) - cpu0) / (time.monotonic() - t0)
            check(share < MOST_CPU_MINIMISED, "minimised, the game used %.0f %% of a core" % (share * 100))
            tool("xdotool", "windowmap", "--sync", str(window))
            rest = game.wait_still(WHOLE, 30)
            check(rest is not None, "after being restored the picture did not come to rest")
            board = read_board(rest)
            empty = [place for place, what in board.items() if what is None or what.startswith("?")]
            check(not empty, "restored after %.0f s minimised, the board is not full (%s): the game stopped stepping"
                  % (MINIMISED_FOR, board_text(board)))
            print("minimised for %.0f s: %.1f %% of a core, then a full board" % (MINIMISED_FOR, share * 100))

            # 2. Moves, covers and the pointer leaving; the picture stays the same.
            x0, y0 = window_origin(window)
            tool("xdotool", "windowmove", "--sync", str(window), "700", str(y0))
            time.sleep(0.5)
            tool("xdotool", "windowmove", "--sync", str(window), str(x0), str(y0))
            same_picture(game, rest, "moved half off the screen and back")

            cover = subprocess.Popen(["xclock", "-geometry", "1024x900+0+0"], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                time.sleep(1.5)
            finally:
                cover.kill()
                cover.wait()
            same_picture(game, rest, "covered by another window that then went")

            tool("xdotool", "mousemove", "1010", "890", "click", "1")
            time.sleep(0.5)
            tool("xdotool", "mousemove", "--window", str(window), "300", "400")
            same_picture(game, rest, "left by the pointer, with a click outside")

            # 3. Still playing.
            small = sorted((g for g in groups(board) if len(g) <= 6), key=len)
            check(small, "no group of 2 to 6 on the board %s" % board_text(board))
            before = Screenshot(window)
            game.click(*tile_centre(*min(small[0])))
            check(wait_until(lambda: Screenshot(window).region(*SCORE_BOX) != before.region(*SCORE_BOX), 5, 0.2),
                  "a click on a group after all that changed nothing")
            game.press_key("Escape")
            check(game.wait_exit(5) == 0, "Escape did not end the game with 0")


if __name__ == "__main__":
    run_test(body)
